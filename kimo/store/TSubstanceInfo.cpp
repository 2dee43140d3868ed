#include "TSubstanceInfo.h"

#include "CRC32.h"
#include "DACErrors.h"
#include "Format.h"
#include "ListText.h"
#include "TAttributeInfo.h"
#include "TDACDatabaseConnection.h"
#include "TOptionCodeLists.h"

#include <memory>
#include <utility>
#include <vector>

using S = SubstancesTable;
using M = MetabolitesTable;
using A = AttributesTable;

QString InfoFloatText(double value, QChar separator)
{
    QString text = GeneralFloat(value);
    text.replace(QLatin1Char('.'), separator);
    if (!text.contains(separator)) {
        const qsizetype exponent = text.indexOf(QLatin1Char('E'));
        if (exponent < 0)
            text += separator;
        else
            text.insert(exponent, separator);
    }
    return text;
}

namespace {

// The messages of the host's questions name the server, whose operations they are.
QString ServerMessage(const char* operation, const QString& text)
{
    return DacObjectMessage(QStringLiteral("TKIMOServer"), QString::fromLatin1(operation), text);
}

void AssertGUID(const QString& guid, const char* operation)
{
    DAC_ASSERT(!guid.trimmed().isEmpty(), ServerMessage(operation, QStringLiteral("GUID cannot be empty")));
}

// The substance of a GUID in a list of its own, as its current item; null when
// the GUID is unknown, or the locate error with `raise`.
std::unique_ptr<TdcSubstances> OpenSubstance(const QString& guid, bool raise)
{
    auto list = std::make_unique<TdcSubstances>();
    list->FilterAdd(QStringLiteral("SUBSTANCEGUID=%s"), {SQLTextArg(guid)});
    list->Open();
    if (!list->LocateByItemID(guid, raise))
        return nullptr;
    return list;
}

QString AttributeName(int column) { return QString::fromLatin1(S::fields[std::size_t(column)].spelling); }

// The attributes an OptCofFreCode value switches on.
QStringList SorptionOptionAttributes(const QString& code)
{
    if (code == QLatin1String("1"))
        return {QStringLiteral("KsorEql")};
    if (code == QLatin1String("2"))
        return {QStringLiteral("KomEqlAcid"), QStringLiteral("KomEqlBase"), QStringLiteral("PhCorrection"),
                QStringLiteral("PKA")};
    if (code == QLatin1String("3"))
        return {QStringLiteral("KomEql")};
    return {};
}

QString Html(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

TSubstanceInfo::TSubstanceInfo(QChar decimalSeparator, const QString& shortDateFormat)
    : m_separator(decimalSeparator), m_shortDateFormat(shortDateFormat)
{
}

TSubstanceInfo::TSubstanceInfo(const TAttributeInfo& attributeInfo, QChar decimalSeparator,
                               const QString& shortDateFormat)
    : m_info(&attributeInfo), m_separator(decimalSeparator), m_shortDateFormat(shortDateFormat)
{
}

const TAttributeInfo& TSubstanceInfo::Info() const
{
    return m_info ? *m_info : TAttributeInfo::GetSingleton();
}

// --- value texts and the counted attributes -----------------------------------------------

QString TSubstanceInfo::ValueText(const TdciSubstances& substance, int column) const
{
    const DacValue value = substance.value(column);
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* integer = std::get_if<qint32>(&value))
        return IsNullInteger(*integer) ? QString() : QString::number(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return IsNullFloat(*number) ? QString() : InfoFloatText(*number, m_separator);
    if (const auto* stamp = std::get_if<QDateTime>(&value))
        return IsNullDateTime(*stamp) ? QString() : stamp->date().toString(m_shortDateFormat);
    return YesNoText(std::get<bool>(value));
}

TSubstanceInfo::ColumnFlags TSubstanceInfo::RequiredColumns() const
{
    ColumnFlags required{};
    const TAttributeInfo& info = Info();
    if (!info.AnySelected())
        return required;
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column)
        required[std::size_t(column)] = info.IsRequired(AttributeName(column));
    return required;
}

bool TSubstanceInfo::IsCounted(const TdciSubstances& substance, int column, const ColumnFlags& required) const
{
    return required[std::size_t(column)] && substance.IsRelevant(column);
}

bool TSubstanceInfo::IsCounted(const TdciSubstances& substance, int column) const
{
    DAC_ASSERT(column >= KIMO_FIXED_SUBSTANCE_COLUMNS && column < S::ColCount,
               ServerMessage("IsCounted", Format(QStringLiteral("Column %d is not an attribute"), {column})));
    return IsCounted(substance, column, RequiredColumns());
}

bool TSubstanceInfo::IsComplete(const TdciSubstances& substance, const ColumnFlags& required) const
{
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column)
        if (IsCounted(substance, column, required) && ValueText(substance, column).trimmed().isEmpty())
            return false;
    return true;
}

