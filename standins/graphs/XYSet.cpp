/*
 * Parses graph command text into a TXYGraph and fills its series from data files. ParseXYSet walks
 * the commands and sets graph fields. Each "data" command adds a series and a private TDataLine
 * holding its parsed column expressions and filters. After the legend labels the series, the data
 * lines are grouped per file, and ReadDataFile scans each file once, appending points to the
 * series by index. Malformed commands and unreadable files throw EXYSetError; unknown commands
 * only add warnings. SeriesCsv and the axis-title methods work on the finished graph.
 */
#include "XYSet.h"

#include "Format.h"
#include "ResultFormat.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

namespace {

// One column expression of a data line: a bare column number or "factor*$column".
struct TExpression {
    // The factor stays 1 for a bare column.
    double factor = 1;
    int column = 0; // counted from 1
    // Only a bare x column may hold dates; an expression with a factor must be numeric.
    bool bare = true;
};

struct TFilter {
    // The 1-based column whose token must equal `value` byte for byte.
    int column = 0;
    QByteArray value;
};

struct TDataLine {
    // Index into graph.series, fixed when the data command is read, so points land in the right
    // series whatever order the files are read in.
    int seriesIndex = 0;
    TExpression x;
    TExpression y;
    QList<TFilter> filters;
    int widest = 0; // the highest column the line needs
    // The first date met on the x column of this series; dates become days since it, so the first
    // dated point has x 0.
    std::optional<QDate> firstDate;
};

[[noreturn]] void Fail(int lineNumber, const QString& text)
{
    throw EXYSetError(QStringLiteral("line %1: %2").arg(lineNumber).arg(text));
}

// The leading '+' is dropped because from_chars rejects it. The whole text must be consumed:
// "1.5abc" and an empty token both fail.
bool ParseDouble(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<double> AxisValue(const QString& token, int lineNumber)
{
    // "!" asks for an automatic bound; any other text must be a number or the whole parse fails.
    if (token == QLatin1String("!"))
        return std::nullopt;
    double value = 0;
    const QByteArray bytes = token.toLatin1();
    if (!ParseDouble(std::string_view(bytes.constData(), size_t(bytes.size())), value))
        Fail(lineNumber, QStringLiteral("not a number: %1").arg(token));
    return value;
}

TExpression ParseExpression(const QString& text, int lineNumber)
{
    TExpression e;
    // "0.001*$3" gives factor 0.001 on column 3. Without "*$" the whole text must be a column
    // number, so "$3" fails and throws.
    const int star = text.indexOf(QLatin1String("*$"));
    bool ok = false;
    if (star < 0) {
        e.column = text.toInt(&ok);
    } else {
        e.bare = false;
        const QByteArray factor = text.left(star).toLatin1();
        if (!ParseDouble(std::string_view(factor.constData(), size_t(factor.size())), e.factor))
            Fail(lineNumber, QStringLiteral("not a factor: %1").arg(text));
        e.column = text.mid(star + 2).toInt(&ok);
    }
    if (!ok || e.column < 1)
        Fail(lineNumber, QStringLiteral("not a column expression: %1").arg(text));
    return e;
}

// The words of a command line; words in single quotes may hold blanks.
QStringList Words(const QString& line)
{
    QStringList words;
    int i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        // An unclosed quote takes the rest of the line. '' yields an empty word, which lets a
        // filter match an empty token.
        if (line[i] == QLatin1Char('\'')) {
            const int end = line.indexOf(QLatin1Char('\''), i + 1);
            const int stop = end < 0 ? int(line.size()) : end;
            words << line.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else {
            int j = i;
            while (j < line.size() && !line[j].isSpace())
                ++j;
            words << line.mid(i, j - i);
            i = j;
        }
    }
    return words;
}

QString RestOf(const QString& line, const QString& command)
{
    // Only one pair of outer quotes is removed; inner quotes stay.
    QString rest = line.mid(command.size()).trimmed();
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('\'')) && rest.endsWith(QLatin1Char('\'')))
        rest = rest.mid(1, rest.size() - 2);
    return rest;
}

