// How long writing the engine input of one run takes: the input file with its
// weather, irrigation and lower-boundary files, for demonstration run 1 (a
// station with 21 years of daily weather, a 20-year simulation period and a
// groundwater series). As a yardstick, the same rows read with plain SELECTs and
// the same bytes written without any formatting.
//
// Run: bench-bin/inputfile_bench   (goal: median under 40 ms and under three
// times the yardstick; both medians and their ratio are printed at the end)
#include "inputfile/AuxiliaryFiles.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "Sleeper.h"
#include "inputfile/TInputFile.h"
#include "UserInterface.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// The run whose files are written; the plain queries select by it too.
constexpr int kRunId = 1;

// Messages go nowhere: a box in the middle of a measurement would be a failure
// anyway, and it shows up as an exception.
class TSilentUserInterface : public TConsoleUserInterface {
public:
    // Any message ends the write with EKaldaError, which main catches and reports.
    TAnswer Message(TMsgKind, const QString& text, TButtons) override
    {
        throw EKaldaError(QStringLiteral("unexpected message while writing: ") + text);
    }
};

struct TBenchSetup {
    QTemporaryDir folder;
    QSqlDatabase db;
    QString runDirectory;
    QString copyDirectory;
    TSilentUserInterface ui;
    // A fixed time, so every write sees the same Now(); the weather benchmark passes it on as
    // well.
    TFixedClock clock{QDateTime(QDate(2010, 12, 24), QTime(13, 45, 30))};
    QStringList plainQueries;
    // Filled once from the first write; it supplies the byte count and the bytes the yardstick
    // writes.
    std::map<QString, QByteArray> files; // name -> bytes the writer produced

    // The order matters: the database copy is opened before the first write, the first write
    // produces the reference files, and the plain queries then look up the run's codes in that
    // database.
    TBenchSetup()
    {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", KV_BENCH_FIREBIRD_LOCK);
        // KV_DATA_DIR, when set, replaces the built-in data folder.
        const QString data = qEnvironmentVariableIsEmpty("KV_DATA_DIR") ? QStringLiteral(KV_BENCH_DATA_DIR)
                                                                         : qEnvironmentVariable("KV_DATA_DIR");
        const QString database = folder.filePath(QStringLiteral("bench.fdb"));
        // The template is copied into the fresh temporary folder, so the benchmark writes only to
        // the copy; a failed copy throws.
        if (!QFile::copy(QDir(data).filePath(QStringLiteral("scenario_template.fdb")), database))
            throw EInOutError(QStringLiteral("Cannot copy the demonstration database from ") + data);
        // Gives the owner read and write access to the copy, whatever mode the template had.
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        db = OpenScenarioDatabase(database, QStringLiteral("SYSDBA"), QString(), QStringLiteral("bench"));
        runDirectory = folder.filePath(QStringLiteral("run"));
        copyDirectory = folder.filePath(QStringLiteral("copy"));
        QDir().mkpath(runDirectory);
        QDir().mkpath(copyDirectory);

        // The first write also exercises the writer before any timing starts.
        WriteOnce();
        // Captures every file in the run folder by name: the input file and its side files.
        for (const QString& name : QDir(runDirectory).entryList(QDir::Files)) {
            QFile file(QDir(runDirectory).filePath(name));
            file.open(QIODevice::ReadOnly);
            files[name] = file.readAll();
        }
        plainQueries = PlainQueries();
    }

    void WriteOnce()
    {
        // Creates a new writer on each call, writing to the run's own file name in the run folder,
        // so each call overwrites the same files.
        TInputFile file(kRunId, QDir(runDirectory).filePath(TInputFile::FileNameFor(kRunId)), db, ui, clock);
        file.Write();
    }

    // Returns the first value of the query's result, as text.
    QString Single(const QString& sql) const { return SingleValue(db, sql).toString(); }