bool TSubstanceInfo::IsComplete(const TdciSubstances& substance) const
{
    return IsComplete(substance, RequiredColumns());
}

QString TSubstanceInfo::ChecksumText(const TdciSubstances& substance, const ColumnFlags& required) const
{
    QStringList values;
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column)
        if (IsCounted(substance, column, required))
            values << ValueText(substance, column);
    if (values.isEmpty())
        return {};
    return ListTextJoin(values, QLatin1Char(','));
}

QString TSubstanceInfo::ChecksumText(const TdciSubstances& substance) const
{
    return ChecksumText(substance, RequiredColumns());
}

QString TSubstanceInfo::Checksum(const TdciSubstances& substance, const ColumnFlags& required) const
{
    const QString text = ChecksumText(substance, required);
    return text.isEmpty() ? QString() : CalcCRC32FromString(text);
}

QString TSubstanceInfo::Checksum(const TdciSubstances& substance) const
{
    return Checksum(substance, RequiredColumns());
}

QStringList TSubstanceInfo::InfoList(const TdciSubstances& substance, bool requiredOnly) const
{
    const ColumnFlags required = RequiredColumns();
    QStringList items;
    items.reserve(S::ColCount + 3);
    const QString pattern = QStringLiteral("%s=%s");
    for (int column = 0; column < KIMO_FIXED_SUBSTANCE_COLUMNS; ++column)
        items << Format(pattern, {TrsdSubstances::Name(column), ValueText(substance, column)});
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column)
        if (!requiredOnly || IsCounted(substance, column, required))
            items << Format(pattern, {AttributeName(column), ValueText(substance, column)});
    items << Format(pattern, {KIMO_INFO_INCOMPLETE, YesNoText(!IsComplete(substance, required))});
    items << Format(pattern,
                    {KIMO_INFO_INCOMPLETE_METABS, YesNoText(!MetabolitesComplete(substance.get<S::SubstanceGuid>()))});
    items << Format(pattern, {KIMO_INFO_CHECKSUM, Checksum(substance, required)});
    return items;
}

// --- by GUID --------------------------------------------------------------------------------

QStringList TSubstanceInfo::GetSubstanceInfoListByGUID(const QString& guid, bool requiredOnly) const
{
    AssertGUID(guid, "GetSubstanceInfoListByGUID");
    const std::unique_ptr<TdcSubstances> list = OpenSubstance(guid, false);
    if (!list)
        return {};
    return InfoList(*list->Item(), requiredOnly);
}

bool TSubstanceInfo::SubstanceComplete(const QString& guid) const
{
    AssertGUID(guid, "SubstanceComplete");
    const std::unique_ptr<TdcSubstances> list = OpenSubstance(guid, true);
    return IsComplete(*list->Item());
}

bool TSubstanceInfo::MetabolitesComplete(const QString& guid) const
{
    AssertGUID(guid, "MetabolitesComplete");
    QSet<QString> visited;
    return MetabolitesComplete(guid, visited);
}

bool TSubstanceInfo::MetabolitesComplete(const QString& guid, QSet<QString>& visited) const
{
    TDACDatabase& database = TDACDatabaseConnection::GetSingleton().GetDatabase();
    for (const QString& metabolite : TdcMetabolites::MetaboliteGUIDs(database, guid)) {
        // A substance met before was complete, or the walk would have ended there;
        // the set also ends loops stored by other means.
        if (visited.contains(metabolite))
            continue;
        visited.insert(metabolite);
        if (!SubstanceComplete(metabolite) || !MetabolitesComplete(metabolite, visited))
            return false;
    }
    return true;
}

