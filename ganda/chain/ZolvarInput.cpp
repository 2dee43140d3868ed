#include "ZolvarInput.h"

#include "Errors.h"
#include "Format.h"
#include "GandaModelFiles.h"
#include "KIMOClient.h"

#include <QRegularExpression>

namespace {

// A parameter line of the parent: its stem (what an override line must hold,
// followed by '_'), the generated line, the plug-in's attribute, and whether an
// empty line follows it.
struct TZolvarParameter {
    const char* stem;
    const char* pattern;
    const char* key;
    bool blankAfter;
};

const TZolvarParameter kParameters[] = {
    {"MolMas", "%-18s MolMas_%s (g.mol-1)", "MolMass", false},
    {"DT50Ref", "%-18s DT50Ref_%s (d)              ! KIMO attribute name: DT50WatRef", "DT50WatRef", false},
    {"TemRefTra", "%-18s TemRefTra_%s (C)            ! KIMO attribute name: TemRefTraWat", "TemRefTraWat", false},
    {"MolEntTra", "%-18s MolEntTra_%s (kJ.mol-1)     ! KIMO attribute name: MolEntTraWat", "MolEntTraWat", false},
    {"DT50SedRef", "%-18s DT50SedRef_%s (d)", "DT50SedRef", false},
    {"TemRefSed", "%-18s TemRefSed_%s (C)", "TemRefSed", false},
    {"MolEntTraSed", "%-18s MolEntTraSed_%s (kJ.mol-1)", "MolEntTraSed", true},
    {"KomSed", "%-18s KomSed_%s (L.kg-1)", "KomSed", false},
    {"ConLiqRefSed", "%-18s ConLiqRefSed_%s (mg.L-1)", "ConLiqRefSed", false},
    {"ExpFreSed", "%-18s ExpFreSed_%s (-)", "ExpFreSed", false},
    {"KomSusSol", "%-18s KomSusSol_%s (L.kg-1)       ! KIMO attribute name: KomSus", "KomSus", false},
    {"ConLiqRefSusSol", "%-18s ConLiqRefSusSol_%s (mg.L-1) ! KIMO attribute name: ConLiqRefSus", "ConLiqRefSus",
     false},
    {"ExpFreSusSol", "%-18s ExpFreSusSol_%s (-)         ! KIMO attribute name: ExpFreSus", "ExpFreSus", false},
    {"CofSorMph", "%-18s CofSorMph_%s (L.kg-1)       ! KIMO attribute name: KSorMph", "KSorMph", true},
    {"PreVapRef", "%-18s PreVapRef_%s (Pa)", "PreVapRef", false},
    {"TemRefVap", "%-18s TemRefVap_%s (C)", "TemRefVap", false},
    {"MolEntVap", "%-18s MolEntVap_%s (kJ.mol-1)", "MolEntVap", true},
    {"SlbWatRef", "%-18s SlbWatRef_%s (mg.L-1)", "SlbWatRef", false},
    {"TemRefSlb", "%-18s TemRefSlb_%s (C)", "TemRefSlb", false},
    {"MolEntSlb", "%-18s MolEntSlb_%s (kJ.mol-1)", "MolEntSlb", false},
    {"CofDifWatRef", "%-18s CofDifWatRef_%s (m2.d-1)", "CofDifWatRef", true},
};

// The plug-in keeps the reference temperature of transformation in sediment under
// this name; the sediment parameter takes it when the plug-in has no "TemRefSed".
const QLatin1String kTemRefSedFallback("TemRefTraSed");

QString AttributeKey(const TZolvarParameter& parameter, const TKIMOInfoList& info)
{
    const QString key = QString::fromLatin1(parameter.key);
    if (key == QLatin1String("TemRefSed") && !info.HasName(key))
        return kTemRefSedFallback;
    return key;
}

QStringList CompoundBlock(const TPaddyAssessmentData& data, IKIMOClient& plugin, const QStringList& overrides)
{
    const TKIMOInfoList info = ParentInfoList(plugin, data.SubstanceGuid);
    const QString code = info.Value(QStringLiteral("SubstanceCode"));
    QStringList out;
    out << Format(QStringLiteral("%-18s SubstanceName"), {code});
    out << QStringLiteral("table compounds") << code << QStringLiteral("end_table") << QString();
    out << QStringLiteral("table FraPrtDauWat (mol.mol-1)") << QStringLiteral("end_table") << QString();
    out << QStringLiteral("table FraPrtDauSed (mol.mol-1)") << QStringLiteral("end_table") << QString();
    out << Format(QStringLiteral("*--------------- Parent: %s ---------------"), {code});
    for (const TZolvarParameter& parameter : kParameters) {
        const QString wanted = QString::fromLatin1(parameter.stem) + QLatin1Char('_');
        const auto found = std::find_if(overrides.begin(), overrides.end(),
                                        [&wanted](const QString& line) { return line.contains(wanted); });
        if (found != overrides.end()) {
            QString line = *found;
            const qsizetype at = line.indexOf(QLatin1Char('@'));
            if (at >= 0)
                line.replace(at, 1, code);
            out << line;
        } else {
            out << ParameterLine(QString::fromLatin1(parameter.pattern), info, AttributeKey(parameter, info), code);
        }
        if (parameter.blankAfter)
            out << QString();
    }
    return out;
}

// The row format of the loadings: the template line after the marker without
// anything up to its first ':', with the two value markers as placeholders.
QString RowFormat(const QString& line)
{
    static const QRegularExpression appDate(QStringLiteral("@APPDATE"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dosage(QStringLiteral("@DOSAGE"), QRegularExpression::CaseInsensitiveOption);
    QString format = line.mid(line.indexOf(QLatin1Char(':')) + 1);
    format.replace(appDate, QStringLiteral("%s"));
    format.replace(dosage, QStringLiteral("%f"));
    return format;
}

[[noreturn]] void BadRowFormat(const QString& rowFormat);

QStringList LoadingsTable(const TPaddyAssessmentData& data, const QString& templateLine)
{
    const QString rowFormat = RowFormat(templateLine);
    // A template whose table has no row format fails even when there is nothing to load.
    // The user wrote the template's line, not the placeholders it became: that is
    // the line to show him.
    try {
        FormatLoadingRow(rowFormat, QString(), 0.0);
    } catch (const EConvertError&) {
        BadRowFormat(templateLine);
    }
    QStringList out{QStringLiteral("table Loadings")};
    const std::vector<TPaddyApplication> applications = SortedApplications(data.Applications);
    for (qint32 year = data.Scenario.StartYear; year <= data.Scenario.EndYear; ++year)
        for (const TPaddyApplication& a : applications) {
            // Kilograms per hectare times percent is milligrams per square metre.
            const double load = a.Dosage * a.SprayDriftPerc;
            const QString date = DayMonthText(a.Date.date()) + Format(QStringLiteral("-%d"), {year});
            out << FormatLoadingRow(rowFormat, date, load);
        }
    out << QStringLiteral("end_table");
    return out;
}

[[noreturn]] void BadRowFormat(const QString& rowFormat)
{
    throw EConvertError(Format(
        QStringLiteral("Invalid row format \"%s\" of the loadings table: it must hold @APPDATE, then @DOSAGE, and "
                       "may hold \"%%%%\" but no other '%%'"),
        {rowFormat}));
}

} // namespace

QString FormatLoadingRow(const QString& rowFormat, const QString& dateText, double load)
{
    // Only a text and then a number may be asked for: the format comes from a
    // template, and anything else would read arguments that are not there.
    static const QRegularExpression placeholder(QStringLiteral("%(%|-?[0-9]*s|-?[0-9]*(\\.[0-9]+)?f)"));
    const char expected[] = {'s', 'f'};
    std::size_t found = 0;
    qsizetype i = 0;
    while ((i = rowFormat.indexOf(QLatin1Char('%'), i)) >= 0) {
        const QRegularExpressionMatch m = placeholder.match(rowFormat, i, QRegularExpression::NormalMatch,
                                                            QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            BadRowFormat(rowFormat);
        const QChar kind = m.captured(0).back();
        if (kind != QLatin1Char('%')) {
            if (found >= std::size(expected) || kind != QLatin1Char(expected[found]))
                BadRowFormat(rowFormat);
            ++found;
        }
        i += m.capturedLength(0);
    }
    if (found != std::size(expected))
        BadRowFormat(rowFormat);
    return Format(rowFormat, {dateText, load});
}

QStringList ExpandZolvarTemplate(const TPaddyAssessmentData& data, IKIMOClient& plugin)
{
    const TPaddyScenario& s = data.Scenario;
    const QStringList lines = TextLines(s.ZolvarData);
    QStringList out;
    QStringList overrides;
    bool collecting = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto has = [&line](const char* token) { return line.contains(QLatin1String(token)); };
        if (has("@START"))
            out << StartLine(s.StartYear, 8);
        else if (has("@STOP"))
            out << StopLine(s.EndYear, 8);
        else if (has("@APPLICATIONSCHEME"))
            out << data.SchemeCaption + QStringLiteral(" ApplicationScheme");
        else if (has("@APPLICATIONSTABLE")) {
            if (i + 1 >= lines.size())
                throw EConvertError(QStringLiteral("Template ends after @APPLICATIONSTABLE."));
            // The row-format line is the table's, whatever the letter case of its markers.
            out << LoadingsTable(data, lines[++i]);
        } else if (has("@APPDATE"))
            continue;
        else if (has("@END_SUBSTANCE")) {
            out << CompoundBlock(data, plugin, overrides);
            collecting = false;
        } else if (collecting)
            overrides << line;
        else if (has("@SUBSTANCE"))
            collecting = true;
        else if (has("@METEO"))
            out << s.Caption.trimmed() + QStringLiteral(" MeteoStation");
        else
            out << line;
    }
    // Without its end marker the block would swallow the rest of the template
    // and leave the input without its compound.
    if (collecting)
        throw EConvertError(QStringLiteral("Template ends inside @SUBSTANCE without @END_SUBSTANCE."));
    return out;
}

QString WriteZolvarInput(const TPaddyAssessmentData& data, const QString& modelDirectory, IKIMOClient& plugin)
{
    const QString stem = ScenarioFileStem(data.Scenario.Caption);
    const QStringList input = ExpandZolvarTemplate(data, plugin);
    const QString path =
        WriteLinesFile(modelDirectory, Format(QStringLiteral("%d"), {data.AssessmentID}) + kZolvarInputExtension, input);
    WriteLinesFile(modelDirectory, stem + QStringLiteral(".met"), TextLines(data.Scenario.ZolvarMeteo));
    WriteLinesFile(modelDirectory, stem + QStringLiteral(".rai"), TextLines(data.Scenario.ZolvarRain));
    return path;
}
