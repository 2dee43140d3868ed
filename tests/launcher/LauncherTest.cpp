// KIMO_GUI as the user meets it, started as a process against the stand-in plug-in
// (tests/pluginclient/StubKimoPlugin.cpp), whose editor stays open until the test
// creates a file and whose start fails while another process holds its lock.
#include "LauncherProcesses.h"
#include "TestSupport.h"

#include "RegistryStore.h"
#include "TKIMOLauncher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The plug-in's call log is matched by line prefix, so these texts must stay at the start of the
// logged lines.
const QString kShown = QStringLiteral("OpenUI shown listening=1");
const QString kActivated = QStringLiteral("OpenUI activated");
const QString kLockedMessage = QStringLiteral(
    "EKIMOException: TKIMOServer.Create : the substances database is in use by another program");

class LauncherTest : public ::testing::Test {
protected:
    // The kimo_dll registry value points the launcher at the test plug-in; the test that deletes
    // it exercises the library dialog.
    void SetUp() override
    {
        log = scratch.Path(QStringLiteral("calls.log"));
        closeFile = scratch.Path(QStringLiteral("close-editor"));
        lockFile = scratch.Path(QStringLiteral("kimo_db.lck"));
        TRegistryStore(TRegistryScope::User)
            .WriteString(QStringLiteral("SOFTWARE/Orvalis/KIMO"), QStringLiteral("kimo_dll"),
                         QStringLiteral(STUB_KIMO_PATH));
    }

    void TearDown() override
    {
        // The close file is created before the processes are reset, so any editor still open ends
        // normally. Without it, the destructor would wait 10 s for each process and then kill it.
        QFile(closeFile).open(QIODevice::WriteOnly);
        launchers.reset();
        if (heldLock >= 0)
            ::close(heldLock);
    }

    // The log, close-file and lock paths reach the plug-in through its STUB_KIMO_* variables.
    QProcessEnvironment Environment() const
    {
        // The scratch registry included.
        QProcessEnvironment env = launchers->Environment(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("STUB_KIMO_LOG"), log);
        env.insert(QStringLiteral("STUB_KIMO_CLOSE_FILE"), closeFile);
        env.insert(QStringLiteral("STUB_KIMO_LOCK"), lockFile);
        return env;
    }

    QProcess& Launch() { return launchers->Launch(Environment()); }

    QStringList LogLines() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    qsizetype Count(const QString& prefix) const
    {
        qsizetype count = 0;
        for (const QString& line : LogLines())
            count += line.startsWith(prefix) ? 1 : 0;
        return count;
    }

    bool WaitForCount(const QString& prefix, qsizetype count, int timeoutMs = 15000) const
    {
        // Polls every 50 ms and gives up after 15 s by default. It returns as soon as at least
        // `count` matching lines exist.
        QDeadlineTimer deadline(timeoutMs);
        while (Count(prefix) < count) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    QStringList SocketsLeft() const { return launchers->Sockets(); }

    void CloseEditor() const { QFile(closeFile).open(QIODevice::WriteOnly); }

    // Stands for another program that has the substances database open.
    void HoldDatabaseLock()
    {
        // O_CLOEXEC keeps the launched processes from inheriting the lock. LOCK_NB makes the lock
        // fail at once instead of blocking if it is already held.
        heldLock = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(heldLock, 0);
        ASSERT_EQ(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
    }

    TScratch scratch;
    // Declared after scratch, so scratch exists when its path is taken and outlives the processes.
    // TearDown also resets this member early.
    std::unique_ptr<TLauncherProcesses> launchers =
        std::make_unique<TLauncherProcesses>(QStringLiteral(KIMO_GUI_PATH), scratch.Path(QStringLiteral("run")));
    QString log;
    QString closeFile;
    QString lockFile;
    int heldLock = -1;
};

// The stream was written by the launcher, so it is rewound before being read from the start in
// 256-byte chunks.
QString ReadAll(std::FILE* stream)
{
    std::rewind(stream);
    QByteArray text;
    char chunk[256];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream))
        text.append(chunk, qsizetype(n));
    return QString::fromLocal8Bit(text);
}

} // namespace

