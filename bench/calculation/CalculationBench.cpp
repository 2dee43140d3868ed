// The calculation loop on 50 runs of 20 simulated years, everything included but
// the engine's own work: the engine here exits at once. Per run that is the result
// reset, the input file with its weather and boundary files, starting and waiting
// for the engine, and recording the outcome. Aim: a median under 60 ms per run.
#include "QtBenchmarkMain.h"
#include "BenchRuns.h"
#include "database/ScenarioDatabase.h"
#include "operations/TRunCalculator.h"
#include "datamodule/TdmVelda.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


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

void BM_CalculateFiftyRuns(benchmark::State& state)
{
    QTemporaryDir root;
    const QString engineDir = root.filePath(QStringLiteral("engine"));
    const QString runDir = root.filePath(QStringLiteral("runs"));
    QDir().mkpath(engineDir);
    QDir().mkpath(runDir);
    QFile::link(QStringLiteral("/bin/true"), QDir(engineDir).filePath(QStringLiteral("Varurodeda")));
    QSqlDatabase db = OpenBenchDatabase(root);
    // 50 copies of the demonstration's first run; only the copies are calculated.
    CopyFirstRun(db, kFirstId, kRuns);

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
            SelectRunsFrom(db, kFirstId);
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

int main(int argc, char** argv) { return QtBenchmarkMain<QApplication>(argc, argv); }
