// The window program as the desktop runs it: started on a display, ended by the
// session.
#include "../batch/ProcessTools.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"
#include "RegistryStore.h"
#include "connection/VeldaInstall.h"
#include "connection/VeldaRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <optional>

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
// the connection is closed and the program ends with code 0 at once. The set-up is
// the build tree's own (scripts/run.sh): nothing recorded for the machine, only the
// user's database, so the window finds its installation in its own folder.
TEST(WindowProcessTest, SigtermEndsTheWindowCleanly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_FAIL() << "xvfb-run is missing (scripts/install-deps.sh installs it)";
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Window.fdb");
    ASSERT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "install", db}), 0);
    ASSERT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "runs", db}), 0); // answers the first-access question
    ASSERT_FALSE(QFileInfo::exists(TRegistryStore::ScopeFile(TRegistryScope::Machine)));

    QProcess xvfb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_DATA_HOME", scratch.Path("data-home"));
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
    const QString errors = QString::fromUtf8(xvfb.readAllStandardError());
    EXPECT_EQ(xvfb.exitCode(), 0) << errors;
    EXPECT_FALSE(errors.contains("Error: ")) << errors;
    EXPECT_TRUE(QFileInfo(scratch.Path("data-home/KaldaVelda/XYVelda.ini")).isFile());

    // The file opens again and holds every run.
    EXPECT_EQ(LocalValue(db, "SELECT COUNT(*) FROM RUNS").toInt(), 6);
}

// Whether the process has taken the termination signals for itself (it blocks them
// first thing): from then on SIGTERM ends it the program's own way.
bool BlocksSigterm(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1u;
    return false;
}

std::optional<QString> UserDatabaseValue()
{
    return TRegistryStore(TRegistryScope::User).ReadString(QString::fromLatin1(kVeldaRegistryKey), "theDatabase");
}

// An installation made by another user: the machine knows the database, this user
// has no value of his own yet.
class StartUpProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Window.fdb");
        InstallScenarioManagerRegistry(BinDir(), m_db, m_scratch.Path("windir"));
        ASSERT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "runs", m_db}), 0); // answers the first-access question
        TRegistryStore(TRegistryScope::User).DeleteValue(QString::fromLatin1(kVeldaRegistryKey), "theDatabase");
        ASSERT_FALSE(UserDatabaseValue().has_value());
    }
    // The window program without a screen; every box and dialog it opens waits there.
    void Start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_window.setProcessEnvironment(env);
        m_window.start(BinDir() + "/KaldaVeldaGUI", {});
        ASSERT_TRUE(m_window.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return BlocksSigterm(pid_t(m_window.processId())); }, 30000));
    }
    // Ends it as the session does and returns its exit code.
    int Terminate()
    {
        EXPECT_EQ(::kill(pid_t(m_window.processId()), SIGTERM), 0);
        EXPECT_TRUE(m_window.waitForFinished(30000)) << "still running 30 s after SIGTERM";
        m_errors = QString::fromUtf8(m_window.readAllStandardError());
        return m_window.exitCode();
    }

    TScratch m_scratch;
    QString m_db;
    QProcess m_window;
    QString m_errors;
};

TEST_F(StartUpProcessTest, AUserWithoutADatabaseOfHisOwnGetsTheMachinesOne)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitFor([&] { return HoldsFileOpen(pid_t(m_window.processId()), m_db); }, 60000))
        << "the window never opened the machine's database: " << QString::fromUtf8(m_window.readAllStandardError());
    EXPECT_EQ(UserDatabaseValue(), std::optional<QString>(m_db));
    QThread::msleep(500);
    EXPECT_EQ(Terminate(), 0) << m_errors;
    EXPECT_FALSE(m_errors.contains("Error: ")) << m_errors;
}

// With no value anywhere the user is told so, an empty value is remembered, and he is
// asked for the file; cancelling (here: the session ending) ends the program.
TEST_F(StartUpProcessTest, WithoutAnyValueTheUserIsToldAndAskedForTheFile)
{
    TRegistryStore(TRegistryScope::Machine).DeleteValue(QString::fromLatin1(kVeldaRegistryKey), "theDatabase");
    ASSERT_NO_FATAL_FAILURE(Start());
    QThread::msleep(1500); // at the message box by now, on all but the slowest machine
    EXPECT_EQ(Terminate(), 1) << m_errors;
    const QStringList expected{"Error: Key theDatabase not there", "Open Kalda-VELDA database [Cancel]",
                               "Error: " + kNotConnected};
    QStringList seen;
    for (const QString& line : m_errors.split('\n'))
        if (expected.contains(line))
            seen << line;
    EXPECT_EQ(seen, expected) << m_errors;
    EXPECT_EQ(UserDatabaseValue(), std::optional<QString>(QString()));
}

} // namespace
