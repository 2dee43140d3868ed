/*
 * Imports a dated series of groundwater levels or lower-boundary pressure heads for one location
 * from a text file. ImportSeries drives it: it confirms with the user by showing
 * SeriesExplanation, asks for the file, parses all of it with ReadSeriesFile, refuses a locked
 * boundary row, and only then calls ReplaceSeries, which deletes and reinserts the location's rows
 * in one transaction. The two kinds differ only in their kSeries entry, which Def picks. An open
 * series dataset is closed around the write and reopened afterwards, and termination requests are
 * honoured while parsing and while writing.
 */
#include "imports/SeriesImport.h"

#include "Errors.h"
#include "Format.h"
#include "LineFields.h"
#include "TerminationSignals.h"
#include "database/ScenarioDatabase.h"
#include "database/TDataset.h"
#include "database/TransactionScope.h"
#include "datamodule/TdmVelda.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// Passed to every termination check here; in ReplaceSeries each of those checks comes before the
// commit.
const QString kNothingImported = QStringLiteral("nothing was imported; the stored series is unchanged.");

// What differs between the two series.
struct TSeriesDef {
    TSeriesKind kind;
    const char* table;       // the series
    const char* valueColumn;
    const char* parentTable; // its boundary row per location
    // Each lineN text is line N, counted from one, of SeriesExplanation; the lines between them
    // are shared by both kinds.
    const char* line2;       // explanation lines that name the quantity
    const char* line6;
    const char* line8;
    const char* line10;
    const char* line12;
    const char* line14;
};

const TSeriesDef kSeries[] = {
    {TSeriesKind::GroundwaterLevels, "LOCATIONLBOGROUNDWATERTS", "GRWLEV", "LOCATIONLBOGROUNDWATERS",
     "Importing Groundwater data will erase any existing groundwater data for the",
     "1) the day number within the month of the groundwater level,",
     "3) the month number within the year of the groundwater level,", "5) the year of the groundwater level,",
     "7) the groundwater level in cm (below soil surface is negative).",
     "A groundwater level of 1 m below the soil surface on the 5th of February 2002"},
    {TSeriesKind::PressureHeads, "LOCATIONLBODIRICHLETTS", "MVALUE", "LOCATIONLBODIRICHLETS",
     "Importing Pressure head at the lower boundary data will erase any existing pressure head data for the",
     "1) the day number within the month of the pressure head value,",
     "3) the month number within the year of the pressure head value,", "5) the year of the pressure head value,",
     "7) the pressure head value at the lower boundary in cm.", "A pressure head of -100 cm on the 5th of February 2002"},
};

const TSeriesDef& Def(TSeriesKind kind)
{
    for (const TSeriesDef& def : kSeries)
        if (def.kind == kind)
            return def;
    // Reached only for a kind with no entry in kSeries.
    throw EAssertion(QStringLiteral("Unknown time series"));
}

int IntegerField(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {InputForMessage(text)}));
    return value;
}

// The C form only: "." as decimal separator, an optional exponent.
double RealField(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid floating point value"), {InputForMessage(text)}));
    return value;
}

bool IsHeaderLine(const QStringList& fields)
{
    // Only the first field is tested, so "*" alone and "*comment" both count as header lines.
    return !fields.isEmpty() && fields.first().startsWith(QLatin1Char('*'));
}

} // namespace

QString SeriesExplanation(TSeriesKind kind, const QString& locationCode)
{
    const TSeriesDef& def = Def(kind);
    const QStringList lines = {
        QStringLiteral("Important:"),
        QString::fromUtf8(def.line2),
        QStringLiteral("selected location: ") + locationCode,
        QStringLiteral(" "),
        QStringLiteral("Also make sure each line of the input file contains: "),
        QString::fromUtf8(def.line6),
        QStringLiteral("2) one or more space characters,"),
        QString::fromUtf8(def.line8),
        QStringLiteral("4) one or more space characters,"),
        QString::fromUtf8(def.line10),
        QStringLiteral("6) one or more space characters,"),
        QString::fromUtf8(def.line12),
        QStringLiteral(" "),
        QString::fromUtf8(def.line14),
        QStringLiteral("would be given like:"),
        QStringLiteral("5    2    2002    -100"),
        QStringLiteral("in the input file."),
        QStringLiteral(" "),
        QStringLiteral("Don't use tabs or commas, and remove all empty lines from the file."),
        QStringLiteral(" "),
        QStringLiteral("Do you want to proceed importing data ?"),
    };
    // The lines are joined with a bare CR, not CR LF.
    return lines.join(QLatin1Char('\r'));
}

