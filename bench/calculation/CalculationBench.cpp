// The calculation loop on 50 runs of 20 simulated years, everything included but
// the engine's own work: the engine here exits at once. Per run that is the result
// reset, the input file with its weather and boundary files, starting and waiting
// for the engine, and recording the outcome. Aim: a median under 60 ms per run.
#include "database/ScenarioDatabase.h"
#include "operations/TRunCalculator.h"
#include "datamodule/TdmVelda.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

constexpr int kRuns = 50;
constexpr int kFirstId = 1000;

class TSilentHost : public ICalculationHost {
public:
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        options = {2, false};
        return true;
    }
};

// Copies run 1 of the demonstration data (1991-2010) and its detail rows 50 times
// and selects only the copies.
void MakeRuns(const QSqlDatabase& db)
{
    for (const char* table : {"RUNS", "RUNPRINTVARIABLES", "RUNPRINTOUTPUTDEPTHS", "RUNPRINTVERTPROFDATES", "CNTSYSEQL",
                              "CNTSYSNEQ"}) {
        const QSqlRecord record = db.record(QLatin1String(table));
        QStringList columns, values;
        for (int i = 0; i < record.count(); ++i) {
            columns << record.fieldName(i);
            values << (record.fieldName(i) == QLatin1String("RUNID") ? QStringLiteral("%1") : record.fieldName(i));
        }
        for (int id = kFirstId; id < kFirstId + kRuns; ++id)
            ExecSQL(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE RUNID=1")
                            .arg(QLatin1String(table), columns.join(','), values.join(',').arg(id)));
    }
}

void Reselect(const QSqlDatabase& db)
{
    ExecSQL(db, QStringLiteral("UPDATE RUNS SET SELECTEDFOREXECUTION = CASE WHEN RUNID >= %1 THEN 'Yes' ELSE ' ' END")
                    .arg(kFirstId));
}

void BM_CalculateFiftyRuns(benchmark::State& state)
{
    QTemporaryDir root;
    const QString engineDir = root.filePath(QStringLiteral("engine"));
    const QString runDir = root.filePath(QStringLiteral("runs"));
    QDir().mkpath(engineDir);
    QDir().mkpath(runDir);
    QFile::link(QStringLiteral("/bin/true"), QDir(engineDir).filePath(QStringLiteral("Varurodeda")));
    const QString dbPath = root.filePath(QStringLiteral("bench.fdb"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/data/scenario_template.fdb"), dbPath);
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    QSqlDatabase db = OpenScenarioDatabase(dbPath);
    MakeRuns(db);

    TConsoleUserInterface ui;
    TSystemClock clock;
    {
        TdmVelda dm(ui, clock);
        dm.Table(QStringLiteral("Projects")).Open();
        TDataset& runs = dm.Table(QStringLiteral("Runs"));
        runs.Open();
        TSilentHost host;
        TRunCalculator calculator(dm, ui, clock, host, runDir, engineDir);
        for (auto _ : state) {
            state.PauseTiming();
            Reselect(db);
            runs.Refresh();
            state.ResumeTiming();
            QElapsedTimer timer;
            timer.start();
            calculator.CalculateSelectedRuns();
            state.counters["ms_per_run"] = double(timer.nsecsElapsed()) / 1e6 / kRuns;
        }
    }
    db = QSqlDatabase();
    CloseScenarioDatabase();
}

} // namespace

BENCHMARK(BM_CalculateFiftyRuns)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