std::optional<QDate> DateOf(std::string_view token)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Only the exact "dd-Mon-yyyy" shape passes: "05-Mar-2020" gives 5 March 2020. Month names are
    // English and case-sensitive; an unknown one leaves month 0, which QDate rejects.
    if (token.size() != 11 || token[2] != '-' || token[6] != '-')
        return std::nullopt;
    int day = 0, year = 0, month = 0;
    std::from_chars(token.data(), token.data() + 2, day);
    std::from_chars(token.data() + 7, token.data() + 11, year);
    for (int m = 0; m < 12; ++m)
        if (token.substr(3, 3) == kMonths[m])
            month = m + 1;
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Reads every series of one data file in one pass over its lines.
void ReadDataFile(const QString& path, std::vector<TDataLine*>& lines, QList<TXYSeries>& series)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXYSetError(QStringLiteral("cannot read data file %1").arg(path));
    const QByteArray content = file.readAll();
    // Lines are split only as far as the widest data line of this file needs, so unused trailing
    // columns cost nothing.
    int widest = 0;
    for (const TDataLine* l : lines)
        widest = std::max(widest, l->widest);
    std::vector<std::string_view> tokens;
    tokens.reserve(size_t(widest));
    bool headerSeen = false;
    const char* p = content.constData();
    const char* const end = p + content.size();
    while (p < end) {
        // The last line may lack '\n'; then eol is the end and p moves one past it, ending the
        // loop.
        const char* eol = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        const char* q = p;
        p = eol + 1;
        while (q < eol && (*q == ' ' || *q == '\t'))
            ++q;
        // A line holding only '\r' counts as blank, so CR LF files work.
        if (q == eol || *q == '*' || *q == '\r')
            continue;
        if (!headerSeen) { // the depth header names the columns; it holds no data
            headerSeen = true;
            continue;
        }
        tokens.clear();
        while (q < eol && int(tokens.size()) < widest) {
            const char* start = q;
            while (q < eol && *q != ' ' && *q != '\t' && *q != '\r')
                ++q;
            tokens.emplace_back(start, size_t(q - start));
            while (q < eol && (*q == ' ' || *q == '\t' || *q == '\r'))
                ++q;
        }
        for (TDataLine* l : lines) {
            // A line too short for this series is skipped for it alone; other series on the same
            // line still read it.
            if (int(tokens.size()) < l->widest)
                continue;
            bool match = true;
            // All filters must match, so several pairs narrow the rows together.
            for (const TFilter& f : l->filters) {
                const std::string_view t = tokens[size_t(f.column - 1)];
                if (t != std::string_view(f.value.constData(), size_t(f.value.size()))) {
                    match = false;
                    break;
                }
            }
            if (!match)
                continue;
            double x = 0, y = 0;
            const std::string_view xt = tokens[size_t(l->x.column - 1)];
            // Only a bare x token that is not a number may be a date. With the first date
            // 01-Jan-2020, 11-Jan-2020 gives x 10. Any other unreadable x skips the row.
            if (!ParseDouble(xt, x)) {
                const std::optional<QDate> date = l->x.bare ? DateOf(xt) : std::nullopt;
                if (!date)
                    continue;
                if (!l->firstDate)
                    l->firstDate = date;
                x = double(l->firstDate->daysTo(*date));
            }
            if (!ParseDouble(tokens[size_t(l->y.column - 1)], y))
                continue;
            // Factors apply to both coordinates; a bare x has factor 1, so day counts stay whole
            // days.
            series[l->seriesIndex].points.append(QPointF(l->x.factor * x, l->y.factor * y));
        }
    }
}

} // namespace

// Tries the y text first, then the part of title 2 after "Depth variable(s): ", then a unit shared
// by every series label.
QString TXYGraph::YAxisTitle() const
{
    if (!y1Text.isEmpty())
        return y1Text;
    static const QString kDepthVariables = QStringLiteral("Depth variable(s): ");
    if (title2.startsWith(kDepthVariables))
        return title2.mid(kDepthVariables.size());
    // Labels "description (unit)": one shared unit names the axis.
    static const QRegularExpression unit(QStringLiteral("\\(([^()]*)\\)$"));
    QString shared;
    for (const TXYSeries& s : series) {
        const QRegularExpressionMatch m = unit.match(s.label);
        // Labels "Water content (m3.m-3)" and "Moisture (m3.m-3)" give "(m3.m-3)". A label without
        // a unit, or a second unit, ends the search with "y", or the label itself when there is
        // only one series.
        if (!m.hasMatch() || (!shared.isEmpty() && shared != m.captured(1)))
            return series.size() == 1 ? s.label : QStringLiteral("y");
        shared = m.captured(1);
    }
    // A graph without series gets "y".
    return series.size() == 1 ? series[0].label : shared.isEmpty() ? QStringLiteral("y") : QLatin1Char('(') + shared + QLatin1Char(')');
}

