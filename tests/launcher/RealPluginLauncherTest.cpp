// KIMO_GUI as a process with the real plug-in and its real editor: one editor for
// two launchers under an X server, a database held by another process, and a
// launcher killed outright. The editor is closed through its script hook
// (KIMO_EDITOR_SCRIPT), as no one sits in front of it.
#include "LauncherProcesses.h"
#include "TestSupport.h"

#include "RegistryStore.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kVersionTitle = QStringLiteral("KIMO 1.0.3.2");

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RealPluginLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcess install;
        install.start(QStringLiteral(KIMO_INSTALL_PATH),
                      {QStringLiteral("--template"), DataDir() + QStringLiteral("/kimo_db_template.fdb"),
                       QStringLiteral("--dll"), QStringLiteral(KIMO_DLL_PATH)});
        ASSERT_TRUE(install.waitForFinished(30000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        TRegistryStore(TRegistryScope::User)
            .WriteString(QStringLiteral("SOFTWARE/Orvalis/KIMO"), QStringLiteral("kimo_db"),
                         scratch.Path(QStringLiteral("kimo_db.fdb")));
    }

    void TearDown() override
    {
        QFile(CloseFile()).open(QIODevice::WriteOnly);
        launchers.reset();
        if (heldLock >= 0)
            ::close(heldLock);
    }

    QString CloseFile() const { return scratch.Path(QStringLiteral("close-editor")); }

    // Every editor runs `steps`, waits until the close file exists, then closes.
    QProcessEnvironment Environment(const QString& name, const QString& steps = {}) const
    {
        const QString script = scratch.Path(name + QStringLiteral(".script"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((steps + QStringLiteral("waitfor %1\nclose\n").arg(CloseFile())).toUtf8());
        QProcessEnvironment env = launchers->Environment(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("KIMO_EDITOR_SCRIPT"), script);
        return env;
    }

    QProcess& Launch(const QString& name) { return launchers->Launch(Environment(name)); }

    bool WaitForSocket(int timeoutMs = 30000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (launchers->Sockets().isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    TScratch scratch;
    std::unique_ptr<TLauncherProcesses> launchers =
        std::make_unique<TLauncherProcesses>(QStringLiteral(KIMO_GUI_PATH), scratch.Path(QStringLiteral("run")));
    int heldLock = -1;
};

TEST_F(RealPluginLauncherTest, UnderAnXServerOneEditorServesTwoLaunchers)
{
    if (!TLauncherProcesses::XToolsAvailable())
        GTEST_SKIP() << "xvfb-run and xwininfo are installed by scripts/install-deps.sh";
    QString errors;
    // The editor listens for later launchers once it is shown (after the splash).
    const QStringList output = launchers->TwoLaunchersUnderX(
        Environment(QStringLiteral("xvfb")), scratch.Path(QStringLiteral("two-launchers.sh")),
        QStringLiteral("ls '%1'/kv-instance-* >/dev/null 2>&1 && xwininfo -root -tree | grep -q '\"%2\"'")
            .arg(launchers->Runtime(), kVersionTitle),
        kVersionTitle, CloseFile(), &errors);
    EXPECT_EQ(output, (QStringList{"second=0", "windows=1", "boxes=0", "first=0"})) << output.join('\n') << errors;
    EXPECT_TRUE(launchers->Sockets().isEmpty()) << launchers->Sockets().join(' ');
}

// A double click on the desktop entry: the second start comes while the first one
// still opens the database and shows its splash. It waits for that editor, brings
// it forward and ends, without a plug-in start of its own and without a box.
TEST_F(RealPluginLauncherTest, UnderAnXServerASecondStartDuringTheSplashFindsTheStartingEditor)
{
    if (!TLauncherProcesses::XToolsAvailable())
        GTEST_SKIP() << "xvfb-run and xwininfo are installed by scripts/install-deps.sh";
    QString errors;
    const QStringList output = launchers->TwoLaunchersUnderX(
        Environment(QStringLiteral("splash")), scratch.Path(QStringLiteral("two-launchers.sh")),
        QStringLiteral("sleep 0.1"), kVersionTitle, CloseFile(), &errors, 120);
    EXPECT_EQ(output, (QStringList{"second=0", "windows=1", "boxes=0", "first=0"})) << output.join('\n') << errors;
    EXPECT_FALSE(errors.contains(QStringLiteral("another instance"))) << errors;
}

// Model versions changes the editor's title; a later start still finds it.
TEST_F(RealPluginLauncherTest, UnderAnXServerTheEditorIsFoundAfterItsTitleChanged)
{
    if (!TLauncherProcesses::XToolsAvailable())
        GTEST_SKIP() << "xvfb-run and xwininfo are installed by scripts/install-deps.sh";
    const QString title = kVersionTitle + QStringLiteral(" - Data required for VELDA for Ganda");
    QString errors;
    const QStringList output = launchers->TwoLaunchersUnderX(
        Environment(QStringLiteral("versions"), QStringLiteral("menu Model versions...\nwait 500\n"
                                                               "check clbModelVersions VELDA for Ganda\n"
                                                               "click btnOK\n")),
        scratch.Path(QStringLiteral("two-launchers.sh")),
        QStringLiteral("xwininfo -root -tree | grep -q '\"%1\"'").arg(title), title, CloseFile(), &errors, 30);
    EXPECT_EQ(output, (QStringList{"second=0", "windows=1", "boxes=0", "first=0"})) << output.join('\n') << errors;
}

// A socket under the editor's name that takes connections and never answers (a
// hung program, or none of ours) neither sends a new start away nor keeps its
// editor from being found later.
TEST_F(RealPluginLauncherTest, SilentPeerDoesNotStopANewEditor)
{
    const QByteArray digest = QCryptographicHash::hash(kVersionTitle.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString socket = launchers->Runtime() + QStringLiteral("/kv-instance-") + QString::fromLatin1(digest.left(16));
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(socket)) << silent.errorString().toStdString();

    QProcess& launcher = Launch(QStringLiteral("silent"));
    // Once its editor is shown, it answers under the name.
    const auto answers = [&socket] {
        QLocalSocket peer;
        peer.connectToServer(socket);
        if (!peer.waitForConnected(200))
            return false;
        peer.write("ping\n");
        peer.waitForBytesWritten(200);
        return peer.waitForReadyRead(500) && peer.readLine() == "ok\n";
    };
    QDeadlineTimer deadline(60000);
    while (!answers() && !deadline.hasExpired() && launcher.state() == QProcess::Running)
        QThread::msleep(100);
    EXPECT_TRUE(answers()) << launcher.readAllStandardError().toStdString();

    QFile(CloseFile()).open(QIODevice::WriteOnly);
    ASSERT_TRUE(launcher.waitForFinished(30000)) << "the launcher hangs";
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(scratch.Path(QStringLiteral("silent.script.log"))));
}

// Logout (SIGTERM), Ctrl-C and a closed terminal end the launcher the way closing
// the editor does: pending changes asked for with the default answer, unreadable
// input dropped, the plug-in shut down and its lock released, exit 128 + signal.
TEST_F(RealPluginLauncherTest, TerminationSignalsCloseTheEditorAndReleaseTheLock)
{
    struct TCase {
        int signal;
        const char* steps;
        const char* asked; // the question closing asked, in the script's log
    };
    const TCase cases[] = {
        {SIGTERM, "click btnInsert\ntype NAME Terminated\n", "Confirmation: Save the substance ?"},
        {SIGINT, "click btnInsert\ntype MolMass abc\n",
         "Confirmation: Invalid input provided, do you want to lose these changes?"},
        {SIGHUP, "", nullptr},
    };
    for (const TCase& c : cases) {
        const QString name = QStringLiteral("signal%1").arg(c.signal);
        QProcess& launcher = launchers->Launch(Environment(name, QString::fromLatin1(c.steps)));
        ASSERT_TRUE(WaitForSocket()) << launcher.readAllStandardError().toStdString();
        QThread::msleep(500); // the script's steps
        const QString lock = scratch.Path(QStringLiteral("kimo_db.lck"));
        ASSERT_TRUE(QFile::exists(lock));
        ::kill(pid_t(launcher.processId()), c.signal);
        EXPECT_TRUE(launcher.waitForFinished(5000)) << "still running 5 s after signal " << c.signal;
        launcher.waitForFinished(30000);
        EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(launcher.exitCode(), 128 + c.signal) << launcher.readAllStandardError().toStdString();
        EXPECT_FALSE(QFile::exists(lock)) << c.signal;
        const QString log = QString::fromUtf8(ReadFile(scratch.Path(name + QStringLiteral(".script.log"))));
        if (c.asked)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.asked))) << log.toStdString();
        else
            EXPECT_FALSE(log.contains(QStringLiteral("Confirmation:"))) << log.toStdString();
        EXPECT_TRUE(launchers->Sockets().isEmpty()) << launchers->Sockets().join(' ').toStdString();
    }
}

