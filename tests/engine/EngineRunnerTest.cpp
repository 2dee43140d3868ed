/*
 * Tests TEngineRunner against engines written as shell scripts into the test's own folder. The run
 * outcome is judged from the error file left in the run directory and from how the process ended.
 * The engine is found by name ignoring case and started in the run directory with only the
 * standard descriptors at idle priority. Its start line is saved in run.sh so it can be repeated.
 * Bad window types, input names and run directories are refused before anything starts.
 */
#include "EngineTestSupport.h"
#include "Errors.h"
#include "engine/RunFiles.h"
#include "engine/TEngineRunner.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// An engine folder and a run directory of the test's own, with a fake engine
// script written per test.
class EngineRunnerTest : public ::testing::Test {
protected:
    // The runner already holds both paths from its construction, but the folders exist only once
    // SetUp has made them.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(EngineDir()));
        ASSERT_TRUE(QDir().mkpath(RunDir()));
    }

    QString EngineDir() const { return m_root.filePath("engine folder"); }
    QString RunDir() const { return m_root.filePath("runs"); }
    QString RunPath(const QString& name) const { return QDir(RunDir()).filePath(name); }

    // The default name is the one the runner looks for; passing another spelling tests the
    // case-insensitive search.
    void WriteEngine(const QByteArray& body, const QString& name = "Varurodeda")
    {
        WriteExecutable(QDir(EngineDir()).filePath(name), "#!/bin/sh\n" + body + "\n");
    }

    // The second argument is the window type: the tests pass 0 and 1, and 3 is refused.
    TEngineRunResult Run(const QString& input = "17.vld") { return m_engine.RunEngine(input, 1); }

    QTemporaryDir m_root;
    TTestUserInterface m_ui;
    // m_root must stay declared before m_engine, whose initializer calls EngineDir() and RunDir()
    // on it.
    TEngineRunner m_engine{m_ui, EngineDir(), RunDir()};
};

TEST_F(EngineRunnerTest, OutcomeFollowsTheErrorFileNotTheExitCode)
{
    struct Case {
        const char* name;
        QByteArray script;
        int outcome;
    };
    // Without an error file the run succeeds whatever the exit code. An empty file or exactly 12
    // lines means interrupted, whether the lines end in CR LF or LF, the last is unterminated or
    // the extension is upper case. Any other count, even one line after exit 0, is an engine error
    // carrying the file's text. In the printf format each CR LF from Lines becomes the escapes
    // \r\n, so the script writes the same bytes.
    const Case cases[] = {
        {"no error file", "exit 0", eoSuccess},
        {"no error file, exit code 5", "exit 5", eoSuccess},
        {"empty error file", ": > 17.err", eoInterrupted},
        {"12 lines", "printf '" + Lines(12).replace("\r\n", "\\r\\n") + "' > 17.err", eoInterrupted},
        {"12 lines, last unterminated", "printf '" + Lines(12, false).replace("\r\n", "\\r\\n") + "' > 17.err",
         eoInterrupted},
        {"12 lines with LF only", "printf '" + Lines(12).replace("\r\n", "\\n") + "' > 17.err", eoInterrupted},
        {"12 lines, upper-case name", "printf '" + Lines(12).replace("\r\n", "\\r\\n") + "' > 17.ERR",
         eoInterrupted},
        {"11 lines", "printf '" + Lines(11).replace("\r\n", "\\r\\n") + "' > 17.err", eoEngineError},
        {"13 lines", "printf '" + Lines(13).replace("\r\n", "\\r\\n") + "' > 17.err", eoEngineError},
        {"one line, exit code 0", "printf 'ERROR: no weather\\r\\n' > 17.err; exit 0", eoEngineError},
    };
    for (const Case& c : cases) {
        // The run directory is emptied between cases because an error file left by one case would
        // decide the next, as the stale-file test shows.
        QDir(RunDir()).removeRecursively();
        QDir().mkpath(RunDir());
        WriteEngine(c.script);
        const TEngineRunResult result = Run();
        EXPECT_EQ(result.Outcome, c.outcome) << c.name;
        EXPECT_EQ(result.Signal, 0) << c.name;
        if (c.outcome == eoEngineError)
            EXPECT_TRUE(result.ErrorText.startsWith("line 1\r\n") || result.ErrorText == "ERROR: no weather\r\n")
                << c.name << ": " << result.ErrorText;
        else
            EXPECT_TRUE(result.ErrorText.isEmpty()) << c.name;
    }
}