QString TXYGraph::XAxisTitle() const
{
    if (!xText.isEmpty())
        return xText;
    // Without x text the title is "x", unless y1 text is set.
    return y1Text.isEmpty() ? QStringLiteral("x") : QStringLiteral("Value (units in the legend)");
}

TXYGraph ReadXYSet(const QString& path, const QString& dataFolder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXYSetError(QStringLiteral("cannot read command file %1").arg(path));
    // The command file is decoded as UTF-8.
    return ParseXYSet(QString::fromUtf8(file.readAll()), dataFolder);
}

TXYGraph ParseXYSet(const QString& text, const QString& dataFolder)
{
    TXYGraph graph;
    std::vector<std::unique_ptr<TDataLine>> dataLines;
    QStringList legend;
    // Line numbers count every line, blanks included, so messages point at the right line of the
    // file.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNumber = n + 1;
        const QString line = QString(lines[n]).remove(QLatin1Char('\r')).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = Words(line);
        // The line is trimmed and not empty, so Words always returns at least one word.
        const QString command = words[0];
        if (command.startsWith(QLatin1String("escape="))) {
            // The escape character follows '='; a bare "escape=" leaves a null QChar.
            graph.escape = command.size() > 7 ? command[7] : QChar();
        } else if (command == QLatin1String("open_graph")) {
            graph.openGraph = true;
        } else if (command == QLatin1String("no_legendbox")) {
            graph.legendBox = false;
        } else if (command == QLatin1String("legend_columns")) {
            // A missing, non-numeric or zero value becomes 1 column.
            graph.legendColumns = std::max(1, words.value(1).toInt());
        } else if (command == QLatin1String("x_axis") || command == QLatin1String("y1_axis")) {
            // A range from high to low, such as "y1_axis 0 -100", is kept as given and later
            // reported by Reversed().
            if (words.size() < 3)
                Fail(lineNumber, QStringLiteral("%1 needs a minimum and a maximum").arg(command));
            TXYAxis& axis = command == QLatin1String("x_axis") ? graph.xAxis : graph.y1Axis;
            axis.min = AxisValue(words[1], lineNumber);
            axis.max = AxisValue(words[2], lineNumber);
        } else if (command == QLatin1String("title_1")) {
            graph.title1 = RestOf(line, command);
        } else if (command == QLatin1String("title_2")) {
            graph.title2 = RestOf(line, command);
        } else if (command == QLatin1String("x_text")) {
            graph.xText = RestOf(line, command);
        } else if (command == QLatin1String("y1_text")) {
            graph.y1Text = RestOf(line, command);
        } else if (command == QLatin1String("legend")) {
            // Legend words pair with series by position; quoted labels may contain blanks.
            legend = words.mid(1);
        } else if (command == QLatin1String("data")) {
            // The file, the x and y expressions, then column/value pairs: "data run.out 1 0.001*$3
            // 2 'H2O'" keeps rows whose column 2 is H2O. An odd trailing word throws.
            if (words.size() < 4 || (words.size() - 4) % 2 != 0)
                Fail(lineNumber, QStringLiteral("data needs a file, two column expressions and pairs of filters"));
            auto l = std::make_unique<TDataLine>();
            l->seriesIndex = int(graph.series.size());
            l->x = ParseExpression(words[2], lineNumber);
            l->y = ParseExpression(words[3], lineNumber);
            l->widest = std::max(l->x.column, l->y.column);
            for (int i = 4; i < words.size(); i += 2) {
                bool ok = false;
                const int column = words[i].toInt(&ok);
                if (!ok || column < 1)
                    Fail(lineNumber, QStringLiteral("not a column: %1").arg(words[i]));
                l->filters << TFilter{column, words[i + 1].toUtf8()};
                l->widest = std::max(l->widest, column);
            }
            // Only a bare column 1 on x counts as a time axis, which SeriesCsv uses to merge
            // series by time.
            graph.series << TXYSeries{QString(), words[1], {}, l->x.bare && l->x.column == 1};
            dataLines.push_back(std::move(l));
        } else {
            graph.warnings << QStringLiteral("line %1: unknown command %2, skipped").arg(lineNumber).arg(command);
        }
    }
    // Series beyond the legend get "Series N"; extra legend words are ignored.
    for (int i = 0; i < graph.series.size(); ++i)
        graph.series[i].label = i < legend.size() ? legend[i] : QStringLiteral("Series %1").arg(i + 1);

    // Each data file is read once for all the series it holds.
    std::map<QString, std::vector<TDataLine*>> byFile;
    // Series that name the same file share one scan.
    for (const auto& l : dataLines)
        byFile[graph.series[l->seriesIndex].dataFile].push_back(l.get());
    // File names are relative to dataFolder. A file that cannot be opened throws, and the whole
    // graph is lost.
    for (auto& [name, lines] : byFile)
        ReadDataFile(QDir(dataFolder).filePath(name), lines, graph.series);
    return graph;
}

