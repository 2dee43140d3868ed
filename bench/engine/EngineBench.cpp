// What the engine runner adds to one engine run: writing run.sh, the child
// set-up (descriptors, niceness), the event-loop wait and the look at the error
// file. The "engine" exits at once, so the figures are pure overhead; the aim is
// a median overhead under 5 ms per run.
#include "engine/TEngineRunner.h"
#include "UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// An engine folder whose Varurodeda is /bin/true, and a run directory.
struct TBenchFolders {
    TBenchFolders()
    {
        QDir().mkpath(EngineDir());
        QDir().mkpath(RunDir());
        QFile::link(QStringLiteral("/bin/true"), QDir(EngineDir()).filePath(QStringLiteral("Varurodeda")));
    }
    QString EngineDir() const { return root.filePath(QStringLiteral("engine")); }
    QString RunDir() const { return root.filePath(QStringLiteral("runs")); }
    QTemporaryDir root;
};

TBenchFolders& Folders()
{
    static TBenchFolders folders;
    return folders;
}

// fork/exec and wait, in the run directory, with nothing else around it.
void SpawnDirect(const QByteArray& program, const QByteArray& runDir)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, runDir.constData());
    char arg0[] = "Varurodeda";
    char arg1[] = "17.vld";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
}

void BM_RunEngine(benchmark::State& state)
{
    TScriptedUserInterface ui;
    TEngineRunner engine(ui, Folders().EngineDir(), Folders().RunDir());
    for (auto _ : state)
        if (engine.RunEngine(QStringLiteral("17.vld"), 1).Outcome != eoSuccess)
            state.SkipWithError("engine run failed");
}

void BM_SpawnDirect(benchmark::State& state)
{
    const QByteArray program = QFile::encodeName(QDir(Folders().EngineDir()).filePath(QStringLiteral("Varurodeda")));
    const QByteArray runDir = QFile::encodeName(Folders().RunDir());
    for (auto _ : state)
        SpawnDirect(program, runDir);
}

// Per iteration: one run through the engine runner minus one direct spawn.
void BM_RunEngineOverhead(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    TScriptedUserInterface ui;
    TEngineRunner engine(ui, Folders().EngineDir(), Folders().RunDir());
    const QByteArray program = QFile::encodeName(QDir(Folders().EngineDir()).filePath(QStringLiteral("Varurodeda")));
    const QByteArray runDir = QFile::encodeName(Folders().RunDir());
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.RunEngine(QStringLiteral("17.vld"), 1);
        const auto t1 = Clock::now();
        SpawnDirect(program, runDir);
        const auto t2 = Clock::now();
        const double overhead = std::chrono::duration<double>((t1 - t0) - (t2 - t1)).count();
        state.SetIterationTime(std::max(overhead, 0.0));
    }
}

BENCHMARK(BM_RunEngine)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnDirect)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RunEngineOverhead)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The runner waits in an event loop, as it does under the window.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
