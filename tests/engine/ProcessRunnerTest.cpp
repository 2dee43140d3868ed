#include "EngineTestSupport.h"
#include "ProcessRunner.h"
#include "TerminationSignals.h"
#include "TestSupport.h"

#include <QTimer>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

class ProcessRunnerTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    TTestUserInterface m_ui;
    TProcessRunner m_runner{m_ui};
};

TEST_F(ProcessRunnerTest, ChildGetsOnlyStandardDescriptorsAndIdlePriority)
{
    // A descriptor the child could inherit: opened without close-on-exec, the way
    // the embedded database engine holds its files.
    const int leaked = ::open(QFile::encodeName(Path("held-open.txt")).constData(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(leaked, 3);

    const TProcessResult result = m_runner.Run(
        "/bin/sh", {"-c", "exec > fds.txt; ls /proc/$$/fd; exec > nice.txt; nice"},
        m_dir.path());
    ::close(leaked);

    ASSERT_EQ(result.End, TProcessResult::TEnd::Exited);
    EXPECT_EQ(ReadAll(Path("fds.txt")), "0\n1\n2\n");
    EXPECT_EQ(ReadAll(Path("nice.txt")).trimmed(), "19");
}

// Ctrl-C in a terminal reaches the engine and us at once; when the engine dies of
// it before we looked, the run was still interrupted by the user. Run in a child
// process of its own: the request latches for the rest of a process's life.
TEST_F(ProcessRunnerTest, ChildKilledByTheSameCtrlCCountsAsInterrupted)
{
    EXPECT_EXIT(
        {
            TTerminationSignals::Block();
            const TProcessResult result = m_runner.Run("/bin/sh", {"-c", "kill -INT $PPID; kill -KILL $$"}, m_dir.path());
            std::_Exit(result.End == TProcessResult::TEnd::Crashed && result.Interrupted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProcessRunnerTest, ReportsExitCodeSignalAndFailedStart)
{
    struct Case {
        const char* script;
        TProcessResult::TEnd end;
        int exitCode;
        int signal;
    };
    const Case cases[] = {
        {"exit 0", TProcessResult::TEnd::Exited, 0, 0},
        {"exit 7", TProcessResult::TEnd::Exited, 7, 0},
        {"kill -SEGV $$", TProcessResult::TEnd::Crashed, -1, 11},
        {"kill -TERM $$", TProcessResult::TEnd::Crashed, -1, 15},
    };
    for (const Case& c : cases) {
        const TProcessResult result = m_runner.Run("/bin/sh", {"-c", c.script}, m_dir.path());
        EXPECT_EQ(result.End, c.end) << c.script;
        EXPECT_EQ(result.ExitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.Signal, c.signal) << c.script;
    }

    const TProcessResult missing = m_runner.Run(Path("no-such-program"), {}, m_dir.path());
    EXPECT_EQ(missing.End, TProcessResult::TEnd::NotStarted);
    EXPECT_FALSE(missing.StartError.isEmpty());

    WriteBytes(Path("not-executable"), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(m_runner.Run(Path("not-executable"), {}, m_dir.path()).End, TProcessResult::TEnd::NotStarted);

    EXPECT_EQ(m_runner.Run("/bin/sh", {"-c", "exit 0"}, Path("no-such-folder")).End,
              TProcessResult::TEnd::NotStarted);
    EXPECT_EQ(SignalName(11), "SIGSEGV");
}

TEST_F(ProcessRunnerTest, ArgumentsReachTheChildUnchangedInItsWorkingDirectory)
{
    // No shell in between: blanks, quotes and dollars arrive as written.
    const QStringList args = {"-c", "pwd > where.txt; printf '%s|' \"$@\" > args.txt", "sh", "a b", "it's", "$HOME",
                              "`x`"};
    ASSERT_EQ(m_runner.Run("/bin/sh", args, m_dir.path()).ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(ReadAll(Path("where.txt")).trimmed()), QDir(m_dir.path()).canonicalPath());
    EXPECT_EQ(ReadAll(Path("args.txt")), "a b|it's|$HOME|`x`|");
}

TEST_F(ProcessRunnerTest, KeepsEventsFlowingAndRestoresInputAndCursor)
{
    QStringList switches;
    m_runner.SetInputSwitch([&](bool enabled) { switches << (enabled ? "on" : "off"); });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);

    // A chatty child too: its output must not pile up in a pipe nobody reads.
    const TProcessResult result =
        m_runner.Run("/bin/sh", {"-c", "head -c 3000000 /dev/zero; head -c 100000 /dev/zero >&2; sleep 0.4"},
                     m_dir.path());
    timer.stop();

    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_GE(ticks, 10) << "timers must keep running while the child runs";
    EXPECT_EQ(switches, QStringList({"off", "on"}));
    EXPECT_EQ(m_ui.BusyDepth(), 0);

    switches.clear();
    m_runner.Run(Path("no-such-program"), {}, m_dir.path());
    EXPECT_EQ(switches, QStringList({"off", "on"}));
    EXPECT_EQ(m_ui.BusyDepth(), 0);
    EXPECT_TRUE(m_ui.Transcript().isEmpty());
}

TEST(ShellQuotedTest, QuotesEveryTextAsOneWord)
{
    struct Case {
        const char* text;
        const char* quoted;
    };
    const Case cases[] = {
        {"/opt/kv/bin/Varurodeda", "'/opt/kv/bin/Varurodeda'"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$HOME `x`", "'$HOME `x`'"},
        {"", "''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellQuoted(c.text), c.quoted) << c.text;
}

} // namespace
