/*
 * Answers the host's questions about substances: the info list of name=value items, the checksum
 * over the counted attribute values, whether a substance and its metabolites are complete, and an
 * HTML report of invalid options and missing values. Each question gets its source from
 * SourceForQuestion. That source either reads the database per GUID and caches what it reads, or
 * is a snapshot of every substance and link. After a run of questions with no database write in
 * between, the snapshot serves the later questions. A value counts when the selected model
 * versions require its column and the row marks it relevant. Completeness and checksums rest on
 * that same counted set, written with the instance's decimal separator and short date format.
 */
#include "TSubstanceInfo.h"

#include "CRC32.h"
#include "DACErrors.h"
#include "Format.h"
#include "ListText.h"
#include "TAttributeInfo.h"
#include "TDACDatabaseConnection.h"
#include "TOptionCodeLists.h"

#include <QHash>

#include <cstring>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using S = SubstancesTable;
using M = MetabolitesTable;
using A = AttributesTable;

// Writes the value with GeneralFloatChars and makes sure the text holds a decimal point. When
// there is none, a '.' goes before the exponent or at the end, so "12" becomes "12." and "1E20"
// becomes "1.E20". The buffer has one byte beyond kGeneralFloatBuffer for that insertion. The
// point is then replaced by the separator, so ',' gives "12,".
QString InfoFloatText(double value, QChar separator)
{
    // Built in bytes: hosts ask for thousands of these in a row.
    char text[kGeneralFloatBuffer + 1];
    int n = GeneralFloatChars(value, 15, 1, text);
    if (!std::memchr(text, '.', std::size_t(n))) {
        const char* exponent = static_cast<const char*>(std::memchr(text, 'E', std::size_t(n)));
        const int at = exponent ? int(exponent - text) : n;
        // Shifts the exponent part one byte to the right to open a slot for the point. With no
        // exponent nothing moves, and the point goes at the end.
        std::memmove(text + at + 1, text + at, std::size_t(n - at));
        text[at] = '.';
        ++n;
    }
    QString result = QString::fromLatin1(text, n);
    if (separator != QLatin1Char('.'))
        result.replace(QLatin1Char('.'), separator);
    return result;
}