// A missing engine and one without the execute bit both give eoNotStarted. The second also reports
// a start error and never ran, since its marker file is absent.
TEST_F(EngineRunnerTest, EngineThatCannotStartGivesOutcome2)
{
    // no engine at all
    EXPECT_EQ(Run().Outcome, eoNotStarted);

    // an engine without the right to run
    WriteBytes(QDir(EngineDir()).filePath("Varurodeda"), "#!/bin/sh\n: > started\n");
    const TEngineRunResult result = Run();
    EXPECT_EQ(result.Outcome, eoNotStarted);
    EXPECT_FALSE(result.StartError.isEmpty());
    EXPECT_FALSE(QFile::exists(RunPath("started")));
}

TEST_F(EngineRunnerTest, CrashIsAnEngineErrorNamingTheSignal)
{
    // kill -SEGV $$ kills the script's own shell, so the process ends by signal 11 and the error
    // text names that signal.
    WriteEngine("kill -SEGV $$");
    TEngineRunResult result = Run();
    EXPECT_EQ(result.Outcome, eoEngineError);
    EXPECT_EQ(result.Signal, 11);
    EXPECT_EQ(result.ErrorText, "Engine ended abnormally (signal 11, SIGSEGV).");

    // What the engine managed to write before it died follows the signal line,
    // even when that happens to be 12 lines.
    WriteEngine("printf '" + Lines(12).replace("\r\n", "\\r\\n") + "' > 17.err; kill -KILL $$");
    result = Run();
    EXPECT_EQ(result.Outcome, eoEngineError);
    EXPECT_EQ(result.Signal, 9);
    EXPECT_EQ(result.ErrorText, "Engine ended abnormally (signal 9, SIGKILL).\r\n" + QString::fromLatin1(Lines(12)));
}

// Stopped by us before it had armed its interrupt report, an engine leaves only
// its exit code; without an error file that must not read as a success.
TEST_F(EngineRunnerTest, EngineWeStoppedThatLeftOnlyAnExitCodeWasInterrupted)
{
    // Judge is called directly on a hand-made result without an error file. Exit code 130 with
    // Interrupted set means interrupted, while exit code 0 under the same flag is a success.
    TProcessResult stopped;
    stopped.End = TProcessResult::TEnd::Exited;
    stopped.Interrupted = true;
    stopped.ExitCode = 130;
    EXPECT_EQ(TEngineRunner::Judge(stopped, RunDir(), "17.vld").Outcome, eoInterrupted);
    stopped.ExitCode = 0; // it finished before the stop reached it
    EXPECT_EQ(TEngineRunner::Judge(stopped, RunDir(), "17.vld").Outcome, eoSuccess);
}

TEST_F(EngineRunnerTest, StaleErrorFileDecidesAgainUnlessTheEngineReplacesIt)
{
    // An error file already in the run directory is read as this run's report when the engine
    // leaves it in place; only removing it gives success.
    WriteBytes(RunPath("17.err"), "* VELDA error report\r\nERROR: earlier run\r\n");
    WriteEngine("exit 0");
    TEngineRunResult result = Run();
    EXPECT_EQ(result.Outcome, eoEngineError);
    EXPECT_EQ(result.ErrorText, "* VELDA error report\r\nERROR: earlier run\r\n");

    WriteEngine("rm -f 17.err");
    EXPECT_EQ(Run().Outcome, eoSuccess);
}

TEST_F(EngineRunnerTest, StartsTheEngineInTheRunDirectoryWithTheBareInputName)
{
    // The script records its working directory and arguments: it must run in the canonical run
    // directory with 17.vld as its only argument.
    WriteEngine("pwd > where.txt; printf '%s|' \"$@\" > args.txt");
    ASSERT_EQ(Run().Outcome, eoSuccess);
    EXPECT_EQ(QString::fromUtf8(ReadAll(RunPath("where.txt")).trimmed()), QDir(RunDir()).canonicalPath());
    EXPECT_EQ(ReadAll(RunPath("args.txt")), "17.vld|");
}

