// Several engines at once: the same stored results and files as one at a time,
// a failing run among several, and an interrupted calculation that leaves no
// engine behind.
#include "../batch/ProcessTools.h"
#include "../connection/ConnectionFixtures.h"
#include "../mainwindow/CalculationScene.h"
#include "ParallelFixtures.h"
#include "TestSupport.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"
#include "operations/TRunCalculator.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace {

// The engine program's file name. WriteEngine writes its shell script under this name, and the
// interrupt test counts kvbatch's children that carry it.
const QString kEngine = QStringLiteral("Varurodeda");

// Runs the same six runs from two copies of one template, once with one job and once with three.
// The output lines, the stored run rows and the run-directory files must match, apart from what
// RunFileDifferences leaves out.
TEST(ParallelCalculationTest, SameRowsAndFilesAsOneRunAtATime)
{
    TScratch scratch;
    // Two separate copies, so neither calculation sees the other's results. The checks below look
    // for each calculation's files in a scratch folder named after its database stem.
    const QString sequential = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Sequential.fdb");
    const QString parallel = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Parallel.fdb");
    const QStringList runs{"1", "2", "3", "4", "5", "6"};

    // The one-job run spells the option as two arguments and the three-job run (next) as
    // "--jobs=3", so both spellings are exercised.
    const TProgramRun one = Kvbatch(QStringList{"--yes", "calculate", "--jobs", "1", sequential} + runs);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const TProgramRun three = Kvbatch(QStringList{"--yes", "calculate", "--jobs=3", parallel} + runs);
    ASSERT_EQ(three.exitCode, 0) << three.err;

    // The same outcome per run; the order is the order the engines ended in.
    QStringList oneLines = one.out.split('\n', Qt::SkipEmptyParts), threeLines = three.out.split('\n', Qt::SkipEmptyParts);
    // Sorting both lists compares them regardless of order but still counts every line, so a run
    // reported twice or missing would fail.
    std::sort(oneLines.begin(), oneLines.end());
    std::sort(threeLines.begin(), threeLines.end());
    EXPECT_EQ(threeLines, oneLines);
    // One output line per run, so six.
    EXPECT_EQ(oneLines.size(), 6);

    const QStringList sequentialRows = RunRows(sequential), parallelRows = RunRows(parallel);
    // RunRows lists runs in run order, so once the counts match, row i is the same run in both
    // databases.
    ASSERT_EQ(parallelRows.size(), sequentialRows.size());
    for (int i = 0; i < sequentialRows.size(); ++i) {
        // Rows are split on '|' and compared field by field; the failure message names the row
        // index.
        const QStringList a = sequentialRows[i].split('|'), b = parallelRows[i].split('|');
        for (int f = 0; f < std::min(a.size(), b.size()); ++f)
            EXPECT_EQ(b[f], a[f]) << "run row " << i;
    }
    // An empty list means the two run directories differ in nothing but the excluded stamps and
    // command files.
    EXPECT_EQ(RunFileDifferences(scratch.Path("Sequential"), scratch.Path("Parallel")), QStringList());

    // Each engine had a command file of its own; none shared run.sh.
    EXPECT_FALSE(QFile::exists(scratch.Path("Parallel/run.sh")));
    for (const QString& run : runs) {
        // Each run n needs its own n.sh ending in " n.vld" and a newline; for run 4 that is "
        // 4.vld\n".
        QFile command(scratch.Path("Parallel/" + run + ".sh"));
        ASSERT_TRUE(command.open(QIODevice::ReadOnly)) << run;
        EXPECT_TRUE(command.readAll().endsWith(" " + run.toUtf8() + ".vld\n")) << run;
    }
}

