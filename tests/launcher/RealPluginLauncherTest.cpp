// KIMO_GUI as a process with the real plug-in and its real editor: one editor for
// two launchers under an X server, a database held by another process, and a
// launcher killed outright. The editor is closed through its script hook
// (KIMO_EDITOR_SCRIPT), as no one sits in front of it.
#include "LauncherProcesses.h"
#include "TestSupport.h"

#include "RegistryStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kVersionTitle = QStringLiteral("KIMO 1.0.3.2");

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

    // Every editor waits until the close file exists, then closes.
    QProcessEnvironment Environment(const QString& name) const
    {
        const QString script = scratch.Path(name + QStringLiteral(".script"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("waitfor %1\nclose\n").arg(CloseFile()).toUtf8());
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
    EXPECT_EQ(output, (QStringList{"second=0", "windows=1", "first=0"})) << output.join('\n') << errors;
    EXPECT_TRUE(launchers->Sockets().isEmpty()) << launchers->Sockets().join(' ');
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
