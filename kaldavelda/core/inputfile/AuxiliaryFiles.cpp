/*
 * Writes the files the engine reads next to the input file: the station's weather file, the
 * scheme's irrigation file and the run's lower-boundary file. The weather file has its own
 * prepared query read through TFirebirdRows, collected into memory, sorted by date when needed and
 * written as fixed-width byte lines. The irrigation and boundary files use
 * TInputContext::OpenList, so a failed query shows the error box, marks the input incomplete and
 * still leaves the table's opening and closing lines. Each file goes through a TEngineTextFile
 * whose lines reach the target only when Close flushes and commits.
 */
#include "inputfile/AuxiliaryFiles.h"

#include "Errors.h"
#include "database/FirebirdRows.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "inputfile/SectionHelpers.h"

#include <QByteArray>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Resolves a column's index once per query, so the row loop can read by index instead of looking
// the name up for each value.
int Column(const QSqlQuery& query, const char* name)
{
    const int index = query.record().indexOf(QLatin1String(name));
    Check(index >= 0, QStringLiteral("Column %1 is not in the query").arg(QLatin1String(name)));
    return index;
}

// Right-aligned column of the weather file. A value as wide as its column or
// wider gets its blank in front, not behind: behind it would run into the
// value before it and the engine would read the two as one number.
void AppendColumn(QByteArray& line, const char* text, int size, int width)
{
    // Width 7 with "12.5" gives three blanks then the text. Width 7 with "1234567" gives one blank
    // then all seven characters, so that line is one wider and every later column shifts right by
    // one.
    if (size < width)
        line.append(width - size, ' ');
    else
        line.append(' ');
    line.append(text, size);
}

void AppendNumber(QByteArray& line, double value, int width)
{
    // RealFieldRight's text, written straight into the line: the weather file holds
    // tens of thousands of values, and a QString for each dominated its writing.
    char text[kGeneralFloatBuffer];
    // GeneralFloatChars fills the buffer and returns how many characters it used; only that many
    // are appended.
    AppendColumn(line, text, GeneralFloatChars(value, 15, 4, text), width);
}

void AppendInteger(QByteArray& line, int value, int width)
{
    char text[16];
    // Sixteen bytes hold any int (at most eleven characters with the sign), so the error code of
    // to_chars is not looked at. It writes no terminator, so the length is the end pointer minus
    // the start.
    const auto result = std::to_chars(text, text + sizeof text, value);
    AppendColumn(line, text, int(result.ptr - text), width);
}

} // namespace

// The whole result is read and checked before the first data line is written. A null in any column
// raises before the file gets a single data line.
void WriteWeatherFile(const QSqlDatabase& db, const QString& directory, const QString& stationCode,
                      const QDateTime& stamp)
{
    // A code that is not a plain file name raises EInOutError here, before any query runs.
    const QString path = QDir(directory).filePath(CheckedFileStem(stationCode) + QStringLiteral(".met"));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT MDATE, RDD, TMMN, TMMX, VP, WN, RAIN, ETREF\nFROM METEODATA\nWHERE METEOSTATIONCODE=:qName")))
        ThrowQueryError(query, QStringLiteral("Cannot read the weather of station \"%1\": ").arg(stationCode));
    query.bindValue(QStringLiteral(":qName"), stationCode);
    if (!query.exec())
        ThrowQueryError(query, QStringLiteral("Cannot read the weather of station \"%1\": ").arg(stationCode));

    // The quoted code, e.g. "'ABC'", padded to 13 characters. It names the station in the header
    // and starts every data line.
    const QString quoted = PadRight(QLatin1Char('\'') + stationCode + QLatin1Char('\''), 13);
    TEngineTextFile file(path);
    file.Lines({
        QString(74, QLatin1Char('*')),
        QStringLiteral("* Contents: Meteo data of ") + quoted + QStringLiteral(" weather station"),
        QStringLiteral("* ") + ShortDateText(stamp.date()) + QLatin1Char(' ') +
            stamp.time().toString(QStringLiteral("HH:mm:ss")),
        QString(75, QLatin1Char('*')),
        QStringLiteral("*   Station   DD MM YYYY     RAD   Tmin   Tmax    HUM   WIND   RAIN   ETref"),
        QStringLiteral("*             nr nr   nr   kJ/m2      C      C    kPa    m/s     mm      mm"),
    });
    // Both arrays follow the SELECT order. The names only label the error for a null value.
    // widths[0] is unused because the date is written as three integer columns of its own.
    static const char* const names[] = {"MDATE", "RDD", "TMMN", "TMMX", "VP", "WN", "RAIN", "ETREF"};
    static const int widths[] = {0, 9, 7, 7, 7, 7, 7, 8};
    struct TDay {
        QDate date;
        double values[7];
    };
    std::vector<TDay> days;
    try {
        using TKind = TFirebirdRows::TKind;
        // One kind per selected column, in SELECT order: the date, then the seven reals.
        TFirebirdRows rows(query, {TKind::Date, TKind::Real, TKind::Real, TKind::Real, TKind::Real, TKind::Real,
                                   TKind::Real, TKind::Real});
        while (rows.Next()) {
            // All eight columns are checked before the day is added, so a null never leaves a
            // half-filled TDay behind. The message names the column, e.g. "No real value for
            // column WN".
            for (int i = 0; i < 8; ++i)
                if (rows.IsNull(i))
                    ThrowNoValue(i == 0 ? "date" : "real", InColumn(QLatin1String(names[i])));
            TDay& day = days.emplace_back();
            day.date = rows.Date(0);
            for (int i = 0; i < 7; ++i)
                day.values[i] = rows.Real(i + 1);
        }
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot read the weather of station \"%1\": ").arg(stationCode) + e.Message(),
                             e.DatabaseText(), e.NativeCode());
    }
    // Sorted here rather than by the database: walking the key's index in date
    // order costs the engine more than the whole sort, and the rows mostly come
    // in date order anyway. A station has one row per date (primary key).
    auto earlier = [](const TDay& a, const TDay& b) { return a.date < b.date; };
    if (!std::is_sorted(days.begin(), days.end(), earlier))
        std::sort(days.begin(), days.end(), earlier);

    // Converted to UTF-8 once; each line starts as a copy of these bytes.
    const QByteArray station = quoted.toUtf8();
    QByteArray line;
    for (const TDay& day : days) {
        // 5 March 2021 gives "  5  3 2021": day and month right-aligned in three columns, the year
        // in five.
        int year = 0, month = 0, dayOfMonth = 0;
        day.date.getDate(&year, &month, &dayOfMonth);
        line = station;
        AppendInteger(line, dayOfMonth, 3);
        AppendInteger(line, month, 3);
        AppendInteger(line, year, 5);
        for (int i = 0; i < 7; ++i)
            AppendNumber(line, day.values[i], widths[i + 1]);
        // The byte overload, so no line goes through a QString.
        file.Line(line);
    }
    file.Close();
}

