// Start-up of the plug-in in separate host processes: the first start installs
// the database and takes the lock, a second process is refused while the first
// runs, a killed holder's lock is taken over, and bad settings are reported. The
// same runs as an ordinary user, who cannot write the system's lock folders.
#include "KimoPluginFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

enum class TRunAs { Self, Nobody };

// The ordinary user to run as when the tests run as root.
const passwd* NobodyUser() { return ::getpwnam("nobody"); }

class THost {
public:
    THost(const TPluginScratch& scratch, TRunAs runAs, const QString& separator = QStringLiteral("."),
          bool defaultSignals = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (defaultSignals)
            env.insert(QStringLiteral("KIMO_HOST_DEFAULT_SIGNALS"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.Path(QStringLiteral("home/data")));
        QStringList arguments{QStringLiteral(KIMO_TEST_LIBRARY), separator};
        QString program = QStringLiteral(KIMO_TEST_HOST);
        if (runAs == TRunAs::Nobody && ::geteuid() == 0) {
            // The plug-in finds a lock folder of this user's own for the engine.
            env.remove(QStringLiteral("FIREBIRD_LOCK"));
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("HOME"), scratch.Path(QStringLiteral("home")));
            const passwd* nobody = NobodyUser();
            arguments.prepend(program);
            arguments = QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                    QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                                    QStringLiteral("--")} +
                        arguments;
            program = QStringLiteral("setpriv");
        }
        m_process.setProcessEnvironment(env);
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(10000)) << m_process.errorString();
    }
    ~THost()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // "created 1 " or "created 0 <reason>".
    QString Outcome()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) {
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line.isEmpty())
            return QStringLiteral("<no answer; stderr: %1>").arg(QString::fromUtf8(m_process.readAllStandardError()));
        return line;
    }
    // The next line the host writes, waiting at most `timeoutMs`.
    QString NextLine(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine() && !deadline.hasExpired() &&
               m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void Signal(int signal) { ::kill(pid_t(m_process.processId()), signal); }
    // Whether the host ended within `timeoutMs`, killed by `signal`.
    bool EndedBySignal(int signal, int timeoutMs)
    {
        if (!m_process.waitForFinished(timeoutMs))
            return false;
        return m_process.exitStatus() == QProcess::CrashExit && m_process.exitCode() == signal;
    }
    // Ends the host the normal way (Destroy); what it said last.
    QString Stop()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(60000);
        return QString::fromUtf8(m_process.readAllStandardOutput()).trimmed();
    }
    void Kill()
    {
        m_process.kill(); // SIGKILL: no Destroy, no unlock
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

// Whether some process holds the lock on the file right now.
bool HeldByAnother(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

const QString kCreated = QStringLiteral("created 1");
const QString kAnotherInstance = QStringLiteral("created 0 KIMO cannot be started because another instance is already running.");

class StartupProcessTest : public ::testing::TestWithParam<TRunAs> {
protected:
    void SetUp() override
    {
        if (GetParam() == TRunAs::Nobody && ::geteuid() == 0) {
            if (!NobodyUser())
                GTEST_SKIP() << "running as root and there is no user \"nobody\" to start the plug-in as";
            // The ordinary user works in the scratch folder too.
            for (const QString& folder : {scratch.Path(), scratch.Path(QStringLiteral("template")),
                                          scratch.Path(QStringLiteral("xdg-user")),
                                          scratch.Path(QStringLiteral("xdg-machine"))})
                QFile::setPermissions(folder, QFile::Permissions(0x7777));
        }
        QDir().mkpath(scratch.Path(QStringLiteral("home")));
        QFile::setPermissions(scratch.Path(QStringLiteral("home")), QFile::Permissions(0x7777));
    }

    TPluginScratch scratch;
};

TEST_P(StartupProcessTest, FirstStartInstallsLocksAndRefusesASecondProcess)
{
    // A folder that does not exist yet, with a blank in its name.
    const QString database = scratch.Path(QStringLiteral("my data/sub/kimo_db.fdb"));
    const QString lock = scratch.Path(QStringLiteral("my data/sub/kimo_db.lck"));
    scratch.SetUserDatabase(database);

    THost first(scratch, GetParam());
    ASSERT_EQ(first.Outcome(), kCreated);
    EXPECT_TRUE(QFileInfo(database).isFile());
    EXPECT_TRUE(QFileInfo(database).isWritable() || ::geteuid() == 0);
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral(".tmp")));
    EXPECT_TRUE(QFileInfo::exists(lock));

    {
        THost second(scratch, GetParam());
        EXPECT_EQ(second.Outcome(), kAnotherInstance);
        EXPECT_EQ(second.Stop(), QStringLiteral("destroyed"));
    }
    // The refused process left the first one's lock alone.
    EXPECT_TRUE(QFileInfo::exists(lock));
    EXPECT_TRUE(HeldByAnother(lock));

    EXPECT_EQ(first.Stop(), QStringLiteral("destroyed"));
    EXPECT_FALSE(QFileInfo::exists(lock));

    THost third(scratch, GetParam());
    EXPECT_EQ(third.Outcome(), kCreated);
    EXPECT_EQ(third.Stop(), QStringLiteral("destroyed"));
}