namespace {

using Row = TSubstanceInfo::Row;
using TLink = TSubstanceInfo::TLink;
using TSource = TSubstanceInfo::TSource;

// The messages of the host's questions name the server, whose operations they are.
QString ServerMessage(const char* operation, const QString& text)
{
    return DacObjectMessage(QStringLiteral("TKIMOServer"), QString::fromLatin1(operation), text);
}

void AssertGUID(const QString& guid, const char* operation)
{
    // A GUID made only of blanks is refused, as is an empty one.
    DAC_ASSERT(!guid.trimmed().isEmpty(), ServerMessage(operation, QStringLiteral("GUID cannot be empty")));
}

// What the substance list says about a GUID it does not hold.
[[noreturn]] void RaiseUnknown(const QString& guid)
{
    throw DacError(DacObjectMessage(TdcSubstances().className(), QStringLiteral("LocateByItemID"),
                                    Format(QStringLiteral("Could not locate ItemID=\"%s\""), {guid})));
}

// Gives the column's spelling from the substances field table. It serves as the item name of
// attribute columns and as the name of the sorption option.
QString AttributeName(int column) { return QString::fromLatin1(S::fields[std::size_t(column)].spelling); }

// "NAME=" of every column as the info list writes it, made once: hosts ask for
// thousands of lists in a row.
const std::array<QString, S::ColCount>& ItemPrefixes()
{
    static const std::array<QString, S::ColCount> prefixes = [] {
        std::array<QString, S::ColCount> all;
        // The fixed columns take their recordset names, and the attribute columns take their field
        // spelling.
        for (int column = 0; column < S::ColCount; ++column)
            all[std::size_t(column)] = (column < KIMO_FIXED_SUBSTANCE_COLUMNS ? TrsdSubstances::Name(column)
                                                                              : AttributeName(column)) +
                                       QLatin1Char('=');
        return all;
    }();
    return prefixes;
}

QString Item(const QString& prefix, const QString& value)
{
    QString item;
    // Reserving once lets both appends run without reallocating.
    item.reserve(prefix.size() + value.size());
    item.append(prefix).append(value);
    return item;
}

const QString kDefaultShortDateFormat = QStringLiteral("dd/MM/yyyy");

// The default short date written by hand; the same text QDate::toString gives
// for it, at a small part of the cost. Years outside 1..9999 go the general way.
bool DefaultShortDateText(const QDate& date, QString& text)
{
    const int year = date.year();
    // Outside 1..9999 the four-digit year layout would not hold, so the caller falls back to
    // QDate::toString.
    if (year < 1 || year > 9999)
        return false;
    const int day = date.day();
    const int month = date.month();
    // Each part is zero-padded: day 5 gives "05", month 11 gives "11" and year 987 gives "0987".
    const char16_t digits[10] = {char16_t('0' + day / 10),           char16_t('0' + day % 10),
                                 u'/',
                                 char16_t('0' + month / 10),         char16_t('0' + month % 10),
                                 u'/',
                                 char16_t('0' + year / 1000),        char16_t('0' + year / 100 % 10),
                                 char16_t('0' + year / 10 % 10),     char16_t('0' + year % 10)};
    text = QString(reinterpret_cast<const QChar*>(digits), 10);
    return true;
}

TDACDatabase& ConnectionDatabase() { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

TLink ReadLink(const TrsMetabolites& recordSet)
{
    return TLink{recordSet.get<M::MetaboliteId>(), recordSet.get<M::MetaboliteGuid>(),
                 recordSet.get<M::CompartmentId>(), recordSet.get<M::FraPrtDau>()};
}

const QList<TLink>& NoLinks()
{
    static const QList<TLink> none;
    // A shared empty list lets Links return a reference for a parent that has no links.
    return none;
}

// Reads what a question needs, each substance and each parent's links once.
class TDirectSource : public TSource {
public:
    explicit TDirectSource(TDACDatabase& database) : m_database(database) {}

    // A GUID that matches no row is remembered as empty too, so asking again does not query again.
    // The returned pointer stays valid while the source lives, because std::map nodes do not move.
    const Row* Substance(const QString& guid) override
    {
        auto it = m_rows.find(guid);
        if (it == m_rows.end()) {
            std::optional<Row> row;
            TrsSubstances recordSet(&m_database);
            recordSet.FilterAdd(QStringLiteral("SUBSTANCEGUID=%s"), {SQLTextArg(guid)});
            recordSet.Open();
            // The database's text comparison ignores trailing blanks; the snapshot's
            // does not, and a question must get one answer whichever source serves it.
            if (!recordSet.Eof() && recordSet.get<S::SubstanceGuid>() == guid)
                row = recordSet.readAll();
            recordSet.Close();
            it = m_rows.emplace(guid, std::move(row)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

    // Links come in MetaboliteId order, as in the snapshot, so both sources walk the metabolites
    // alike. The list is cached per parent whether or not it is empty.
    const QList<TLink>& Links(const QString& parent) override
    {
        auto it = m_links.find(parent);
        if (it == m_links.end()) {
            QList<TLink> links;
            TrsMetabolites recordSet(&m_database);
            recordSet.FilterAdd(QStringLiteral("PARENTGUID=%s"), {SQLTextArg(parent)});
            recordSet.OrderByAdd(TrsdMetabolites::Name(M::MetaboliteId));
            recordSet.Open();
            while (!recordSet.Eof()) {
                if (recordSet.get<M::ParentGuid>() == parent) // exactly, as the snapshot compares
                    links << ReadLink(recordSet);
                recordSet.Next();
            }
            recordSet.Close();
            it = m_links.emplace(parent, std::move(links)).first;
        }
        return it->second;
    }

private:
    TDACDatabase& m_database;
    std::map<QString, std::optional<Row>> m_rows;
    std::map<QString, QList<TLink>> m_links;
};

// Every substance and every link, read with two statements.
class TSnapshotSource : public TSource {
public:
    // Reads every substance into m_rows and indexes each row by its GUID. With duplicate GUIDs,
    // the later row replaces the earlier one in the index.
    explicit TSnapshotSource(TDACDatabase& database)
    {
        TrsSubstances substances(&database);
        substances.Open();
        while (!substances.Eof()) {
            m_rows.push_back(substances.readAll());
            m_index.insert(std::get<QString>(m_rows.back()[S::SubstanceGuid]), int(m_rows.size()) - 1);
            substances.Next();
        }
        substances.Close();

        TrsMetabolites links(&database);
        links.OrderByAdd(TrsdMetabolites::Name(M::MetaboliteId));
        links.Open();
        while (!links.Eof()) {
            // Groups the links per parent, and each group keeps the statement's MetaboliteId
            // order.
            m_links[links.get<M::ParentGuid>()] << ReadLink(links);
            links.Next();
        }
        links.Close();
    }

    const Row* Substance(const QString& guid) override
    {
        // Returns a pointer into m_rows, which stays put while the snapshot lives because the
        // vector is filled only in the constructor.
        const int index = m_index.value(guid, -1);
        return index < 0 ? nullptr : &m_rows[std::size_t(index)];
    }

    const QList<TLink>& Links(const QString& parent) override
    {
        const auto it = m_links.constFind(parent);
        return it == m_links.cend() ? NoLinks() : it.value();
    }

    // The checksum of one of the rows held here for the texts `profile` writes, as
    // a host asks for a substance's info list and then for its checksum: the second
    // question finds it made. Null when not made yet, or for a row held elsewhere
    // (an editor's substance with changes of its own).
    struct TProfile {
        QChar separator;
        QString shortDateFormat;
        std::array<bool, S::ColCount> required{};
        bool operator==(const TProfile&) const = default;
    };
    std::optional<QString>* ChecksumOf(const Row& row, const TProfile& profile)
    {
        // The address test tells whether `row` is one of the rows held here; an empty list holds
        // none.
        if (m_rows.empty() || &row < m_rows.data() || &row >= m_rows.data() + m_rows.size())
            return nullptr;
        // A different separator, date format or set of required columns makes every kept checksum
        // stale, so all of them are dropped at once.
        if (!(m_profile == profile)) {
            m_profile = profile;
            m_checksums.assign(m_rows.size(), std::nullopt);
        }
        // The row's position in m_rows indexes its checksum slot.
        return &m_checksums[std::size_t(&row - m_rows.data())];
    }

private:
    TProfile m_profile;
    std::vector<std::optional<QString>> m_checksums;
    std::vector<Row> m_rows;
    QHash<QString, int> m_index;
    QHash<QString, QList<TLink>> m_links;
};

// The process-wide choice between reading per question and the snapshot. The
// plug-in runs on one thread, so no lock is needed.
struct TStoreCache {
    // A question read from the database costs about as much as reading a few
    // hundred substances at once, so a short run of questions decides it.
    int snapshotAfter = 8;
    // generation and database identify what the snapshot was read from, and questions counts the
    // questions asked since then.
    quint64 generation = 0;
    const TDACDatabase* database = nullptr;
    int questions = 0;
    std::shared_ptr<TSnapshotSource> snapshot;
};

TStoreCache& Cache()
{
    static TStoreCache cache;
    return cache;
}

// The source for one question.
std::shared_ptr<TSource> SourceForQuestion()
{
    TStoreCache& cache = Cache();
    TDACDatabase& database = ConnectionDatabase();
    const quint64 generation = TDACDatabase::WriteGeneration();
    // A write since the last question, shown by a new WriteGeneration, or a different database
    // makes earlier reads stale. The snapshot is dropped and the count starts over.
    if (cache.generation != generation || cache.database != &database) {
        cache.generation = generation;
        cache.database = &database;
        cache.questions = 0;
        cache.snapshot.reset();
    }
    // With snapshotAfter 8, questions 1 to 8 each read directly while the count goes from 0 to 8,
    // and the ninth builds the snapshot. A value of 0 builds it at once, and a negative value
    // never builds it.
    if (!cache.snapshot && cache.snapshotAfter >= 0 && cache.questions++ >= cache.snapshotAfter)
        cache.snapshot = std::make_shared<TSnapshotSource>(database);
    if (cache.snapshot)
        return cache.snapshot;
    // A direct source lives only for this question, so its cache is not shared with the next one.
    return std::make_shared<TDirectSource>(database);
}

// Where the checksum of `row` is kept while the snapshot serving this question
// lives; nullptr when the question is not answered from the snapshot.
std::optional<QString>* KeptChecksum(TSource& source, const Row& row, QChar separator, const QString& shortDateFormat,
                                     const std::array<bool, S::ColCount>& required)
{
    // Only the current snapshot keeps checksums. A direct source gets none, and so does a snapshot
    // that was replaced while a caller still held it.
    TStoreCache& cache = Cache();
    if (cache.snapshot.get() != &source)
        return nullptr;
    return cache.snapshot->ChecksumOf(row, TSnapshotSource::TProfile{separator, shortDateFormat, required});
}

// The attributes an OptCofFreCode value switches on.
QStringList SorptionOptionAttributes(const QString& code)
{
    // The codes match TOptCofFreCode: 1 is Kf user defined, 2 is Kom pH-dependent and 3 is Kom
    // pH-independent. Any other code switches on nothing.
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

// Drops the current snapshot and restarts the count, so the new threshold applies from the next
// question on.
void TSubstanceInfo::SetSnapshotAfter(int questions)
{
    Cache().snapshotAfter = questions;
    Cache().snapshot.reset();
    Cache().questions = 0;
}

int TSubstanceInfo::SnapshotAfter() { return Cache().snapshotAfter; }

// A snapshot read before the latest database write does not count as in use, although it is
// dropped only at the next question.
bool TSubstanceInfo::SnapshotInUse()
{
    const TStoreCache& cache = Cache();
    return cache.snapshot && cache.generation == TDACDatabase::WriteGeneration();
}

const TAttributeInfo& TSubstanceInfo::Info() const
{
    // When no registry was given to the constructor, the process-wide singleton answers.
    return m_info ? *m_info : TAttributeInfo::GetSingleton();
}

// --- value texts and the counted attributes -----------------------------------------------

QString TSubstanceInfo::ValueText(const Row& row, int column) const
{
    // Null markers of integers, floats and dates give an empty text. Booleans go through
    // YesNoText, and floats go through InfoFloatText with the instance's separator.
    const DacValue& value = row[std::size_t(column)];
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* integer = std::get_if<qint32>(&value))
        return IsNullInteger(*integer) ? QString() : QString::number(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return IsNullFloat(*number) ? QString() : InfoFloatText(*number, m_separator);
    if (const auto* stamp = std::get_if<QDateTime>(&value)) {
        if (IsNullDateTime(*stamp))
            return QString();
        QString text;
        // The hand-written path is taken only for the default format, and only when
        // DefaultShortDateText accepts the year.
        if (m_shortDateFormat == kDefaultShortDateFormat && DefaultShortDateText(stamp->date(), text))
            return text;
        return stamp->date().toString(m_shortDateFormat);
    }
    return YesNoText(std::get<bool>(value));
}

TSubstanceInfo::ColumnFlags TSubstanceInfo::RequiredColumns() const { return Info().RequiredColumns(); }

bool TSubstanceInfo::IsCounted(const Row& row, int column, const ColumnFlags& required) const
{
    // A column counts only when the selection requires it and the row marks it relevant.
    return required[std::size_t(column)] && TdciSubstances::IsRelevantIn(row, column);
}

bool TSubstanceInfo::IsComplete(const Row& row, const ColumnFlags& required) const
{
    // The same as asking whether the value text is blank, without writing it.
    const auto blank = [](const DacValue& value) {
        if (const auto* text = std::get_if<QString>(&value))
            return text->trimmed().isEmpty();
        if (const auto* integer = std::get_if<qint32>(&value))
            return IsNullInteger(*integer);
        if (const auto* number = std::get_if<double>(&value))
            return IsNullFloat(*number);
        if (const auto* stamp = std::get_if<QDateTime>(&value))
            return IsNullDateTime(*stamp);
        return false;
    };
    // Only attribute columns take part, so the fixed columns never make a substance incomplete. A
    // text of only blanks counts as missing, and a boolean never does.
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column)
        if (IsCounted(row, column, required) && blank(row[std::size_t(column)]))
            return false;
    return true;
}

QString TSubstanceInfo::ChecksumText(const Row& row, const ColumnFlags& required) const
{
    QStringList values;
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column)
        if (IsCounted(row, column, required))
            values << ValueText(row, column);
    // When no value counts, the text is empty, and Checksum then returns an empty checksum instead
    // of a CRC of nothing.
    if (values.isEmpty())
        return {};
    return ListTextJoin(values, QLatin1Char(','));
}

QString TSubstanceInfo::Checksum(const Row& row, const ColumnFlags& required) const
{
    const QString text = ChecksumText(row, required);
    return text.isEmpty() ? QString() : CalcCRC32FromString(text);
}

QStringList TSubstanceInfo::InfoList(TSource& source, const Row& row, bool requiredOnly,
                                     const ColumnFlags& required) const
{
    const std::array<QString, S::ColCount>& prefixes = ItemPrefixes();
    QStringList items;
    items.reserve(S::ColCount + 3);
    // The fixed columns are always listed, whatever requiredOnly says.
    for (int column = 0; column < KIMO_FIXED_SUBSTANCE_COLUMNS; ++column)
        items << Item(prefixes[std::size_t(column)], ValueText(row, column));
    // The counted texts serve the list and its checksum alike.
    QStringList counted;
    counted.reserve(S::ColCount);
    for (int column = KIMO_FIXED_SUBSTANCE_COLUMNS; column < S::ColCount; ++column) {
        const bool counts = IsCounted(row, column, required);
        // With requiredOnly, only counted columns are listed. Otherwise every column is listed,
        // but only the counted texts feed the checksum.
        if (requiredOnly && !counts)
            continue;
        const QString text = ValueText(row, column);
        items << Item(prefixes[std::size_t(column)], text);
        if (counts)
            counted << text;
    }
    // The metabolite walk starts from the row's own GUID, and the visited set limits each
    // metabolite to one visit.
    QSet<QString> visited;
    const bool metabolitesComplete =
        MetabolitesComplete(source, std::get<QString>(row[S::SubstanceGuid]), visited, required);
    const auto item = [](const QString& name, const QString& value) { return name + QLatin1Char('=') + value; };
    items << item(KIMO_INFO_INCOMPLETE, YesNoText(!IsComplete(row, required)));
    items << item(KIMO_INFO_INCOMPLETE_METABS, YesNoText(!metabolitesComplete));
    // Gives the same text and CRC as Checksum would for this row, built from the texts already
    // written.
    const QString checksum =
        counted.isEmpty() ? QString() : CalcCRC32FromString(ListTextJoin(counted, QLatin1Char(',')));
    // The checksum is stored so that a following GetSubstanceChecksumByGUID for the same row finds
    // it made.
    if (std::optional<QString>* kept = KeptChecksum(source, row, m_separator, m_shortDateFormat, required))
        *kept = checksum;
    items << item(KIMO_INFO_CHECKSUM, checksum);
    return items;
}

bool TSubstanceInfo::SubstanceComplete(TSource& source, const QString& guid, const ColumnFlags& required) const
{
    const Row* row = source.Substance(guid);
    // A linked metabolite with no substance row raises the substance list's locate error instead
    // of counting as incomplete.
    if (!row)
        RaiseUnknown(guid);
    return IsComplete(*row, required);
}

bool TSubstanceInfo::MetabolitesComplete(TSource& source, const QString& guid, QSet<QString>& visited,
                                         const ColumnFlags& required) const
{
    // Walks depth first in each parent's link order. The first incomplete metabolite anywhere
    // below ends the walk with false.
    for (const TLink& link : source.Links(guid)) {
        // A substance met before was complete, or the walk would have ended there;
        // the set also ends loops stored by other means.
        if (visited.contains(link.metabolite))
            continue;
        visited.insert(link.metabolite);
        if (!SubstanceComplete(source, link.metabolite, required) ||
            !MetabolitesComplete(source, link.metabolite, visited, required))
            return false;
    }
    return true;
}

// --- on a substance object ----------------------------------------------------------------

QString TSubstanceInfo::ValueText(const TdciSubstances& substance, int column) const
{
    DAC_ASSERT(column >= 0 && column < S::ColCount,
               ServerMessage("ValueText", Format(QStringLiteral("Column %d does not exist"), {column})));
    return ValueText(substance.Row(), column);
}

bool TSubstanceInfo::IsCounted(const TdciSubstances& substance, int column) const
{
    // Fixed columns are refused, because only attribute columns can be counted.
    DAC_ASSERT(column >= KIMO_FIXED_SUBSTANCE_COLUMNS && column < S::ColCount,
               ServerMessage("IsCounted", Format(QStringLiteral("Column %d is not an attribute"), {column})));
    return IsCounted(substance.Row(), column, RequiredColumns());
}

bool TSubstanceInfo::IsComplete(const TdciSubstances& substance) const
{
    return IsComplete(substance.Row(), RequiredColumns());
}

QString TSubstanceInfo::ChecksumText(const TdciSubstances& substance) const
{
    return ChecksumText(substance.Row(), RequiredColumns());
}

QString TSubstanceInfo::Checksum(const TdciSubstances& substance) const
{
    return Checksum(substance.Row(), RequiredColumns());
}

QStringList TSubstanceInfo::InfoList(const TdciSubstances& substance, bool requiredOnly) const
{
    // The source serves only the metabolite walk. The substance's own values come from the
    // object's row, not from the source.
    const std::shared_ptr<TSource> source = SourceForQuestion();
    return InfoList(*source, substance.Row(), requiredOnly, RequiredColumns());
}

// --- by GUID --------------------------------------------------------------------------------

QStringList TSubstanceInfo::GetSubstanceInfoListByGUID(const QString& guid, bool requiredOnly) const
{
    AssertGUID(guid, "GetSubstanceInfoListByGUID");
    const std::shared_ptr<TSource> source = SourceForQuestion();
    const Row* row = source->Substance(guid);
    // An unknown GUID gives an empty list rather than an error, unlike a missing metabolite
    // further down.
    if (!row)
        return {};
    return InfoList(*source, *row, requiredOnly, RequiredColumns());
}

bool TSubstanceInfo::SubstanceComplete(const QString& guid) const
{
    AssertGUID(guid, "SubstanceComplete");
    return SubstanceComplete(*SourceForQuestion(), guid, RequiredColumns());
}

bool TSubstanceInfo::MetabolitesComplete(const QString& guid) const
{
    AssertGUID(guid, "MetabolitesComplete");
    QSet<QString> visited;
    return MetabolitesComplete(*SourceForQuestion(), guid, visited, RequiredColumns());
}

QStringList TSubstanceInfo::GetMetaboliteInfoListByGUID(const QString& parentGUID, const QString& metaboliteGUID,
                                                        qint32 compartmentID, bool requiredOnly) const
{
    AssertGUID(parentGUID, "GetMetaboliteInfoListByGUID");
    AssertGUID(metaboliteGUID, "GetMetaboliteInfoListByGUID");
    DAC_ASSERT(compartmentID >= 1 && compartmentID <= 3,
               ServerMessage("GetMetaboliteInfoListByGUID",
                             Format(QStringLiteral("Compartment %d must lie in 1..3"), {compartmentID})));
    const std::shared_ptr<TSource> source = SourceForQuestion();
    const TLink* match = nullptr;
    int matches = 0;
    for (const TLink& link : source->Links(parentGUID))
        if (link.metabolite == metaboliteGUID && link.compartment == compartmentID) {
            match = &link;
            ++matches;
        }
    // Exactly one link with this metabolite and compartment must exist; none, or more than one,
    // gives an empty list.
    if (matches != 1)
        return {};
    const double fraction = match->fraction;
    QStringList items;
    // Without a substance row for the metabolite, the list holds only the fraction item.
    if (const Row* row = source->Substance(metaboliteGUID))
        items = InfoList(*source, *row, requiredOnly, RequiredColumns());
    // The fraction uses the same float text as the values, and a null fraction leaves its value
    // empty.
    items << KIMO_INFO_FRAPRTDAU + QLatin1Char('=') +
                 (IsNullFloat(fraction) ? QString() : InfoFloatText(fraction, m_separator));
    return items;
}

QString TSubstanceInfo::GetSubstanceChecksumByGUID(const QString& guid) const
{
    AssertGUID(guid, "GetSubstanceChecksumByGUID");
    const std::shared_ptr<TSource> source = SourceForQuestion();
    const Row* row = source->Substance(guid);
    if (!row)
        return {};
    const ColumnFlags required = RequiredColumns();
    std::optional<QString>* kept = KeptChecksum(*source, *row, m_separator, m_shortDateFormat, required);
    // A checksum kept for this profile by an earlier info list or checksum question is returned
    // without recomputing.
    if (kept && *kept)
        return **kept;
    const QString checksum = Checksum(*row, required);
    // The checksum is kept even when empty, so a row without counted values is not recomputed
    // either.
    if (kept)
        *kept = checksum;
    return checksum;
}

// --- the error report ---------------------------------------------------------------------

QString TSubstanceInfo::SubstanceErrorReport(const QString& guid) const
{
    AssertGUID(guid, "ShowSubstanceErrorMessages");
    const TAttributeInfo& info = Info();
    // Without a selected model version nothing is required, so the report is empty.
    if (!info.AnySelected())
        return {};

    // The substance, then each metabolite before its own metabolites, each once.
    QStringList guids;
    QSet<QString> seen;
    const std::shared_ptr<TSource> source = SourceForQuestion();
    // Walks in pre-order. A GUID already seen is skipped, which also stops loops in the links.
    std::function<void(const QString&)> collect = [&](const QString& current) {
        if (seen.contains(current))
            return;
        seen.insert(current);
        guids << current;
        for (const TLink& link : source->Links(current))
            collect(link.metabolite);
    };
    collect(guid);

    const ColumnFlags required = RequiredColumns();
    const TOptCofFreCode sorptionOptions;
    const QString sorptionName = AttributeName(S::OptCofFreCode);
    QString report;
    for (const QString& current : std::as_const(guids)) {
        const Row* row = source->Substance(current);
        // GUIDs without a row, including the starting one, are left out without a message.
        if (!row)
            continue;
        std::vector<std::pair<QString, QString>> items;
        for (const QString& item : InfoList(*source, *row, true, required)) {
            // Splits at the first '=', so a value that contains '=' stays whole.
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            items.emplace_back(item.left(equals), item.mid(equals + 1));
        }
        if (items.empty())
            continue;
        QString name;
        // The fixed Name item gives the substance name shown in the header.
        for (const auto& [itemName, value] : items)
            if (itemName == TrsdSubstances::Name(S::Name))
                name = value;

        bool header = false;
        bool section = false;
        // The header goes out only before a substance's first message, so a substance with nothing
        // to report leaves no trace. Two line breaks separate the substances.
        auto writeHeader = [&] {
            if (header)
                return;
            header = true;
            if (!report.isEmpty())
                report += QStringLiteral("<br><br>");
            // Texts taken from the data are HTML-escaped before they go into the report.
            report += Format(QStringLiteral("<b>Substance :</b> \"%s\"<br>"), {Html(name)});
        };

        // Only the sorption option is checked for excluded values. The search stops at its item,
        // and an empty or allowed code ends it without a message.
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
            // Removing the option's own attributes and the option item itself keeps them out of
            // the missing values below. For example, code 2 removes KomEqlAcid, KomEqlBase,
            // PhCorrection and PKA as well as the option item.
            std::erase_if(items, [&dropped](const auto& item) { return dropped.contains(item.first); });
            break;
        }

        // Reset so that the missing-values section gets its own heading.
        section = false;
        for (const auto& [itemName, value] : items) {
            // The fixed columns and the three flag items are never reported. Every other empty
            // value is, which here means an empty counted value.
            if (TAttributeInfo::IsFixedInfoName(itemName) || !value.isEmpty())
                continue;
            writeHeader();
            if (!section) {
                section = true;
                report += QStringLiteral("<br>");
                report += QStringLiteral("<b>Value(s) missing :</b><br>");
            }
            // RequireAttribute asserts when the item name has no row in the attributes table.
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
    // A report made only of blanks counts as none, so nothing is shown and false is returned.
    if (report.trimmed().isEmpty())
        return false;
    // Without a show callback the report is still built, and true is returned.
    if (show)
        show(report);
    return true;
}
