/*
 * Reads the dated series files an input names: weather lines split here, dated tables through the
 * engine input parser, and "dd mm [yyyy] value" day rows. Each reader takes bytes that
 * ReadFileBytes or the caller already loaded, plus a file name used only in messages. A bad line
 * adds one message to the caller's error list and the reader moves on, so one call reports every
 * problem. The rows that passed are still returned.
 */
#include "SideFiles.h"

#include "EngineInput.h"
#include "Format.h"

#include <QFile>

// Returns nullopt only when opening fails; an empty but readable file gives an empty array, which
// the readers then report as holding no data.
std::optional<QByteArray> ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

TWeatherSeries ReadWeatherFile(const QByteArray& content, const QString& fileName, QStringList& errors)
{
    TWeatherSeries series;
    const std::vector<QByteArray> lines = SplitInputLines(content);
    for (int index = 0; index < int(lines.size()); ++index) {
        const QString line = QString::fromUtf8(lines[index]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        auto bad = [&](const QString& why) {
            errors << Format("line %d of weather file %s: %s", {index + 1, fileName, why});
        };
        QString rest = line;
        QString station;
        // A quoted station code may hold blanks. The search for the closing quote starts at 1 so
        // it does not find the opening one again: "'DE BILT' 1 1 2020 ..." gives station "DE BILT"
        // and leaves the rest after the second quote.
        if (rest.startsWith(QLatin1Char('\''))) {
            const int close = rest.indexOf(QLatin1Char('\''), 1);
            if (close < 0) {
                bad(QStringLiteral("station code without closing quote"));
                continue;
            }
            station = rest.mid(1, close - 1);
            rest = rest.mid(close + 1);
        } else {
            // The line is trimmed, so it starts with the station word, and dropping that many
            // characters leaves only the values.
            const QStringList words = InputWords(rest);
            station = words.value(0);
            rest = rest.mid(station.size());
        }
        const QStringList words = InputWords(rest);
        // Day, month and year, then the seven TWeatherDay fields in declaration order, so v[3] to
        // v[9] map to Radiation through ETref.
        if (words.size() != 10) {
            bad(Format("expected a station and 10 values, found %d values", {int(words.size())}));
            continue;
        }
        double v[10];
        bool ok = true;
        for (int i = 0; i < 10; ++i) {
            const std::optional<double> value = ParseReal(words.at(i));
            if (!value) {
                bad(Format("'%s' is not a number", {words.at(i)}));
                ok = false;
                break;
            }
            v[i] = *value;
        }
        if (!ok)
            continue;
        // QDate takes year, month, day, which is why the indices run backwards.
        const QDate date{int(v[2]), int(v[1]), int(v[0])};
        // The int comparisons reject fractional date numbers: "1.5 1 2020" builds 1 Jan 2020, but
        // 1.5 != 1, so the line fails.
        if (!date.isValid() || v[0] != int(v[0]) || v[1] != int(v[1]) || v[2] != int(v[2])) {
            bad(QStringLiteral("invalid date"));
            continue;
        }
        if (v[8] < 0 || v[9] < 0) {
            bad(QStringLiteral("negative rain or reference evapotranspiration"));
            continue;
        }
        // The station is taken from the first accepted line; codes on later lines are not compared
        // with it.
        if (series.Station.isEmpty())
            series.Station = station;
        // On a duplicate date the first line's values are kept and every later one is reported.
        if (series.Days.count(date)) {
            bad(Format("second line for %s", {DateText(date)}));
            continue;
        }
        series.Days[date] = TWeatherDay{v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    }
    // Any message already in the list suppresses this one, including messages added before the
    // call. A file whose lines were all bad therefore reports only those lines.
    if (series.Days.empty() && errors.isEmpty())
        errors << Format("weather file %s holds no data lines", {fileName});
    return series;
}

std::map<QDate, double> ReadDatedTable(const QByteArray& content, const QString& fileName,
                                       const QStringList& tableNames, QString& foundName, QStringList& errors)
{
    // The general input parser finds the tables, so skipping comments and detecting end_table is
    // left to it.
    TEngineInput file;
    file.Parse(content, {});
    const TInputTable* table = nullptr;
    // Names are tried in the given order and the first table present wins; for example, GrwLev is
    // used even when an h table also exists.
    for (const QString& name : tableNames)
        if ((table = file.Table(name)))
            break;
    std::map<QDate, double> series;
    if (!table) {
        errors << Format("file %s holds no table %s", {fileName, tableNames.join(QStringLiteral(" or "))});
        return series;
    }
    foundName = table->Name;
    for (const TInputTableRow& row : table->Rows) {
        const std::optional<QDate> date = ParseEngineDate(row.Words.value(0));
        // A first word that starts with a digit is meant as a date, so "1-Jan-2020" or
        // "32-Jan-2020" is reported, while a heading word such as "Date" is skipped quietly.
        if (!date) {
            // heading lines of the table carry no date
            if (!row.Words.value(0).isEmpty() && row.Words.value(0).at(0).isDigit())
                errors << Format("line %d of %s: '%s' is not a date dd-Mon-yyyy", {row.Line, fileName, row.Words.value(0)});
            continue;
        }
        const std::optional<double> value = ParseReal(row.Words.value(1));
        if (!value) {
            errors << Format("line %d of %s: '%s' is not a number", {row.Line, fileName, row.Words.value(1)});
            continue;
        }
        if (series.count(*date)) {
            errors << Format("line %d of %s: second row for %s", {row.Line, fileName, DateText(*date)});
            continue;
        }
        series[*date] = *value;
    }
    // An unclosed table still returns the rows read so far, together with this error.
    if (!table->Closed)
        errors << Format("file %s: table %s has no end_table line", {fileName, table->Name});
    return series;
}

std::vector<TDayRow> ReadDayRows(const QByteArray& content, const QString& fileName, bool withYear, int values,
                                 QStringList& errors)
{
    std::vector<TDayRow> rows;
    // Remembering the count lets the final "no data lines" check look only at this call's
    // messages, unlike the weather reader.
    const qsizetype errorsBefore = errors.size();
    const std::vector<QByteArray> lines = SplitInputLines(content);
    const int dateWords = withYear ? 3 : 2;
    for (int index = 0; index < int(lines.size()); ++index) {
        const QString line = QString::fromUtf8(lines[index]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        const QStringList words = InputWords(line);
        std::vector<double> numbers;
        for (const QString& word : words)
            if (const std::optional<double> v = ParseReal(word))
                numbers.push_back(*v);
        // Every word must be a number, so one text word rejects the line. With withYear and values
        // 1, "1 5 2020 3.2" passes, while "1 5 2020" fails.
        if (numbers.size() != size_t(words.size()) || int(numbers.size()) < dateWords + values) {
            errors << Format("line %d of %s: expected %d date numbers and %d values", {index + 1, fileName, dateWords, values});
            continue;
        }
        TDayRow row;
        // Date numbers are truncated, not checked for fractions, so "1.7 5" reads as day 1.
        row.Day = int(numbers[0]);
        row.Month = int(numbers[1]);
        row.Year = withYear ? int(numbers[2]) : 0;
        // Without a year the date is checked in 2000, a leap year, so "29 2" is accepted.
        if (!QDate(withYear ? row.Year : 2000, row.Month, row.Day).isValid()) {
            errors << Format("line %d of %s: invalid date", {index + 1, fileName});
            continue;
        }
        // All numbers after the date are kept, so a row may carry more than `values` numbers.
        row.Values.assign(numbers.begin() + dateWords, numbers.end());
        rows.push_back(row);
    }
    if (rows.empty() && errors.size() == errorsBefore)
        errors << Format("file %s holds no data lines", {fileName});
    return rows;
}