// The comparison ignores ASCII case, so "sprinkler_auto" gives false. Every type other than these
// four gets a file.
bool NeedsIrrigationFile(const QString& irrigationType)
{
    const QString upper = UpperAscii(irrigationType);
    return upper != QLatin1String("NO") && upper != QLatin1String("SPRINKLER_AUTO") &&
           upper != QLatin1String("SURFACE_AUTO") && upper != QLatin1String("SPRINKLER_WEEKLY");
}

// An exact, case-sensitive match, unlike NeedsIrrigationFile.
bool NeedsLowerBoundaryFile(const QString& lboNameCode)
{
    return lboNameCode == QLatin1String("GrwLev") || lboNameCode == QLatin1String("Dirichlet");
}

// The date field is 15 wide and the amount is written as its stored text. When the query fails,
// the file still holds the header and "end_table", and the context is already marked incomplete.
void WriteIrrigationFile(TInputContext& context, const QString& schemeCode)
{
    const QString path = QDir(context.Directory()).filePath(CheckedFileStem(schemeCode) + QStringLiteral(".irr"));
    TEngineTextFile file(path);
    file.Line(QStringLiteral("table IrrTab (mm)"));
    QSqlQuery query;
    if (context.OpenList(query, {QStringLiteral("SELECT Irrigations.MDate, Irrigations.Amount"),
                                 QStringLiteral("FROM IrrigationSchemes INNER JOIN Irrigations ON "
                                                "IrrigationSchemes.IrrigationSchemeCode = "
                                                "Irrigations.IrrigationSchemeCode"),
                                 QStringLiteral("WHERE Irrigations.IrrigationSchemeCode=") + QuotedSQL(schemeCode),
                                 QStringLiteral("ORDER BY Irrigations.MDate")})) {
        // OpenList has already moved to the first row. An empty result is never valid, so the loop
        // writes nothing.
        for (; query.isValid(); query.next())
            file.Line(DateField(RowDate(query, QStringLiteral("MDATE")), 15) + QLatin1Char(' ') +
                      RowText(query, QStringLiteral("AMOUNT")));
    }
    file.Line(QStringLiteral("end_table"));
    file.Close();
}

namespace {

// Dates come out ascending, which the binary search in GroundwaterLevelAt needs. A location
// without a LocationLboGroundWaters row yields no rows.
QStringList GroundwaterSeriesQuery(const QString& locationCode)
{
    return {QStringLiteral("SELECT LocationLboGroundWaterTS.MDate, LocationLboGroundWaterTS.GrwLev"),
            QStringLiteral("FROM Locations,LocationLboGroundWaters,LocationLboGroundWaterTS"),
            QStringLiteral("WHERE Locations.LocationCode=") + QuotedSQL(locationCode) + QStringLiteral(" AND"),
            QStringLiteral("  Locations.LocationCode = LocationLboGroundWaters.LocationCode AND"),
            QStringLiteral("  LocationLboGroundWaters.LocationCode = LocationLboGroundWaterTS.LocationCode"),
            QStringLiteral("ORDER BY LocationLboGroundWaterTS.MDate")};
}

} // namespace