TEST_F(EngineRunnerTest, FindsTheEngineIgnoringCase)
{
    WriteEngine(": > found", "VARURODEDA");
    EXPECT_EQ(m_engine.EnginePath(), QDir(EngineDir()).filePath("VARURODEDA"));
    ASSERT_EQ(Run().Outcome, eoSuccess);
    EXPECT_TRUE(QFile::exists(RunPath("found")));
}

TEST_F(EngineRunnerTest, EngineHasOnlyStandardDescriptorsAndIdlePriority)
{
    // Opened without close-on-exec in the test process, this descriptor reaches the child unless
    // the runner closes it. The engine must see only 0, 1 and 2 and a niceness of 19; ASSERT_GE
    // makes sure the descriptor is not a standard one.
    const int leaked = ::open(QFile::encodeName(RunPath("database.fdb")).constData(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(leaked, 3);
    // exec drops the script's own descriptor, so what remains is what the engine got
    WriteEngine("exec /bin/sh -c 'exec > fds.txt; ls /proc/$$/fd; exec > nice.txt; nice'");
    const TEngineRunResult result = Run();
    ::close(leaked);
    ASSERT_EQ(result.Outcome, eoSuccess);
    EXPECT_EQ(ReadAll(RunPath("fds.txt")), "0\n1\n2\n");
    EXPECT_EQ(ReadAll(RunPath("nice.txt")).trimmed(), "19");
}

TEST_F(EngineRunnerTest, RunScriptRepeatsTheStartAndRunsTheSameEngine)
{
    // A folder name a shell would otherwise take apart.
    const QString odd = m_root.filePath("it's $HOME `x`");
    ASSERT_TRUE(QDir().mkpath(odd));
    WriteExecutable(QDir(odd).filePath("Varurodeda"), "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > ran.txt\n");
    TEngineRunner engine(m_ui, odd, RunDir());
    ASSERT_EQ(engine.RunEngine("17.vld", 0).Outcome, eoSuccess);

    const QString enginePath = QDir(odd).filePath("Varurodeda");
    EXPECT_EQ(QString::fromUtf8(ReadAll(RunPath("run.sh"))), ShellQuoted(enginePath) + " 17.vld\n");
    QFile::remove(RunPath("ran.txt"));

    TProcessRunner runner(m_ui);
    ASSERT_EQ(runner.Run("/bin/sh", {RunPath("run.sh")}, RunDir()).ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(ReadAll(RunPath("ran.txt"))), enginePath + "|17.vld|");
}

TEST_F(EngineRunnerTest, RunScriptThatCannotBeWrittenStopsBeforeTheEngine)
{
    WriteEngine(": > started");
    // A directory named run.sh makes writing the script fail with EInOutError, and the engine
    // never starts.
    ASSERT_TRUE(QDir().mkpath(RunPath("run.sh"))); // a folder where the file should go
    EXPECT_THROW(Run(), EInOutError);
    EXPECT_FALSE(QFile::exists(RunPath("started")));
}

// Window type 3 throws EAssertion with "Internal error", an input name with a path part is also an
// EAssertion, and a relative run directory gives EInOutError. None of these starts the engine, as
// the missing marker file shows.
TEST_F(EngineRunnerTest, RefusesUnknownWindowTypeAndUnusableRunDirectory)
{
    WriteEngine(": > started");
    try {
        m_engine.RunEngine("17.vld", 3);
        ADD_FAILURE() << "window type 3 accepted";
    } catch (const EAssertion& e) {
        EXPECT_EQ(e.Message(), "Internal error");
    }
    EXPECT_THROW(m_engine.RunEngine("../17.vld", 0), EAssertion);
    TEngineRunner relative(m_ui, EngineDir(), "runs");
    EXPECT_THROW(relative.RunEngine("17.vld", 0), EInOutError);
    EXPECT_FALSE(QFile::exists(RunPath("started")));
}

} // namespace
