// The window program as the desktop runs it: started on a display, ended by the
// session.
#include "../batch/ProcessTools.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

bool HoldsFileOpen(pid_t pid, const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == canonical)
            return true;
    return false;
}

// At logout the desktop sends SIGTERM: the window closes as if the user closed it,
// the connection is closed and the program ends with code 0 at once.
TEST(WindowProcessTest, SigtermEndsTheWindowCleanly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_FAIL() << "xvfb-run is missing (scripts/install-deps.sh installs it)";
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Window.fdb");
    ASSERT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "install", db}), 0);
    ASSERT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "runs", db}), 0); // answers the first-access question

    QProcess xvfb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    xvfb.setProcessEnvironment(env);
    xvfb.start(QStringLiteral("xvfb-run"), {"-a", BinDir() + "/KaldaVeldaGUI"});
    ASSERT_TRUE(xvfb.waitForStarted());
    pid_t window = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            const QList<pid_t> found = ChildrenNamed(pid_t(xvfb.processId()), QStringLiteral("KaldaVeldaGUI"));
            window = found.isEmpty() ? 0 : found.first();
            return window != 0 && HoldsFileOpen(window, db);
        },
        60000))
        << "the window never opened its database: " << QString::fromUtf8(xvfb.readAllStandardError());
    QThread::msleep(1000); // let it reach its event loop and show the grid

    ASSERT_EQ(::kill(window, SIGTERM), 0);
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(window); }, 5000)) << "still running 5 s after SIGTERM";
    ASSERT_TRUE(xvfb.waitForFinished(30000));
    EXPECT_EQ(xvfb.exitCode(), 0) << QString::fromUtf8(xvfb.readAllStandardError());

    // The file opens again and holds every run.
    EXPECT_EQ(LocalValue(db, "SELECT COUNT(*) FROM RUNS").toInt(), 6);
}

} // namespace