QStringList TSubstanceInfo::GetMetaboliteInfoListByGUID(const QString& parentGUID, const QString& metaboliteGUID,
                                                        qint32 compartmentID, bool requiredOnly) const
{
    AssertGUID(parentGUID, "GetMetaboliteInfoListByGUID");
    AssertGUID(metaboliteGUID, "GetMetaboliteInfoListByGUID");
    DAC_ASSERT(compartmentID >= 1 && compartmentID <= 3,
               ServerMessage("GetMetaboliteInfoListByGUID",
                             Format(QStringLiteral("Compartment %d must lie in 1..3"), {compartmentID})));
    TdcMetabolites links;
    links.FilterAdd(QStringLiteral("PARENTGUID=%s"), {SQLTextArg(parentGUID)});
    links.FilterAdd(QStringLiteral("METABOLITEGUID=%s"), {SQLTextArg(metaboliteGUID)});
    links.FilterAdd(QStringLiteral("COMPARTMENTID=%d"), {compartmentID});
    links.Open();
    if (links.Count() != 1)
        return {};
    const double fraction = links.ItemAt(0)->get<M::FraPrtDau>();
    QStringList items = GetSubstanceInfoListByGUID(metaboliteGUID, requiredOnly);
    items << Format(QStringLiteral("%s=%s"),
                    {KIMO_INFO_FRAPRTDAU, IsNullFloat(fraction) ? QString() : InfoFloatText(fraction, m_separator)});
    return items;
}

QString TSubstanceInfo::GetSubstanceChecksumByGUID(const QString& guid) const
{
    AssertGUID(guid, "GetSubstanceChecksumByGUID");
    const std::unique_ptr<TdcSubstances> list = OpenSubstance(guid, false);
    if (!list)
        return {};
    return Checksum(*list->Item());
}

// --- the error report ---------------------------------------------------------------------

QString TSubstanceInfo::SubstanceErrorReport(const QString& guid) const
{
    AssertGUID(guid, "ShowSubstanceErrorMessages");
    const TAttributeInfo& info = Info();
    if (!info.AnySelected())
        return {};

    // The substance, then each metabolite before its own metabolites, each once.
    QStringList guids;
    QSet<QString> seen;
    TDACDatabase& database = TDACDatabaseConnection::GetSingleton().GetDatabase();
    std::function<void(const QString&)> collect = [&](const QString& current) {
        if (seen.contains(current))
            return;
        seen.insert(current);
        guids << current;
        for (const QString& metabolite : TdcMetabolites::MetaboliteGUIDs(database, current))
            collect(metabolite);
    };
    collect(guid);

    const TOptCofFreCode sorptionOptions;
    const QString sorptionName = AttributeName(S::OptCofFreCode);
    QString report;
    for (const QString& current : std::as_const(guids)) {
        std::vector<std::pair<QString, QString>> items;
        for (const QString& item : GetSubstanceInfoListByGUID(current, true)) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            items.emplace_back(item.left(equals), item.mid(equals + 1));
        }
        if (items.empty())
            continue;
        QString name;
        for (const auto& [itemName, value] : items)
            if (itemName == TrsdSubstances::Name(S::Name))
                name = value;

        bool header = false;
        bool section = false;
        auto writeHeader = [&] {
            if (header)
                return;
            header = true;
            if (!report.isEmpty())
                report += QStringLiteral("<br><br>");
            report += Format(QStringLiteral("<b>Substance :</b> \"%s\"<br>"), {Html(name)});
        };

        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].first != sorptionName)
                continue;
            const QString code = items[i].second;
            if (code.isEmpty() || !info.IsValueExcluded(sorptionName, code))
                break;
            writeHeader();
            if (!section) {
                section = true;
                report += QStringLiteral("<br>");
                report += QStringLiteral("<b>Invalid option(s) :</b><br>");
            }
            report += Format(QStringLiteral(" - \"%s=%s\"<br>"),
                             {Html(info.RequireAttribute(sorptionName).get<A::Description>()),
                              Html(sorptionOptions.ItemCaptionByItemCode(code))});
            // The option's own attributes are not asked for while the option is not allowed.
            QStringList dropped = SorptionOptionAttributes(code);
            dropped << sorptionName;
            std::erase_if(items, [&dropped](const auto& item) { return dropped.contains(item.first); });
            break;
        }

        section = false;
        for (const auto& [itemName, value] : items) {
            if (TAttributeInfo::IsFixedInfoName(itemName) || !value.isEmpty())
                continue;
            writeHeader();
            if (!section) {
                section = true;
                report += QStringLiteral("<br>");
                report += QStringLiteral("<b>Value(s) missing :</b><br>");
            }
            const TdciAttributes& attribute = info.RequireAttribute(itemName);
            report += Format(QStringLiteral(" - \"%s (%s) (%s)\"<br>"),
                             {Html(attribute.get<A::Caption>()), Html(attribute.get<A::UnitText>()),
                              Html(attribute.get<A::Description>())});
        }
    }
    return report;
}

bool TSubstanceInfo::ShowSubstanceErrorMessages(const QString& guid,
                                                const std::function<void(const QString& html)>& show) const
{
    const QString report = SubstanceErrorReport(guid);
    if (report.trimmed().isEmpty())
        return false;
    if (show)
        show(report);
    return true;
}
