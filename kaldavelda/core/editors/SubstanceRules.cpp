/*
 * Maps a substance's option codes to the parts of the substances window they enable. Each code is
 * trimmed and upper-cased, then looked up in one of two fixed tables: one ties sorption codes to a
 * group and its box name, the other ties crop-process options to semicolon-separated column lists.
 * CropProcessColumns gives every column either option names; EnabledCropProcessColumns gives the
 * subset for one option.
 */
#include "editors/SubstanceRules.h"

#include "Errors.h"
#include "Format.h"

namespace {

struct TSorptionOption {
    const char* code;
    TSorptionGroup group;
    const char* name;
};

const TSorptionOption kSorptionOptions[] = {
    {"PH-INDEPENDENT", TSorptionGroup::PhIndependent, "grpPhIndependent"},
    {"PH-DEPENDENT", TSorptionGroup::PhDependent, "grpPhDependent"},
    {"USERDEFINED", TSorptionGroup::UserDefined, "grpKfUserDefined"},
};

struct TCropProcessOption {
    const char* code;
    const char* columns;
};

const TCropProcessOption kCropProcessOptions[] = {
    {"LUMPED", "DT50DSPCRP"},
    {"SPECIFIED", "DT50PENCRP;DT50VOLCRP;DT50TRACRP"},
};

QStringList Columns(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(';')); }

} // namespace

TSorptionGroup SorptionGroup(const QString& optCofFreCode)
{
    // An unknown or empty code throws "Internal error" instead of falling back on a group.
    const QString code = UpperAscii(optCofFreCode.trimmed());
    for (const auto& option : kSorptionOptions)
        if (code == QLatin1String(option.code))
            return option.group;
    throw EKaldaError(QStringLiteral("Internal error"));
}

QString SorptionGroupName(TSorptionGroup group)
{
    for (const auto& option : kSorptionOptions)
        if (option.group == group)
            return QString::fromLatin1(option.name);
    return {};
}

QStringList EnabledCropProcessColumns(const QString& optDspCrp)
{
    const QString code = UpperAscii(optDspCrp.trimmed());
    for (const auto& option : kCropProcessOptions)
        if (code == QLatin1String(option.code))
            return Columns(option.columns);
    // An unknown or empty option gives an empty list.
    return {};
}

QStringList CropProcessColumns()
{
    QStringList all;
    // Gives four columns: DT50DSPCRP, then the three of SPECIFIED.
    for (const auto& option : kCropProcessOptions)
        all << Columns(option.columns);
    return all;
}

// Anything IsYes does not take as yes enables the field.
bool LiquidContentEnabled(const QString& optCntLiqTraRef) { return !IsYes(optCntLiqTraRef); }
