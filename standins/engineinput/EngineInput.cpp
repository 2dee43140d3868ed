/*
 * Splits an engine input file into lines and sorts each non-blank line into one of three kinds: a
 * "* NAME = value" characterization, a row of the open table, or a "value key" parameter. It then
 * answers lookups by key, stem, table name or characterization name, all ignoring case. Parse
 * clears earlier results, so an object holds only the last file given to it. Lookups return
 * pointers into its vectors, which a later Parse invalidates. The free functions read the engine's
 * date, day-month and real-number texts, each returning nothing instead of failing.
 */
#include "EngineInput.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace {

// MonthFromText returns the index plus one, so January is 1 and 0 means no match.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QString Collapsed(const QStringList& words) { return words.join(QLatin1Char(' ')); }

// The table name without a trailing "(unit)" word.
QString WithoutUnit(const QString& name)
{
    // lastIndexOf takes the final " (", so "A (b) (c)" loses only "(c)"; open > 0 keeps a name
    // that is nothing but "(unit)" whole.
    const int open = name.lastIndexOf(QLatin1String(" ("));
    if (open > 0 && name.endsWith(QLatin1Char(')')))
        return name.left(open);
    return name;
}

// Only the exact three-letter form counts: "March" or "Mar." gives 0.
int MonthFromText(const QString& text)
{
    for (int m = 0; m < 12; ++m)
        if (text.compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

} // namespace

std::vector<QByteArray> SplitInputLines(const QByteArray& content)
{
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = content.size();
    // The loop ends when start reaches the size, so a final LF adds no empty line. Blank lines
    // inside stay as empty entries, which keeps line numbers right. Example: "a\r\n\r\nb\n" gives
    // "a", "", "b"; empty content gives no lines.
    while (start < n) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = n;
        QByteArray line = content.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

QStringList InputWords(const QString& line)
{
    // SkipEmptyParts means leading and trailing blanks yield no empty words.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

void TEngineInput::Parse(const QByteArray& content, const TInputKeys& keys)
{
    m_parameters.clear();
    m_tables.clear();
    m_characterization.clear();
    // The whole line is matched, so the star must be its first character; an indented "* NAME =
    // value" is skipped like any other star line.
    static const QRegularExpression characterization(QStringLiteral("^\\* ([A-Z0-9_]+) = (.*)$"));

    const std::vector<QByteArray> lines = SplitInputLines(content);
    // Counts every line, blank and star lines included.
    m_lineCount = int(lines.size());
    TInputTable* table = nullptr;
    for (int index = 0; index < int(lines.size()); ++index) {
        const int lineNo = index + 1;
        QByteArray bytes = lines[index];
        qsizetype first = 0;
        while (first < bytes.size() && IsBlank(bytes.at(first)))
            ++first;
        if (first >= bytes.size())
            continue;
        // Star lines never become parameters or table rows; inside an open table they are dropped,
        // and a "!" in them is kept because stripping comes later.
        if (bytes.at(first) == '*') {
            const QRegularExpressionMatch match = characterization.match(QString::fromUtf8(bytes));
            if (match.hasMatch() && !table)
                m_characterization.emplace_back(match.captured(1), match.captured(2));
            continue;
        }
        // Stripping happens before the split into words, so "1.0 TimStep ! days" yields only "1.0"
        // and "TimStep"; a line left empty is skipped below.
        if (keys.StripBangComments) {
            const qsizetype bang = bytes.indexOf('!');
            if (bang >= 0)
                bytes.truncate(bang);
        }
        const QString text = QString::fromUtf8(bytes);
        const QStringList words = InputWords(text);
        if (words.isEmpty())
            continue;

        // While a table is open every line is a row until end_table, even one starting with
        // "table" or holding a known key. A table never closed keeps Closed false and takes the
        // rest of the file.
        if (table) {
            if (words.first().compare(QLatin1String("end_table"), Qt::CaseInsensitive) == 0) {
                table->Closed = true;
                table = nullptr;
            } else {
                table->Rows.push_back({lineNo, words});
            }
            continue;
        }
        if (words.first().compare(QLatin1String("table"), Qt::CaseInsensitive) == 0) {
            m_tables.push_back({Collapsed(words.mid(1)), lineNo, {}, false});
            // This pointer stays valid because new tables are pushed only when none is open, so
            // the vector never grows while it points into it.
            table = &m_tables.back();
            continue;
        }

        // A parameter line: the first word after the value that is a known key.
        for (int w = 1; w < words.size(); ++w) {
            // Word 0 is never tried as a key, so a value must come first; a line with no known
            // word is dropped.
            const QString& word = words.at(w);
            bool known = false;
            for (const QString& key : keys.Keys)
                if (word.compare(key, Qt::CaseInsensitive) == 0)
                    known = true;
            // The size test needs at least one character after the underscore and guards the
            // index: with stem "DT50Ref", "DT50Ref_P" matches while "DT50Ref_" and "DT50Refx" do
            // not.
            for (const QString& stem : keys.Stems)
                if (word.size() > stem.size() + 1 && word.at(stem.size()) == QLatin1Char('_')
                    && word.startsWith(stem, Qt::CaseInsensitive))
                    known = true;
            if (!known)
                continue;
            // The value is everything before this word, so values with blanks work.
            qsizetype pos = 0;
            // Each earlier word is found in turn, moving pos just past word w-1, so the key search
            // cannot land inside the value. Example: "05-Mar-1990 TimStart" gives value
            // "05-Mar-1990". Words after the key are ignored.
            for (int skip = 0; skip < w; ++skip) {
                pos = text.indexOf(words.at(skip), pos) + words.at(skip).size();
            }
            const qsizetype keyPos = text.indexOf(word, pos);
            m_parameters.push_back({word, text.left(keyPos).trimmed(), lineNo});
            break;
        }
    }
}

const TInputParameter* TEngineInput::Parameter(const QString& key) const
{
    // The first line wins; later duplicates stay in Parameters() but are never returned here.
    for (const TInputParameter& p : m_parameters)
        if (p.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString TEngineInput::Value(const QString& key) const
{
    const TInputParameter* p = Parameter(key);
    return p ? p->Value : QString();
}

std::vector<const TInputParameter*> TEngineInput::ParametersWithStem(const QString& stem) const
{
    std::vector<const TInputParameter*> found;
    for (const TInputParameter& p : m_parameters)
        if (p.Key.size() > stem.size() + 1 && p.Key.at(stem.size()) == QLatin1Char('_')
            && p.Key.startsWith(stem, Qt::CaseInsensitive))
            found.push_back(&p);
    return found;
}

const TInputTable* TEngineInput::Table(const QString& name) const
{
    // Exact names are tried over all tables before unit-stripped ones, so "OutputDepths" prefers a
    // table of exactly that name over "OutputDepths (m)".
    for (const TInputTable& t : m_tables)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    for (const TInputTable& t : m_tables)
        if (WithoutUnit(t.Name).compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString TEngineInput::Characterization(const QString& name) const
{
    // The first entry wins for a repeated name. An absent name and an empty value both give an
    // empty string; HasCharacterization tells them apart.
    for (const auto& [key, value] : m_characterization)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool TEngineInput::HasCharacterization(const QString& name) const
{
    for (const auto& entry : m_characterization)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<QDate> ParseEngineDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    // The day is at most two characters and the year exactly four: "5-mar-1990" passes,
    // "05-Mar-90" does not.
    if (parts.size() != 3 || parts[0].size() > 2 || parts[2].size() != 4)
        return std::nullopt;
    bool okDay = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = MonthFromText(parts[1]);
    const int year = parts[2].toInt(&okYear);
    if (!okDay || !okYear || month == 0)
        return std::nullopt;
    // QDate rejects impossible days, so "31-Apr-1990" or "00-Jan-1990" gives nothing.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<std::pair<int, int>> ParseDayMonth(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 2 || parts[0].size() > 2)
        return std::nullopt;
    bool ok = false;
    const int day = parts[0].toInt(&ok);
    const int month = MonthFromText(parts[1]);
    // 2000 is a leap year, so 29-Feb passes here and is handled per year later.
    if (!ok || month == 0 || !QDate(2000, month, day).isValid())
        return std::nullopt;
    // The pair is month first, then day.
    return std::make_pair(month, day);
}

std::optional<double> ParseReal(const QString& text)
{
    // toLatin1 turns characters beyond Latin-1 into "?", which then fails the number check.
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return std::nullopt;
    // Fortran-style exponents: 1.5d0, 1.5D-3
    for (char& c : bytes)
        if (c == 'd' || c == 'D')
            c = 'E';
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    // strtod must consume the whole text, so "1.5x" or "1 2" fail. Non-finite results such as
    // "inf" or "1e999" are rejected too.
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
