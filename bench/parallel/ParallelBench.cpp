// 40 runs of the demonstration's first run (20 simulated years) calculated with
// the stand-in engine doing its normal work, one engine at a time against two at
// once, in the same process. Aim: two engines at least 1.7 times as fast on two
// cores. The figure printed at the end is the ratio of the median wall times.
#include "BenchRuns.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"
#include "operations/TRunCalculator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 40;
constexpr int kFirstId = 1000;

std::map<int, std::vector<double>> g_seconds; // by number of engines

class TSilentHost : public ICalculationHost {
public:
    explicit TSilentHost(int parallelRuns) : m_parallelRuns(parallelRuns) {}
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        options = {2, false, m_parallelRuns};
        return true;
    }

private:
    int m_parallelRuns;
};

void BM_FortyRuns(benchmark::State& state)
{
    const int engines = int(state.range(0));
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QTemporaryDir root;
    const QString runDir = root.filePath(QStringLiteral("runs"));
    QDir().mkpath(runDir);
    QSqlDatabase db = OpenBenchDatabase(root);
    CopyFirstRun(db, kFirstId, kRuns);
    {
        TConsoleUserInterface ui;
        TSystemClock clock;
        TdmVelda dm(ui, clock);
        dm.SetRunDirectory(runDir);
        dm.Table(QStringLiteral("Projects")).Open();
        TDataset& runs = dm.Table(QStringLiteral("Runs"));
        runs.Open();
        TSilentHost host(engines);
        TRunCalculator calculator(dm, ui, clock, host, runDir, bin);
        for (auto _ : state) {
            state.PauseTiming();
            SelectRunsFrom(db, kFirstId);
            runs.Refresh();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            calculator.CalculateSelectedRuns();
            g_seconds[engines].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    db = QSqlDatabase();
    CloseScenarioDatabase();
}

// The machine may be shared: the figure means little without the load beside it.
std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toStdString() : std::string("unknown");
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

BENCHMARK(BM_FortyRuns)->Arg(1)->Arg(2)->ArgName("jobs")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    const std::string loadBefore = LoadAverage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_seconds[1].empty() && !g_seconds[2].empty())
        std::printf("speed-up of --jobs 2 over --jobs 1: %.2f (median %.2f s against %.2f s for %d runs)\n",
                    Median(g_seconds[1]) / Median(g_seconds[2]), Median(g_seconds[2]), Median(g_seconds[1]), kRuns);
    std::printf("load average before: %s, after: %s, cores: %d\n", loadBefore.c_str(), LoadAverage().c_str(),
                QThread::idealThreadCount());
    return 0;
}