// The embedded engine inside the plug-in must not take the host's signals: a C
// host's own SIGTERM handler still runs after Create, and a host that left
// SIGTERM alone is ended by it.
TEST_P(StartupProcessTest, HostKeepsItsOwnSignalHandlers)
{
    scratch.SetUserDatabase(scratch.Path(QStringLiteral("db/kimo_db.fdb")));
    {
        THost host(scratch, GetParam());
        ASSERT_EQ(host.Outcome(), kCreated);
        for (int round = 0; round < 2; ++round) {
            host.Signal(SIGTERM);
            EXPECT_EQ(host.NextLine(5000), QStringLiteral("term-handled")) << "round " << round;
        }
        EXPECT_EQ(host.Stop(), QStringLiteral("destroyed"));
    }
    THost plain(scratch, GetParam(), QStringLiteral("."), true);
    ASSERT_EQ(plain.Outcome(), kCreated);
    plain.Signal(SIGTERM);
    EXPECT_TRUE(plain.EndedBySignal(SIGTERM, 5000));
}

TEST_P(StartupProcessTest, LockOfAKilledHolderIsTakenOver)
{
    const QString database = scratch.Path(QStringLiteral("db/kimo_db.fdb"));
    scratch.SetUserDatabase(database);
    {
        THost holder(scratch, GetParam());
        ASSERT_EQ(holder.Outcome(), kCreated);
        holder.Kill();
    }
    EXPECT_TRUE(QFileInfo::exists(scratch.Path(QStringLiteral("db/kimo_db.lck"))));

    THost next(scratch, GetParam());
    EXPECT_EQ(next.Outcome(), kCreated);
    EXPECT_EQ(next.Stop(), QStringLiteral("destroyed"));
}