    // Every row the writer reads, fetched whole, one query per table.
    QStringList PlainQueries() const
    {
        // The run's codes are looked up first and quoted with QuotedSQL before being spliced into
        // the queries below.
        const QString run = QString::number(kRunId);
        const QString location = QuotedSQL(Single(QStringLiteral("SELECT LOCATIONCODE FROM RUNS WHERE RUNID=") + run));
        const QString profile =
            QuotedSQL(Single(QStringLiteral("SELECT SOILPROFILECODE FROM LOCATIONS WHERE LOCATIONCODE=") + location));
        const QString station =
            QuotedSQL(Single(QStringLiteral("SELECT METEOSTATIONCODE FROM LOCATIONS WHERE LOCATIONCODE=") + location));
        const QString calendar =
            QuotedSQL(Single(QStringLiteral("SELECT CULTIVATIONSEQUENCECODE FROM RUNS WHERE RUNID=") + run));
        const QString irrigation = QuotedSQL(Single(QStringLiteral("SELECT IRRIGATIONSCHEMECODE FROM RUNS WHERE RUNID=") + run));
        const QString applications =
            QuotedSQL(Single(QStringLiteral("SELECT APPLICATIONSCHEMECODE FROM RUNS WHERE RUNID=") + run));
        const QString tillage = QuotedSQL(Single(QStringLiteral("SELECT TILLAGESCHEMECODE FROM RUNS WHERE RUNID=") + run));
        const QString deposition =
            QuotedSQL(Single(QStringLiteral("SELECT DEPOSITIONSCHEMECODE FROM RUNS WHERE RUNID=") + run));
        return {
            QStringLiteral("SELECT * FROM RUNS WHERE RUNID=") + run,
            QStringLiteral("SELECT * FROM LOCATIONS WHERE LOCATIONCODE=") + location,
            QStringLiteral("SELECT * FROM SOILPROFILES WHERE SOILPROFILECODE=") + profile,
            QStringLiteral("SELECT * FROM SOILPROFILESXSOILBUILDINGBLOCKS x JOIN SOILBUILDINGBLOCKS b "
                           "ON b.SOILBUILDINGBLOCKCODE = x.SOILBUILDINGBLOCKCODE WHERE x.SOILPROFILECODE=") + profile,
            QStringLiteral("SELECT * FROM SOILTORTMILLQUIRK WHERE SOILPROFILECODE=") + profile,
            QStringLiteral("SELECT * FROM SOILTORTTROEH WHERE SOILPROFILECODE=") + profile,
            QStringLiteral("SELECT * FROM SOILTORTCURRIE WHERE SOILPROFILECODE=") + profile,
            QStringLiteral("SELECT * FROM METEOSTATIONS WHERE METEOSTATIONCODE=") + station,
            QStringLiteral("SELECT * FROM METEODATA WHERE METEOSTATIONCODE=") + station,
            QStringLiteral("SELECT * FROM IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE=") + irrigation,
            QStringLiteral("SELECT * FROM IRRIGATIONS WHERE IRRIGATIONSCHEMECODE=") + irrigation,
            QStringLiteral("SELECT * FROM LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE=") + location,
            QStringLiteral("SELECT * FROM LOCATIONLBODIRICHLETTS WHERE LOCATIONCODE=") + location,
            QStringLiteral("SELECT * FROM DRAINAGES WHERE LOCATIONCODE=") + location,
            QStringLiteral("SELECT * FROM SUBSTANCES"),
            QStringLiteral("SELECT * FROM SUBSTANCETRANSFORMATIONS"),
            QStringLiteral("SELECT * FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE=") + profile,
            QStringLiteral("SELECT * FROM APPLICATIONSABSOLUTE WHERE APPLICATIONSCHEMECODE=") + applications,
            QStringLiteral("SELECT * FROM APPLICATIONSRELATIVE WHERE APPLICATIONSCHEMECODE=") + applications,
            QStringLiteral("SELECT * FROM TILLAGES WHERE TILLAGESCHEMECODE=") + tillage,
            QStringLiteral("SELECT * FROM CNTSYSEQL WHERE RUNID=") + run,
            QStringLiteral("SELECT * FROM CNTSYSNEQ WHERE RUNID=") + run,
            QStringLiteral("SELECT * FROM DEPOSITIONS WHERE DEPOSITIONSCHEMECODE=") + deposition,
            QStringLiteral("SELECT * FROM CULTIVATIONSEQUENCES WHERE CULTIVATIONSEQUENCECODE=") + calendar,
            QStringLiteral("SELECT * FROM CULTIVATIONSEQUENCEXCROPSA WHERE CULTIVATIONSEQUENCECODE=") + calendar,
            QStringLiteral("SELECT b.* FROM CULTIVATIONSEQUENCEXCROPSB b JOIN CULTIVATIONSEQUENCEXCROPSA a ON "
                           "a.CULTIVATIONSEQUENCEXCROPID = b.CULTIVATIONSEQUENCEXCROPID "
                           "WHERE a.CULTIVATIONSEQUENCECODE=") + calendar,
            QStringLiteral("SELECT * FROM CROPS"),
            QStringLiteral("SELECT * FROM CROPROOTDENSITIES"),
            QStringLiteral("SELECT * FROM DATETIMECOUNTING"),
            QStringLiteral("SELECT * FROM RUNPRINTVARIABLES WHERE RUNID=") + run,
            QStringLiteral("SELECT * FROM RUNPRINTVARIABLESDICTIONARY"),
            QStringLiteral("SELECT * FROM RUNPRINTOUTPUTDEPTHS WHERE RUNID=") + run,
            QStringLiteral("SELECT * FROM RUNPRINTVERTPROFDATES WHERE RUNID=") + run,
        };
    }
};

