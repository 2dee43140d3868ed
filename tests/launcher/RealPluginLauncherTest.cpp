// KIMO_GUI as a process with the real plug-in and its real editor: one editor for
// two launchers under an X server, a database held by another process, and a
// launcher killed outright. The editor is closed through its script hook
// (KIMO_EDITOR_SCRIPT), as no one sits in front of it.
#include "TestSupport.h"

#include "RegistryStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kVersionTitle = QStringLiteral("KIMO 1.0.3.2");

class RealPluginLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime = scratch.Path(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        database = scratch.Path(QStringLiteral("kimo_db.fdb"));
        QProcess install;
        install.start(QStringLiteral(KIMO_INSTALL_PATH),
                      {QStringLiteral("--template"), DataDir() + QStringLiteral("/kimo_db_template.fdb"),
                       QStringLiteral("--dll"), QStringLiteral(KIMO_DLL_PATH)});
        ASSERT_TRUE(install.waitForFinished(30000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        TRegistryStore(TRegistryScope::User)
            .WriteString(QStringLiteral("SOFTWARE/Orvalis/KIMO"), QStringLiteral("kimo_db"), database);
    }

    void TearDown() override
    {
        QFile(CloseFile()).open(QIODevice::WriteOnly);
        for (auto& process : processes)
            if (process->state() != QProcess::NotRunning && !process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("KIMO_EDITOR_SCRIPT"), script);
        return env;
    }

    QProcess& Launch(const QString& name)
    {
        processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes.back();
        process.setProcessEnvironment(Environment(name));
        process.start(QStringLiteral(KIMO_GUI_PATH), {});
        EXPECT_TRUE(process.waitForStarted(5000)) << process.errorString();
        return process;
    }

    QStringList Sockets() const
    {
        return QDir(runtime).entryList({QStringLiteral("kv-instance-*")}, QDir::System | QDir::Files);
    }

    bool WaitForSocket(int timeoutMs = 30000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (Sockets().isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    TScratch scratch;
    QString runtime;
    QString database;
    int heldLock = -1;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(RealPluginLauncherTest, UnderAnXServerOneEditorServesTwoLaunchers)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (xvfbRun.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "xvfb-run and xwininfo are installed by scripts/install-deps.sh";
    const QString script = scratch.Path(QStringLiteral("two-launchers.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"sh(export QT_QPA_PLATFORM=xcb
"$1" & first=$!
i=0
# The editor listens for later launchers once it is shown (after the splash).
until ls "$XDG_RUNTIME_DIR"/kv-instance-* >/dev/null 2>&1 && xwininfo -root -tree | grep -q "\"$2\""; do
  i=$((i + 1)); if [ $i -gt 600 ]; then echo "editor not shown"; kill $first; exit 1; fi
  sleep 0.05
done
timeout 5 "$1"; echo "second=$?"
sleep 0.3
echo "windows=$(xwininfo -root -tree | grep -c "\"$2\"")"
: > "$3"
wait $first; echo "first=$?"
)sh");
    file.close();

    QProcess run;
    run.setProcessEnvironment(Environment(QStringLiteral("xvfb")));
    run.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("/bin/sh"), script, QStringLiteral(KIMO_GUI_PATH),
                        kVersionTitle, CloseFile()});
    ASSERT_TRUE(run.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    EXPECT_EQ(output.split('\n', Qt::SkipEmptyParts), (QStringList{"second=0", "windows=1", "first=0"}))
        << output.toStdString() << run.readAllStandardError().toStdString();
    EXPECT_TRUE(Sockets().isEmpty()) << Sockets().join(' ');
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
    EXPECT_TRUE(Sockets().isEmpty());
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
    EXPECT_TRUE(Sockets().isEmpty()) << Sockets().join(' ');
}

} // namespace