TEST_F(RealPluginLauncherTest, DatabaseHeldElsewhereEndsWithThePluginsMessage)
{
    // The plug-in's lock file, as another program holding the database keeps it.
    heldLock = ::open(QFile::encodeName(scratch.Path(QStringLiteral("kimo_db.lck"))).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(heldLock, 0);
    ASSERT_EQ(::flock(heldLock, LOCK_EX | LOCK_NB), 0);

    QProcess& launcher = Launch(QStringLiteral("held"));
    ASSERT_TRUE(launcher.waitForFinished(30000)) << "the launcher hangs";
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(launcher.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(launcher.readAllStandardError())
                    .contains(QStringLiteral("KIMO cannot be started because another instance is already running.")));
    EXPECT_TRUE(launchers->Sockets().isEmpty());
}

TEST_F(RealPluginLauncherTest, KilledLauncherLeavesNothingThatStopsTheNextStart)
{
    QProcess& killed = Launch(QStringLiteral("killed"));
    ASSERT_TRUE(WaitForSocket()) << killed.readAllStandardError().toStdString();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(5000));

    QFile(CloseFile()).open(QIODevice::WriteOnly);
    QProcess& next = Launch(QStringLiteral("next"));
    ASSERT_TRUE(next.waitForFinished(30000)) << "the next launcher hangs";
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    // Its editor was shown and closed by its script.
    EXPECT_TRUE(QFile::exists(scratch.Path(QStringLiteral("next.script.log"))));
    EXPECT_TRUE(launchers->Sockets().isEmpty()) << launchers->Sockets().join(' ');
}

} // namespace