TEST_F(LauncherTest, SecondLauncherBringsTheRunningEditorForwardAndEnds)
{
    QProcess& first = Launch();
    ASSERT_TRUE(WaitForCount(kShown, 1)) << LogLines().join('\n');

    QProcess& second = Launch();
    // The second launcher must end by itself once it has handed over to the running editor.
    ASSERT_TRUE(second.waitForFinished(5000)) << "the second launcher did not end within 5 s";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitForCount(kActivated, 1, 2000));
    // One plug-in start and one editor; the second launcher only asked for its version.
    EXPECT_EQ(Count("Create "), 1);
    EXPECT_EQ(Count("OpenUI guid="), 1);
    EXPECT_EQ(Count("Version "), 2);
    EXPECT_EQ(first.state(), QProcess::Running);

    CloseEditor();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(LogLines().contains("OpenUI closed"));
    EXPECT_EQ(LogLines().last(), "Destroy");
    EXPECT_EQ(LogLines().filter("OpenUI guid=").value(0), "OpenUI guid= ask=0");
    // The second word of the Create line carries the separator that was passed to the plug-in.
    EXPECT_EQ(LogLines().filter("Create ").value(0).section(' ', 1, 1), "separator=,");
    EXPECT_TRUE(SocketsLeft().isEmpty()) << SocketsLeft().join(' ');
}

TEST_F(LauncherTest, FailedStartIsReportedOnStandardErrorWithoutHanging)
{
    // With the lock held elsewhere, the plug-in's start fails, and the launcher must exit with
    // code 1 and the exception text.
    HoldDatabaseLock();
    QProcess& launcher = Launch();
    ASSERT_TRUE(launcher.waitForFinished(15000)) << "the launcher hangs";
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    EXPECT_EQ(launcher.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(launcher.readAllStandardError()).trimmed(), kLockedMessage);
    // The plug-in is shut down after its failed start, and no editor opened.
    EXPECT_EQ(Count("Destroy"), 1);
    EXPECT_EQ(Count("OpenUI"), 0);
    EXPECT_TRUE(SocketsLeft().isEmpty());
}

TEST_F(LauncherTest, KilledLauncherLeavesNothingThatStopsTheNextStart)
{
    QProcess& killed = Launch();
    ASSERT_TRUE(WaitForCount(kShown, 1)) << LogLines().join('\n');
    // The dead launcher's socket is left behind. The next launcher must not take that socket for a
    // running editor.
    killed.kill(); // SIGKILL: nothing is cleaned up
    ASSERT_TRUE(killed.waitForFinished(5000));
    EXPECT_EQ(SocketsLeft().size(), 1); // the dead editor's socket is still there

    QProcess& next = Launch();
    // A second "shown" line with no activation proves the next launcher opened its own editor.
    ASSERT_TRUE(WaitForCount(kShown, 2)) << LogLines().join('\n');
    EXPECT_EQ(Count(kActivated), 0);
    EXPECT_EQ(next.state(), QProcess::Running);
    CloseEditor();
    ASSERT_TRUE(next.waitForFinished(10000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_TRUE(SocketsLeft().isEmpty()) << SocketsLeft().join(' ');
}

TEST_F(LauncherTest, UnderAnXServerOneEditorWindowServesBothLaunchers)
{
    if (!TLauncherProcesses::XToolsAvailable())
        GTEST_SKIP() << "xvfb-run and xwininfo are installed by scripts/install-deps.sh";
    QString errors;
    const QStringList output = launchers->TwoLaunchersUnderX(
        Environment(), scratch.Path(QStringLiteral("two-launchers.sh")),
        QStringLiteral("grep -q \"^OpenUI shown listening=1\" '%1' 2>/dev/null").arg(log),
        QStringLiteral("KIMO Stub 1.0.0.0"), closeFile, &errors);
    EXPECT_EQ(output, (QStringList{"second=0", "windows=1", "boxes=0", "first=0"})) << output.join('\n') << errors;
    EXPECT_EQ(Count(kActivated), 1);
    EXPECT_EQ(Count("Create "), 1);
}

TEST_F(LauncherTest, CancelledLibraryDialogEndsWithTheLocatingError)
{
    // Without the registry value, the launcher has to ask for the library through the user
    // interface.
    TRegistryStore(TRegistryScope::User).DeleteValue(QStringLiteral("SOFTWARE/Orvalis/KIMO"), QStringLiteral("kimo_dll"));
    TTestUserInterface ui;
    ui.ExpectDialog(QString());
    // Standard error goes to a temporary file, which is closed by the deleter when the test ends.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(errors);
    // The launcher runs in this process with the test interface, so no child process is involved.
    EXPECT_EQ(TKIMOLauncher(ui, errors.get()).Run(), 1);
    EXPECT_EQ(ReadAll(errors.get()), "TKIMOInterface.Version : Error locating the KIMO dll path\n");
    // Asked once; without a screen the error is not shown in a box as well.
    EXPECT_EQ(ui.Transcript().size(), 2) << ui.Transcript().join(" | ");
    EXPECT_TRUE(ui.AllConsumed());
}
