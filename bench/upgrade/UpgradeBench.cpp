// The whole upgrade from the oldest database (schema version 5, with the
// demonstration rows) to the current version, with the fixed pauses between schema
// statements left out (reported as a counter instead). Aim: under 10 s.
//
// The import of a groundwater file of 100,000 lines through the data module, from
// the question to "Imported: ...": reading and checking the file, replacing the
// series in one transaction, repositioning the tables and reading the series back
// into the table the boundaries editor shows. Aim: under 1 s with synchronous
// writes; the same import with asynchronous writes is the floor it is set against.
//
// Both run on copies as shipped (synchronous page writes) and, to tell the work from
// the waiting for the disk, on copies with asynchronous writes.
#include "LoadAverage.h"
#include "MedianReporter.h"
#include "Sleeper.h"
#include "UserInterface.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"
#include "imports/SeriesImport.h"
#include "upgrade/ScenarioDBUpdate.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

#include <benchmark/benchmark.h>


namespace {

QString BuildDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"); }

// A copy of a built database. `synchronousWrites` 1 keeps the engine's forced
// (synchronous) page writes of the shipped files; 0 switches them off on the copy,
// which shows the cost of the work itself apart from waiting for the disk.
QString CopyOf(const QTemporaryDir& root, const QString& templateName, const QString& name, bool synchronousWrites)
{
    const QString path = root.filePath(name);
    QFile::remove(path);
    QFile::copy(BuildDir() + QStringLiteral("/data/") + templateName, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!synchronousWrites)
        QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path});
    return path;
}

void BM_UpgradeOldestDatabase(benchmark::State& state)
{
    QTemporaryDir root;
    TConsoleUserInterface ui(true, [](const QString&) {});
    for (auto _ : state) {
        state.PauseTiming();
        const QString path =
            CopyOf(root, QStringLiteral("scenario_v5.fdb"), QStringLiteral("old.fdb"), state.range(0) != 0);
        OpenScenarioDatabase(path, {}, {}, QStringLiteral("Upgrade")).close();
        TNoSleeper sleeper;
        TfrmDBUpdate update(QStringLiteral("Upgrade"), BuildDir() + QStringLiteral("/Updates"), ui, sleeper);
        state.ResumeTiming();
        if (!update.UpgradeDatabase())
            state.SkipWithError("the upgrade failed");
        state.PauseTiming();
        state.counters["fixed_waits_s"] = double(sleeper.Waits().size()) * 3.0;
        CloseScenarioDatabase(QStringLiteral("Upgrade"));
        state.ResumeTiming();
    }
}

// Answers every question Yes and the file dialog with one file.
class TImportAnswers : public TConsoleUserInterface {
public:
    explicit TImportAnswers(const QString& file) : TConsoleUserInterface(true, [](const QString&) {}), m_file(file) {}
    QString OpenFileName(const QString&, const QString&, const QString&) override { return m_file; }

private:
    QString m_file;
};

void BM_ImportHundredThousandGroundwaterLevels(benchmark::State& state)
{
    constexpr int kLines = 100000;
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("levels.txt"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("* day month year level (cm)\n");
        const QDate first(1800, 1, 1);
        for (int i = 0; i < kLines; ++i) {
            const QDate d = first.addDays(i);
            out.write(QByteArray::number(d.day()) + "  " + QByteArray::number(d.month()) + "  " +
                      QByteArray::number(d.year()) + "  " + QByteArray::number(-100.0 - (i % 250) * 0.5) + "\n");
        }
    }
    const QString path =
        CopyOf(root, QStringLiteral("scenario_template.fdb"), QStringLiteral("bench.fdb"), state.range(0) != 0);
    QSqlDatabase db = OpenScenarioDatabase(path);
    TImportAnswers ui(file);
    TSystemClock clock;
    {
        TdmVelda dm(ui, clock);
        // As the boundaries editor has them: the location, its boundary row and the
        // series shown, so the import reads the new series back into its table.
        TDataset& locations = dm.Table(QStringLiteral("LOCATIONS"));
        locations.Open();
        locations.Locate(QStringLiteral("LOCATIONCODE"), QStringLiteral("ZANDVLIET"));
        dm.Table(QStringLiteral("LOCATIONLBOGROUNDWATERS")).Open();
        TDataset& series = dm.Table(QStringLiteral("LOCATIONLBOGROUNDWATERTS"));
        series.Open();
        for (auto _ : state)
            if (!ImportGroundwaterLevels(dm, QStringLiteral("ZANDVLIET")))
                state.SkipWithError("the import did not run");
        if (series.RecordCount() != kLines)
            state.SkipWithError("the series shown is not the one imported");
        state.counters["rows"] = kLines;
    }
    db = QSqlDatabase();
    CloseScenarioDatabase();
}

} // namespace

BENCHMARK(BM_UpgradeOldestDatabase)->ArgName("synchronous_writes")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportHundredThousandGroundwaterLevels)
    ->ArgName("synchronous_writes")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    const std::string loadBefore = LoadAverage();
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const char* upgrade = "BM_UpgradeOldestDatabase/synchronous_writes:1";
    if (reporter.medians.count(upgrade))
        std::printf("\nmedian: upgrade from version 5 %.0f ms (aim under 10000 ms)\n", reporter.medians[upgrade]);
    const char* synchronous = "BM_ImportHundredThousandGroundwaterLevels/synchronous_writes:1";
    const char* asynchronous = "BM_ImportHundredThousandGroundwaterLevels/synchronous_writes:0";
    if (reporter.medians.count(synchronous) && reporter.medians.count(asynchronous))
        std::printf("\nmedian: import of 100,000 groundwater levels with synchronous writes %.0f ms (goal under "
                    "1000 ms; processor time %.0f ms), with asynchronous writes %.0f ms, ratio %.2f\n",
                    reporter.medians[synchronous], reporter.cpuMedians[synchronous], reporter.medians[asynchronous],
                    reporter.medians[asynchronous] > 0 ? reporter.medians[synchronous] / reporter.medians[asynchronous]
                                                       : 0.0);
    std::printf("load average before: %s, after: %s, cores: %d\n", loadBefore.c_str(), LoadAverage().c_str(),
                Cores());
    return 0;
}