// nullopt means OpenList already showed the box and marked the file incomplete. A location without
// entries gives an empty series instead.
std::optional<TGroundwaterSeries> ReadGroundwaterSeries(TInputContext& context, const QString& locationCode)
{
    QSqlQuery query;
    if (!context.OpenList(query, GroundwaterSeriesQuery(locationCode)))
        return std::nullopt;
    TGroundwaterSeries series;
    const int date = Column(query, "MDATE");
    const int level = Column(query, "GRWLEV");
    // A null date or level raises EConvertError naming the column; the lambdas build that text
    // only when a value fails.
    for (; query.isValid(); query.next())
        series.push_back({ToDate(query.value(date), [] { return InColumn(QStringLiteral("MDATE")); }),
                          ToReal(query.value(level), [] { return InColumn(QStringLiteral("GRWLEV")); })});
    return series;
}

// Expects the series in ascending date order. Entries on 1 Jan at -100 and 11 Jan at -80, asked
// for 6 Jan: next is 11 Jan, before is 1 Jan, and the result is -100 + 5 * 20 / 10 = -90.
double GroundwaterLevelAt(const TGroundwaterSeries& series, const QDate& date)
{
    // The first entry on or after the date, and the last one on or before it.
    const auto next = std::lower_bound(series.begin(), series.end(), date,
                                       [](const TGroundwaterEntry& entry, const QDate& d) { return entry.date < d; });
    const TGroundwaterEntry* after = next != series.end() ? &*next : nullptr;
    // An exact match serves as both sides. This avoids a division by a zero day span.
    const TGroundwaterEntry* before = after && after->date == date ? after
                                      : next != series.begin()     ? &*(next - 1)
                                                                   : nullptr;
    if (before && after) {
        if (before->date == after->date)
            return before->level;
        return before->level +
               double(before->date.daysTo(date)) * (after->level - before->level) / double(before->date.daysTo(after->date));
    }
    // A date after the last entry gives the last level; a date before the first entry gives the
    // first level.
    if (before)
        return before->level;
    if (after)
        return after->level;
    return -99.0;
}

// A failed query and an empty series both end in -99.0.
double GroundwaterLevelAt(TInputContext& context, const QString& locationCode, const QDate& date)
{
    return GroundwaterLevelAt(ReadGroundwaterSeries(context, locationCode).value_or(TGroundwaterSeries()), date);
}

void WriteLowerBoundaryFile(TInputContext& context, int runId, const QString& locationCode,
                            const QString& lboNameCode, const TGroundwaterSeries* givenSeries)
{
    // Named after the run number rather than a code, so no file-stem check is made.
    const QString path = QDir(context.Directory()).filePath(QString::number(runId) + QStringLiteral(".bot"));
    const QString code = QuotedSQL(locationCode);
    auto row = [](const QDate& date, double value) { return PadRight(DateText(date), 8) + RealField(value, 10); };

    TEngineTextFile file(path);
    QSqlQuery query;
    if (lboNameCode == QLatin1String("GrwLev")) {
        // LookupDate raises EConvertError when the run has no row or no date.
        const QDate start = context.LookupDate(QStringLiteral("Runs"), QStringLiteral("RunID"), runId,
                                               QStringLiteral("TimStart"));
        const QDate end =
            context.LookupDate(QStringLiteral("Runs"), QStringLiteral("RunID"), runId, QStringLiteral("TimEnd"));
        // A failed read gives an empty series. The table then holds only the start and end rows,
        // both -99.0.
        const TGroundwaterSeries series =
            givenSeries ? *givenSeries : ReadGroundwaterSeries(context, locationCode).value_or(TGroundwaterSeries());
        file.Line(QStringLiteral("table GrwLev (cm)"));
        // The start and end rows are interpolated, and entries strictly between them are copied.
        // For a start of 1 Apr with entries 15 Mar at -50 and 10 Apr at -70, the first row is -50
        // + 17 * (-20) / 26, about -63.08. Entries dated exactly on the start or end are not
        // repeated.
        file.Line(row(start, GroundwaterLevelAt(series, start)));
        for (const TGroundwaterEntry& entry : series)
            if (entry.date > start && entry.date < end)
                file.Line(row(entry.date, entry.level));
        file.Line(row(end, GroundwaterLevelAt(series, end)));
        file.Line(QStringLiteral("end_table"));
    } else {
        file.Line(QStringLiteral("table h (cm)"));
        if (context.OpenList(query, {QStringLiteral("SELECT LocationLboDirichletTS.MDate, LocationLboDirichletTS.MValue"),
                                     QStringLiteral("FROM Locations INNER JOIN LocationLboDirichletTS ON "
                                                    "Locations.LocationCode = LocationLboDirichletTS.LocationCode"),
                                     QStringLiteral("WHERE (((Locations.LocationCode)=") + code + QStringLiteral("))"),
                                     QStringLiteral("ORDER BY LocationLboDirichletTS.MDate")})) {
            for (; query.isValid(); query.next())
                file.Line(row(RowDate(query, QStringLiteral("MDATE")), RowReal(query, QStringLiteral("MVALUE"))));
        }
        file.Line(QStringLiteral("end_table"));
    }
    file.Close();
}