std::vector<TSeriesPoint> ReadSeriesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(Format(QStringLiteral("Cannot open file \"%s\". %s"), {path, file.errorString()}));
    std::vector<TSeriesPoint> points;
    bool inHeader = true;
    TLineFields fields;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // The pre-increment also gives the 1-based line number used in messages; the stop check
        // runs on every 1024th line to keep its cost low on large files.
        if (++lineNumber % 1024 == 0)
            TTerminationSignals::StopIfRequested(kNothingImported);
        QByteArray raw = file.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        fields.Split(line);
        // Header lines are skipped only until the first other line; an empty line ends the header
        // too, and a '*' line after that is parsed as data and fails the integer check.
        if (inHeader && IsHeaderLine(fields.Fields()))
            continue;
        inHeader = false;
        // A NUL would end a field early and leave the rest of the line unread, and no
        // other control character belongs in a line of numbers either.
        if (HasControlCharacter(line))
            throw EConvertError(Format(QStringLiteral("Line %d holds a control character: \"%s\""),
                                       {lineNumber, InputForMessage(line)}));
        const int day = IntegerField(fields.Field(1));
        const int month = IntegerField(fields.Field(2));
        const int year = IntegerField(fields.Field(3));
        const double value = RealField(fields.Field(4));
        // QDate rejects impossible dates such as day 30 of month 2.
        const QDate date(year, month, day);
        if (!date.isValid())
            throw EConvertError(QStringLiteral("Invalid argument to date encode"));
        points.push_back({date, value});
    }
    // A file of only header lines, or an empty file, fails here before the database is touched.
    if (points.empty())
        throw EKaldaError(Format(QStringLiteral("The file \"%s\" holds no data lines; nothing was imported."), {path}));
    return points;
}

int ReplaceSeries(const QSqlDatabase& db, TSeriesKind kind, const QString& locationCode,
                  const std::vector<TSeriesPoint>& points)
{
    const TSeriesDef& def = Def(kind);
    const QString table = QString::fromLatin1(def.table);
    // The delete and every insert share this transaction, which is committed only at the end; any
    // exception or stop request is raised before Commit.
    TransactionScope transaction(db);
    ExecSQL(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" where LocationCode=") +
                    QuotedSQL(locationCode));
    // Rows go in through one block of inserts prepared once and run once per
    // kBlockRows rows; the dates and numbers travel as parameters, never as text in
    // the statement. (The block's variables are written :"Dn": the driver would take
    // a plain :Dn for a named parameter.)
    constexpr std::size_t kBlockRows = 256;
    const QString insertHead = QStringLiteral("  INSERT INTO ") + table + QStringLiteral(" (LOCATIONCODE, MDATE, ") +
                               QString::fromLatin1(def.valueColumn) + QStringLiteral(") VALUES (") +
                               QuotedSQL(locationCode) + QStringLiteral(", ");
    // For rows = 2 the block declares D0, V0, D1, V1 and runs two INSERT statements, one per row.
    auto prepareBlock = [&](QSqlQuery& query, std::size_t rows) {
        QStringList parameters;
        QString body;
        for (std::size_t i = 0; i < rows; ++i) {
            const QString n = QString::number(i);
            parameters << QStringLiteral("D") + n + QStringLiteral(" DATE = ?")
                       << QStringLiteral("V") + n + QStringLiteral(" DOUBLE PRECISION = ?");
            body += insertHead + QStringLiteral(":\"D") + n + QStringLiteral("\", :\"V") + n + QStringLiteral("\");\n");
        }
        if (!query.prepare(QStringLiteral("EXECUTE BLOCK (") + parameters.join(QStringLiteral(", ")) +
                           QStringLiteral(") AS\nBEGIN\n") + body + QStringLiteral("END")))
            ThrowQueryError(query);
    };
    auto run = [](QSqlQuery& query, const TSeriesPoint* first, std::size_t rows) {
        for (std::size_t i = 0; i < rows; ++i) {
            // Positional binding follows the order of the declared parameters: row i's date goes
            // to 2i and its value to 2i+1, matching Di and Vi.
            query.bindValue(int(2 * i), first[i].date);
            query.bindValue(int(2 * i + 1), first[i].value);
        }
        if (!query.exec())
            ThrowQueryError(query);
    };
    // Example: 600 points give 2 full blocks of 256 through one prepared statement, then a rest of
    // 88 that needs its own prepare of that size.
    const std::size_t fullBlocks = points.size() / kBlockRows;
    const std::size_t rest = points.size() % kBlockRows;
    QSqlQuery insert(db);
    if (fullBlocks > 0) {
        prepareBlock(insert, kBlockRows);
        for (std::size_t block = 0; block < fullBlocks; ++block) {
            // The stop check runs before each full block; the final partial block is covered by
            // the check just before Commit.
            TTerminationSignals::StopIfRequested(kNothingImported);
            run(insert, points.data() + block * kBlockRows, kBlockRows);
        }
    }
    if (rest > 0) {
        prepareBlock(insert, rest);
        run(insert, points.data() + fullBlocks * kBlockRows, rest);
    }
    insert.finish();
    TTerminationSignals::StopIfRequested(kNothingImported);
    transaction.Commit();
    // The count is the number of points parsed, one inserted row each.
    return int(points.size());
}

