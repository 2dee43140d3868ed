// kvbatch ended by a signal while the engine runs, as a user's Ctrl-C, a desktop's
// SIGTERM or an outright kill would end it.
#include "ProcessTools.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <unistd.h>

namespace {

const QString kEngine = QStringLiteral("Varurodeda");

struct TSignalCase {
    const char* name;
    int signal;
    bool toProcessGroup; // Ctrl-C in a terminal reaches the whole foreground group
};

class BatchInterruptTest : public ::testing::TestWithParam<TSignalCase> {
protected:
    void SetUp() override { m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Signals.fdb"); }

    // kvbatch calculating runs 1 and 2 one at a time, the engine hanging on run 1,
    // in a process group of its own like a job started from a shell.
    void StartCalculation(const QStringList& options = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELDA_STANDIN_MODE", "1=hang");
        m_batch.setProcessEnvironment(env);
        m_batch.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_batch.start(BinDir() + "/kvbatch", QStringList{"--yes"} + options + QStringList{"calculate", "--jobs", "1", m_db, "1", "2"});
        ASSERT_TRUE(m_batch.waitForStarted());
        m_pid = pid_t(m_batch.processId());
        ASSERT_TRUE(WaitFor([&] { return !ChildrenNamed(m_pid, kEngine).isEmpty(); }, 60000))
            << "the engine never started: " << QString::fromUtf8(m_batch.readAllStandardError());
        m_engine = ChildrenNamed(m_pid, kEngine).first();
    }

    QVariant RunValue(int runId, const char* column)
    {
        return LocalValue(m_db, QStringLiteral("SELECT %1 FROM RUNS WHERE RUNID=%2").arg(QLatin1String(column)).arg(runId));
    }

    TScratch m_scratch;
    QString m_db;
    QProcess m_batch;
    pid_t m_pid = 0;
    pid_t m_engine = 0;
};

TEST_P(BatchInterruptTest, TheRunIsRecordedAsInterruptedAndNoEngineIsLeft)
{
    const TSignalCase c = GetParam();
    const QVariant run2Before = RunValue(2, "RESULTSSUMMARY");
    StartCalculation();
    ASSERT_EQ(::kill(c.toProcessGroup ? -m_pid : m_pid, c.signal), 0);

    ASSERT_TRUE(m_batch.waitForFinished(30000)) << "kvbatch did not end";
    const QString out = QString::fromUtf8(m_batch.readAllStandardOutput());
    const QString err = QString::fromUtf8(m_batch.readAllStandardError());
    EXPECT_EQ(m_batch.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_NE(m_batch.exitCode(), 0) << err;
    EXPECT_EQ(out, "1\tRun interrupted, possibly by ^C from keyboard\n") << err;
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(m_engine); }, 5000)) << "the engine still runs";

    EXPECT_EQ(RunValue(1, "RESULTSSUMMARY").toString(), "Error");
    EXPECT_EQ(RunValue(1, "RESULTSDETAILED").toString(), "Error");
    EXPECT_EQ(RunValue(1, "MODELERRORTEXT").toString(), "Run interrupted, possibly by ^C from keyboard");
    EXPECT_EQ(RunValue(2, "RESULTSSUMMARY"), run2Before) << "run 2 must not have started";
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchInterruptTest,
                         ::testing::Values(TSignalCase{"CtrlCToTheGroup", SIGINT, true},
                                           TSignalCase{"TermToKvbatchAlone", SIGTERM, false},
                                           TSignalCase{"IntToKvbatchAlone", SIGINT, false},
                                           TSignalCase{"HangupToKvbatchAlone", SIGHUP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Asked for JSON, the interrupted run is an object of its own and the stop a JSON
// error with the exit code of the text format.
TEST_F(BatchInterruptTest, InJsonTheStopIsAJsonError)
{
    StartCalculation({"--format", "json"});
    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    ASSERT_TRUE(m_batch.waitForFinished(30000)) << "kvbatch did not end";
    const QString out = QString::fromUtf8(m_batch.readAllStandardOutput());
    const QStringList err = QString::fromUtf8(m_batch.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(m_batch.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(out, "{\"message\":\"Run interrupted, possibly by ^C from keyboard\",\"outcome\":\"interrupted\","
                   "\"outcomeCode\":3,\"runId\":1}\n");
    ASSERT_FALSE(err.isEmpty());
    EXPECT_EQ(err.last(), QStringLiteral("{\"error\":\"Interrupted: the calculation was stopped.\",\"exitCode\":%1}")
                              .arg(128 + SIGTERM));
    for (const QString& line : err)
        EXPECT_TRUE(line.startsWith("{\"")) << line.toStdString();
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(m_engine); }, 5000)) << "the engine still runs";
}

// Killed outright, kvbatch records nothing more, but its engine does not outlive it
// and the database reopens with every run in a state the program understands.
TEST_F(BatchInterruptTest, KillingKvbatchTakesTheEngineWithIt)
{
    StartCalculation();
    ASSERT_EQ(::kill(m_pid, SIGKILL), 0);
    ASSERT_TRUE(m_batch.waitForFinished(30000));
    EXPECT_EQ(m_batch.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(m_engine); }, 5000)) << "the engine outlived kvbatch";

    // The results were reset before the engine started, and that was committed.
    EXPECT_EQ(RunValue(1, "RESULTSSUMMARY").toString(), "NotAvailable");
    QString out, err;
    EXPECT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "runs", m_db}, &out, &err), 0) << err;
    EXPECT_TRUE(out.contains(QRegularExpression("\n[0-9]+\t[^\n]*\t1\t[^\n]*\tNotAvailable\tNotAvailable\tNo\n"))) << out;
}

} // namespace