QByteArray SeriesCsv(const TXYGraph& graph)
{
    // A shared x column needs equal point counts and exactly equal x values at each index. A graph
    // without series takes a later branch.
    bool sameX = !graph.series.isEmpty();
    for (const TXYSeries& s : graph.series) {
        const QVector<QPointF>& first = graph.series[0].points;
        if (s.points.size() != first.size())
            sameX = false;
        for (int i = 0; sameX && i < s.points.size(); ++i)
            sameX = s.points[i].x() == first[i].x();
    }
    // Every number is written with GeneralFloat.
    auto number = [](double v) { return GeneralFloat(v); };
    QStringList rows;
    if (sameX) {
        QStringList header{CsvField(graph.XAxisTitle())};
        for (const TXYSeries& s : graph.series)
            header << CsvField(s.label);
        rows << header.join(QLatin1Char(','));
        // The x values come from the first series, which the check above proved equal for all.
        for (int i = 0; i < graph.series[0].points.size(); ++i) {
            QStringList row{number(graph.series[0].points[i].x())};
            for (const TXYSeries& s : graph.series)
                row << number(s.points[i].y());
            rows << row.join(QLatin1Char(','));
        }
    } else if (std::all_of(graph.series.begin(), graph.series.end(), [](const TXYSeries& s) { return s.timeAxis; })) {
        // Runs compared over time may differ in their output interval or period.
        std::map<double, QStringList> byTime;
        // Rows are keyed by exact x and sorted. If series A has times 0, 1 and 2 and B has 0 and
        // 2, the row for time 1 leaves B's cell empty. A repeated x within one series keeps its
        // last y.
        for (int c = 0; c < graph.series.size(); ++c)
            for (const QPointF& p : graph.series[c].points) {
                QStringList& row = byTime[p.x()];
                if (row.isEmpty())
                    row = QStringList(graph.series.size(), QString());
                row[c] = number(p.y());
            }
        QStringList header{CsvField(graph.XAxisTitle())};
        for (const TXYSeries& s : graph.series)
            header << CsvField(s.label);
        rows << header.join(QLatin1Char(','));
        for (const auto& [x, cells] : byTime)
            rows << number(x) + QLatin1Char(',') + cells.join(QLatin1Char(','));
    } else {
        // Without a shared or time x, each point becomes its own row, named by its series label.
        rows << QStringLiteral("series,%1,%2").arg(CsvField(graph.XAxisTitle()), CsvField(graph.YAxisTitle()));
        for (const TXYSeries& s : graph.series)
            for (const QPointF& p : s.points)
                rows << CsvField(s.label) + QLatin1Char(',') + number(p.x()) + QLatin1Char(',') + number(p.y());
    }
    // Rows end in CR LF, the last one included, and the text is encoded as UTF-8.
    return (rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString WithoutSingleQuotes(const QString& text)
{
    // Strips one pair of quotes only when both ends have one; a lone "'" is returned unchanged.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return text.mid(1, text.size() - 2);
    return text;
}