bool ImportSeries(TdmVelda& dm, TSeriesKind kind, const QString& locationCode)
{
    IUserInterface& ui = dm.UI();
    const TSeriesDef& def = Def(kind);
    if (ui.Message(TMsgKind::Confirmation, SeriesExplanation(kind, locationCode), TButtons::YesNo) != TAnswer::Yes)
        return false;
    const QString path = ui.OpenFileName(QStringLiteral("Import groundwater level data"), QDir::homePath(),
                                         QStringLiteral("Text files (*.txt *.TXT);;All files (*)"));
    if (path.isEmpty())
        return false;
    TBusyCursor busy(ui);
    // The whole file is parsed before the lock check and the write, so a bad line leaves the
    // database untouched.
    const std::vector<TSeriesPoint> points = ReadSeriesFile(path);

    // The series belongs to the location's boundary row; a predefined one is not changed.
    const QString parentTable = QString::fromLatin1(def.parentTable);
    const QVariant locked = SingleValue(dm.Database(), QStringLiteral("SELECT LOCKED FROM ") + parentTable +
                                                           QStringLiteral(" WHERE LOCATIONCODE=") +
                                                           QuotedSQL(locationCode));
    if (IsYes(locked.toString()))
        throw EKaldaError(QStringLiteral("Record is locked because it is a predefined record"));

    // Only a series somebody shows is read back: a hundred thousand rows nobody
    // looks at would cost more than the import itself.
    TDataset* series = dm.FindTable(QString::fromLatin1(def.table));
    // A table object that exists but is closed is not touched and stays closed afterwards.
    if (series && !series->Active())
        series = nullptr;
    if (series)
        series->Close();
    int imported = 0;
    try {
        imported = ReplaceSeries(dm.Database(), kind, locationCode, points);
    } catch (...) {
        // On failure the dataset is reopened before the exception passes on, so the window showing
        // it does not stay closed.
        if (series)
            series->Open();
        throw;
    }
    // The boundary row is a detail of its location: position the location first.
    if (TDataset* locations = dm.FindTable(QStringLiteral("LOCATIONS"))) {
        // Location first, then the boundary row, then the series: each is refreshed and positioned
        // after the row it belongs to, so the reopened series shows the rows just written.
        locations->OpenOrRefresh();
        locations->Locate(QStringLiteral("LOCATIONCODE"), locationCode, true);
    }
    if (TDataset* parent = dm.FindTable(parentTable)) {
        parent->OpenOrRefresh();
        parent->Locate(QStringLiteral("LOCATIONCODE"), locationCode, true);
    }
    if (series)
        series->Open();
    ui.ShowInformation(Format(QStringLiteral("Imported: %d record(s)"), {imported}));
    return true;
}

bool ImportGroundwaterLevels(TdmVelda& dm, const QString& locationCode)
{
    return ImportSeries(dm, TSeriesKind::GroundwaterLevels, locationCode);
}

bool ImportPressureHeads(TdmVelda& dm, const QString& locationCode)
{
    return ImportSeries(dm, TSeriesKind::PressureHeads, locationCode);
}