// Built on first use by whichever benchmark runs first, before its timed loop, and then shared by
// all three benchmarks.
TBenchSetup& Setup()
{
    static TBenchSetup setup;
    return setup;
}

void BM_WriteInputFiles(benchmark::State& state)
{
    TBenchSetup& s = Setup();
    // Each iteration rewrites the same files in the run folder.
    for (auto _ : state)
        s.WriteOnce();
    // The reference files' bytes times the iteration count give a throughput figure; this assumes
    // each write yields the same bytes as the first one.
    qint64 bytes = 0;
    for (const auto& [name, content] : s.files)
        bytes += content.size();
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The weather file alone: most of the rows and most of the bytes.
void BM_WriteWeatherFile(benchmark::State& state)
{
    TBenchSetup& s = Setup();
    // The station is found once through the run's location, before timing starts.
    const QString station = s.Single(QStringLiteral("SELECT l.METEOSTATIONCODE FROM LOCATIONS l JOIN RUNS r ON "
                                                    "r.LOCATIONCODE = l.LOCATIONCODE WHERE r.RUNID=") +
                                     QString::number(kRunId));
    // Writes into the copy folder and leaves the run folder untouched.
    for (auto _ : state)
        WriteWeatherFile(s.db, s.copyDirectory, station, s.clock.Now());
}

void BM_PlainReadAndWrite(benchmark::State& state)
{
    TBenchSetup& s = Setup();
    for (auto _ : state) {
        // Each non-null value is counted so that every fetched value is read; DoNotOptimize keeps
        // the count alive.
        qint64 values = 0;
        for (const QString& sql : s.plainQueries) {
            QSqlQuery query = ExecSQL(s.db, sql);
            // The column count is taken once per query, not once per row.
            const int columns = query.record().count();
            while (query.next())
                for (int i = 0; i < columns; ++i)
                    values += query.value(i).isNull() ? 0 : 1;
        }
        benchmark::DoNotOptimize(values);
        // The write half of the yardstick copies the reference bytes unchanged, with no
        // formatting; a failed open or short write ends the benchmark with an error.
        for (const auto& [name, content] : s.files) {
            QFile file(QDir(s.copyDirectory).filePath(name));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
                state.SkipWithError("cannot write the copy");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Benchmarks are registered before Initialize, so command-line filters apply to them.
    benchmark::RegisterBenchmark("BM_WriteInputFiles", BM_WriteInputFiles)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_WriteWeatherFile", BM_WriteWeatherFile)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_PlainReadAndWrite", BM_PlainReadAndWrite)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    // An EKaldaError, such as the one TSilentUserInterface throws, ends the program with status 1.
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const EKaldaError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double write = reporter.medians["BM_WriteInputFiles"];
    const double plain = reporter.medians["BM_PlainReadAndWrite"];
    // Both medians must be positive, which also prevents a division by zero. For example, 30 ms
    // and 12 ms give a ratio of 2.50, under the goal of 3.
    if (write > 0 && plain > 0)
        std::printf("\nmedian: writing %.1f ms, plain read and write %.1f ms, ratio %.2f "
                    "(goal: under 40 ms and under 3)\n",
                    write, plain, write / plain);
    benchmark::Shutdown();
    return 0;
}