// Settings and files a host or a user can get wrong: each is refused with the
// reason, and an existing database is left exactly as it was.
TEST_P(StartupProcessTest, BadSettingsAreReportedAndDamageNothing)
{
    const bool ordinaryUser = GetParam() == TRunAs::Nobody || ::geteuid() != 0;
    struct TCase {
        const char* name;
        std::function<void()> arrange;
        QString expected; // a part of the outcome line
        bool needsOrdinaryUser;
    };
    const QString missingTemplate = scratch.Path(QStringLiteral("nowhere/kimo_db_template.fdb"));
    const QString textTemplate = scratch.Path(QStringLiteral("template/not_a_database.fdb"));
    const QString readOnly = scratch.Path(QStringLiteral("read-only"));
    const std::vector<TCase> cases{
        {"missing template",
         [&] {
             scratch.SetUserDatabase(scratch.Path(QStringLiteral("a/kimo_db.fdb")));
             scratch.SetTemplate(missingTemplate);
         },
         QStringLiteral("created 0 Cannot find file ") + missingTemplate, false},
        {"template that is not a database",
         [&] {
             QFile file(textTemplate);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("this is not a database\n");
             file.close();
             file.setPermissions(QFile::Permissions(0x6444));
             scratch.SetUserDatabase(scratch.Path(QStringLiteral("b/kimo_db.fdb")));
             scratch.SetTemplate(textTemplate);
         },
         QStringLiteral("created 0 The template ") + textTemplate +
             QStringLiteral(" did not give a usable database.|Could not connect to database."),
         false},
        {"folder that cannot be made",
         [&] {
             QDir().mkpath(readOnly);
             QFile::setPermissions(readOnly, QFile::Permissions(0x5555));
             scratch.SetTemplate(scratch.TemplateCopy());
             scratch.SetUserDatabase(readOnly + QStringLiteral("/sub/kimo_db.fdb"));
         },
         QStringLiteral("created 0 The directory ") + readOnly + QStringLiteral("/sub could not be created"), true},
        {"relative database path",
         [&] { scratch.SetUserDatabase(QStringLiteral("kimo_db.fdb")); },
         QStringLiteral("created 0 The database path \"kimo_db.fdb\" of the setting kimo_db is not a full path"), false},
        {"read-only folder without the database",
         [&] { scratch.SetUserDatabase(readOnly + QStringLiteral("/kimo_db.fdb")); },
         QStringLiteral("created 0 Could not copy ") + scratch.TemplateCopy() + QStringLiteral(" to ") + readOnly +
             QStringLiteral("/kimo_db.fdb (Permission denied)"),
         true},
        {"read-only folder with the database",
         [&] {
             QFile::setPermissions(readOnly, QFile::Permissions(0x7777));
             scratch.CopyDatabase(scratch.TemplateCopy(), QStringLiteral("read-only/kimo_db.fdb"));
             QFile::setPermissions(readOnly + QStringLiteral("/kimo_db.fdb"), QFile::Permissions(0x6666));
             QFile::setPermissions(readOnly, QFile::Permissions(0x5555));
         },
         QStringLiteral("created 0 KIMO cannot be started: the lock file ") + readOnly +
             QStringLiteral("/kimo_db.lck cannot be used (Permission denied)."),
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOrdinaryUser && !ordinaryUser)
            continue; // root may write anywhere
        c.arrange();
        THost host(scratch, GetParam());
        const QString outcome = host.Outcome();
        EXPECT_TRUE(outcome.contains(c.expected)) << outcome;
        EXPECT_EQ(host.Stop(), QStringLiteral("destroyed"));
    }
    // The broken template's copy is not taken for a database at the next start.
    EXPECT_FALSE(QFileInfo::exists(scratch.Path(QStringLiteral("b/kimo_db.fdb"))));
    EXPECT_FALSE(QFileInfo::exists(scratch.Path(QStringLiteral("b/kimo_db.lck"))));
}

TEST_P(StartupProcessTest, TooNewDatabaseIsRefusedUntouched)
{
    const QString database = scratch.UserDatabase();
    ExecOn(database, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION = 33")});
    QFile::setPermissions(database, QFile::Permissions(0x6666));
    const qint64 size = QFileInfo(database).size();

    THost host(scratch, GetParam());
    // The user has been told; there is nothing for the host to add.
    EXPECT_EQ(host.Outcome(), QStringLiteral("created 0"));
    EXPECT_EQ(host.Stop(), QStringLiteral("destroyed"));
    // The engine itself rewrites its header page on every attachment; the
    // database keeps its version and its size.
    EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), 33);
    EXPECT_EQ(QFileInfo(database).size(), size);
    EXPECT_TRUE(FilesLike(scratch.Path(), QStringLiteral("*_Backup_*")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Users, StartupProcessTest, ::testing::Values(TRunAs::Self, TRunAs::Nobody),
                         [](const auto& info) { return info.param == TRunAs::Self ? "Self" : "OrdinaryUser"; });

} // namespace