// A stand-in that fails run 1 at once and takes its time over run 2.
void WriteEngine(const QString& folder)
{
    // mkpath also creates missing parent folders.
    QDir().mkpath(folder);
    QFile engine(folder + "/" + kEngine);
    // ASSERT in a void function returns from WriteEngine only; SetUp goes on.
    ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
    // The script strips ".vld" from its first argument to get the stem and deletes any old
    // stem.err. Run 1 gets a CRLF error report in 1.err, and run 2 sleeps two seconds. Every run,
    // run 1 included, then ends by creating an empty stem.sum.
    engine.write("#!/bin/sh\n"
                 "stem=${1%.vld}\n"
                 "rm -f \"$stem.err\"\n"
                 "case \"$stem\" in\n"
                 "1) printf '* VELDA error report\\r\\nERROR: no weather\\r\\n' > 1.err ;;\n"
                 "2) sleep 2 ;;\n"
                 "esac\n"
                 ": > \"$stem.sum\"\n");
    engine.close();
    // Owner read, write and execute, so the engine folder's script can be started directly through
    // its #! line.
    engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class ParallelFailureTest : public ::testing::TestWithParam<bool>, protected TCalculationScene {
protected:
    void SetUp() override
    {
        OpenScene("Fail");
        WriteEngine(m_scratch.Path("engine"));
    }
    void TearDown() override { CloseScene(); }
    // Reads one run's RESULTSSUMMARY; the id is put into the SQL text with QString::number.
    QString Summary(int runId)
    {
        return SingleValue(m_db, "SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=" + QString::number(runId)).toString();
    }

    // Answers the options question with `answer` and records start, finish and recorded outcomes
    // in the order the calculator reports them.
    class THost : public ICalculationHost {
    public:
        bool AskMultipleRunOptions(TMultipleRunOptions& options) override
        {
            // Always accepts, handing back the options the test prepared.
            options = answer;
            return true;
        }
        void EngineStarting(int, int, qint32 runId) override { started << runId; }
        void EngineFinished() override { ++finished; }
        void RunRecorded(qint32 runId, int outcome, const QString&) override { outcomes << qMakePair(runId, outcome); }
        TMultipleRunOptions answer;
        QList<qint32> started;
        int finished = 0;
        QList<QPair<qint32, int>> outcomes;
    };

    THost m_host;
};

TEST_P(ParallelFailureTest, AFailingRunAmongSeveral)
{
    const bool stopOnError = GetParam();
    m_host.answer = TMultipleRunOptions{1, stopOnError, 2};
    const QString errorText = "* VELDA error report\r\nERROR: no weather\r\n";
    if (stopOnError)
        m_ui.Expect(TMsgKind::Error, errorText, TAnswer::OK);
    // Taken before the calculation, so the stopping case can prove that run 3's stored summary is
    // untouched.
    const QString before = Summary(3);

    TRunCalculator calculator(*m_dm, m_ui, m_clock, m_host, m_runDir, m_scratch.Path("engine"));
    // CalculateRuns returns true when going on and false when it stops on the error.
    EXPECT_EQ(calculator.CalculateRuns({1, 2, 3, 4}), !stopOnError);

    using TOutcome = QPair<qint32, int>;
    if (stopOnError) {
        // Run 2 was already running and is finished and recorded; nothing new starts.
        EXPECT_EQ(m_host.started, (QList<qint32>{1, 2}));
        // Run 1 is recorded first because it fails at once; run 2 is recorded after its two-second
        // sleep.
        EXPECT_EQ(m_host.outcomes, (QList<TOutcome>{{1, eoEngineError}, {2, eoSuccess}}));
        EXPECT_EQ(Summary(3), before);
        // No input file for run 3 was ever written.
        EXPECT_FALSE(QFile::exists(m_runDir + "/3.vld"));
    } else {
        EXPECT_EQ(m_host.started, (QList<qint32>{1, 2, 3, 4}));
        // Only the ends are fixed: runs 3 and 4 may be recorded in either order between them.
        EXPECT_EQ(m_host.outcomes.first(), TOutcome(1, eoEngineError));
        EXPECT_EQ(m_host.outcomes.last(), TOutcome(2, eoSuccess)) << "run 2 takes longest";
        EXPECT_EQ(m_host.outcomes.size(), 4);
        // Going on, run 3 ran to its empty .sum file and now reads "Available".
        EXPECT_EQ(Summary(3), "Available");
    }
    EXPECT_EQ(m_host.finished, 1) << "the window's input comes back once, after the last engine";
    EXPECT_EQ(Summary(1), "Error");
    // The text is stored exactly as the engine wrote it, CRLF line ends included.
    EXPECT_EQ(SingleValue(m_db, "SELECT MODELERRORTEXT FROM RUNS WHERE RUNID=1").toString(), errorText);
    EXPECT_EQ(Summary(2), "Available");
    EXPECT_EQ(m_ui.Texts(), stopOnError ? QStringList{errorText} : QStringList());
}

// The cases are named "Stops" (true) and "GoesOn" (false).
INSTANTIATE_TEST_SUITE_P(StopOnError, ParallelFailureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stops" : "GoesOn"; });

// One interrupt case. `name` becomes the test's name, `signal` is what is sent, and
// `toProcessGroup` chooses whether the signal reaches kvbatch's whole group (kill with -pid) or
// kvbatch alone.
struct TSignalCase {
    const char* name;
    int signal;
    bool toProcessGroup;
};

class ParallelInterruptTest : public ::testing::TestWithParam<TSignalCase> {};

// Two engines hang; the calculation is told to end: both are stopped and recorded
// as interrupted, the waiting runs never start, and no engine outlives kvbatch.
TEST_P(ParallelInterruptTest, NoEngineIsLeftBehind)
{
    const TSignalCase c = GetParam();
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Hang.fdb");
    const QString before = LocalValue(db, "SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=3").toString();

    QProcess batch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELDA_STANDIN_MODE", "1=hang,2=hang");
    batch.setProcessEnvironment(env);
    // In the child before exec: kvbatch leads its own process group, so kill(-pid) reaches kvbatch
    // and its engines but not the test program.
    batch.setChildProcessModifier([] { ::setpgid(0, 0); });
    batch.start(BinDir() + "/kvbatch", {"--yes", "calculate", "--jobs", "2", db, "1", "2", "3", "4"});
    ASSERT_TRUE(batch.waitForStarted());
    const pid_t pid = pid_t(batch.processId());
    // Waits up to 60 s for both engines. Their pids are taken afterwards, so they can be checked
    // for survival once kvbatch has ended.
    ASSERT_TRUE(WaitFor([&] { return ChildrenNamed(pid, kEngine).size() == 2; }, 60000))
        << "the engines never started: " << QString::fromUtf8(batch.readAllStandardError());
    const QList<pid_t> engines = ChildrenNamed(pid, kEngine);
    ASSERT_EQ(::kill(c.toProcessGroup ? -pid : pid, c.signal), 0);

    ASSERT_TRUE(batch.waitForFinished(30000)) << "kvbatch did not end";
    const QString err = QString::fromUtf8(batch.readAllStandardError());
    EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << err;
    // A normal exit with 128 plus the signal: 130 for SIGINT and 143 for SIGTERM. kvbatch ends on
    // its own rather than being killed by the signal.
    EXPECT_EQ(batch.exitCode(), 128 + c.signal) << err;
    for (pid_t engine : engines)
        EXPECT_TRUE(WaitFor([&] { return !ProcessExists(engine); }, 5000)) << "engine " << engine << " still runs";
    QStringList lines = QString::fromUtf8(batch.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end());
    // Only runs 1 and 2 report; runs 3 and 4 never started, so they print nothing.
    EXPECT_EQ(lines, (QStringList{"1\tRun interrupted, possibly by ^C from keyboard",
                                  "2\tRun interrupted, possibly by ^C from keyboard"}))
        << err;
    for (int run : {1, 2})
        EXPECT_EQ(LocalValue(db, QStringLiteral("SELECT MODELERRORTEXT FROM RUNS WHERE RUNID=%1").arg(run)).toString(),
                  "Run interrupted, possibly by ^C from keyboard");
    // Run 3's summary stays what it was before, and no 3.vld exists.
    EXPECT_EQ(LocalValue(db, "SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=3").toString(), before);
    EXPECT_FALSE(QFile::exists(scratch.Path("Hang/3.vld")));
}

INSTANTIATE_TEST_SUITE_P(Signals, ParallelInterruptTest,
                         ::testing::Values(TSignalCase{"CtrlCToTheGroup", SIGINT, true},
                                           TSignalCase{"TermToKvbatchAlone", SIGTERM, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
