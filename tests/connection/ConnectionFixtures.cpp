/*
 * Builds and inspects Firebird databases for the connection tests. isql-fb and gbak run as child
 * processes, with the account passed through ISC_USER and ISC_PASSWORD. Single values are read
 * over short-lived QIBASE connections, each with a unique name. ServerAccess reads the server
 * location from the environment and probes its TCP port. TServerDatabase creates a database under
 * a unique path on that server and drops it in its destructor.
 */
#include "ConnectionFixtures.h"

#include "connection/VeldaInstall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

QString RunIsql(const QString& sql, const QString& user, const QString& password)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a user, no account is exported, and isql-fb works with whatever the inherited
    // environment provides.
    if (!user.isEmpty()) {
        env.insert(QStringLiteral("ISC_USER"), user);
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
    }
    isql.setProcessEnvironment(env);
    // Merged channels let error text appear in the output that is reported on failure.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -q quiets the banner. -b stops at the first SQL error with a failing exit code, which the
    // check below catches.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!isql.waitForStarted()) {
        ADD_FAILURE() << "isql-fb cannot be started";
        return {};
    }
    isql.write(sql.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    const QString output = QString::fromUtf8(isql.readAll());
    // A crash or a non-zero exit fails the test, but the output is still returned.
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        ADD_FAILURE() << "isql-fb failed: " << output.toStdString();
    return output;
}

QString StubDatabaseSql(int version, const QString& accessed, bool withRow)
{
    QString sql = QStringLiteral(
        "CREATE TABLE DBINFO (DBVERSION INTEGER, DBDATE TIMESTAMP, ACCESSED VARCHAR(3) NOT NULL,"
        " EMAILSUPPORTADDRESS VARCHAR(100), CONSTRAINT DBINFO_1 CHECK (ACCESSED='Yes' OR ACCESSED='No'));\n"
        "CREATE TABLE PROJECTS (PROJECTID INTEGER NOT NULL PRIMARY KEY, DESCRIPTION VARCHAR(255));\n"
        "CREATE TABLE RUNS (RUNID INTEGER NOT NULL PRIMARY KEY, PROJECTID INTEGER, NAME VARCHAR(255),"
        " SELECTEDFOREXECUTION VARCHAR(3), RESULTSSUMMARY VARCHAR(20), RESULTSDETAILED VARCHAR(20),"
        " RESULTSREPORT VARCHAR(3));\n"
        "COMMIT;\n"
        "INSERT INTO PROJECTS VALUES (1, 'Stub project');\n"
        "INSERT INTO RUNS VALUES (7, 1, 'Stub run', 'Yes', 'NotAvailable', 'NotAvailable', 'No');\n");
    // Without the row, DBINFO stays empty. `accessed` goes straight into a column whose CHECK
    // allows only 'Yes' or 'No'.
    if (withRow)
        sql += QStringLiteral("INSERT INTO DBINFO VALUES (%1, CURRENT_TIMESTAMP, '%2', 'support@example.org');\n")
                   .arg(version)
                   .arg(accessed);
    // The final COMMIT makes the inserted rows permanent.
    return sql + QStringLiteral("COMMIT;\n");
}

void CreateLocalDatabase(const QString& path, int version, const QString& accessed, bool withRow)
{
    // The folder above the database file is made first, so CREATE DATABASE has somewhere to put
    // it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    RunIsql(QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n").arg(path) +
            StubDatabaseSql(version, accessed, withRow));
}

void CreateEmptyDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    RunIsql(QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n").arg(path));
}

// Shared by all ValueOver calls, so each connection name ("fixture-1", "fixture-2", ...) is new.
static std::atomic<int> s_connections{0};

static QVariant ValueOver(const QString& databaseName, const QString& user, const QString& password,
                          const QString& sql)
{
    const QString name = QStringLiteral("fixture-%1").arg(++s_connections);
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(databaseName);
        db.setUserName(user);
        db.setPassword(password);
        if (!db.open()) {
            ADD_FAILURE() << "cannot open " << databaseName.toStdString() << ": " << db.lastError().text().toStdString();
        } else {
            QSqlQuery query(db);
            // next() moves to the first row. An empty result counts as a failure and leaves an
            // invalid QVariant.
            if (!query.exec(sql) || !query.next())
                ADD_FAILURE() << "no value for " << sql.toStdString() << ": " << query.lastError().text().toStdString();
            else
                result = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Empty user and password: the local embedded engine is used.
QVariant LocalValue(const QString& path, const QString& sql) { return ValueOver(path, {}, {}, sql); }

QString InstallInto(const TScratch& scratch, const QString& database)
{
    const QString program = scratch.Path(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Bin"));
    // The connection test file is copied from the build's Bin folder into program/Bin.
    scratch.CopyDatabase(BinDir() + QStringLiteral("/Bin/ConnectionTest.ib"), QStringLiteral("program/Bin/ConnectionTest.ib"));
    InstallScenarioManagerRegistry(program, database, scratch.Path(QStringLiteral("windir")));
    return program;
}

QMap<QString, QByteArray> Snapshot(const QStringList& folders)
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders) {
        // Hidden entries are included. Folders are recorded too, with a trailing "/" and no hash,
        // so a newly created empty folder also shows up as a change.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (QFileInfo(path).isDir())
                files.insert(path + QLatin1Char('/'), {});
            else if (file.open(QIODevice::ReadOnly))
                files.insert(path, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
        }
    }
    return files;
}

void WriteSettingsFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Owner read and write only, set right after opening and before any line is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The section header comes first, then each line with its own newline.
    file.write(QStringLiteral("[Database]\n").toUtf8());
    for (const QString& line : lines)
        file.write((line + QLatin1Char('\n')).toUtf8());
}

static QString RecordedServerPassword()
{
    QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString password;
    // Among lines beginning "ISC_PASSWORD=" (13 characters), the last one wins, with quotes and
    // surrounding blanks removed. A missing file gives an empty password.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("ISC_PASSWORD=")))
            password = line.mid(13).remove(QLatin1Char('"')).trimmed();
    return password;
}

static QString EnvOr(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty counts as unset.
    return value.isEmpty() ? fallback : value;
}

// The server answers when its port accepts a TCP connection.
static QString ProbeServer(const QString& host)
{
    QString name = host;
    QString port = QStringLiteral("3050");
    // A host may carry its port after a slash, as in "host/3051"; without one, port 3050 is used.
    if (const int slash = host.indexOf(QLatin1Char('/')); slash >= 0) {
        name = host.left(slash);
        port = host.mid(slash + 1);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.toUtf8().constData(), port.toUtf8().constData(), &hints, &found) != 0)
        return QStringLiteral("cannot resolve %1").arg(name);
    QString reason = QStringLiteral("nothing listens on %1 port %2").arg(name, port);
    for (addrinfo* a = found; a; a = a->ai_next) {
        // SOCK_CLOEXEC keeps the probe socket out of child processes started at the same time.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // The socket is closed straight away; only whether connect succeeded matters. The first
        // address that accepts ends the search.
        const bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
        if (connected) {
            reason.clear();
            break;
        }
    }
    freeaddrinfo(found);
    return reason;
}

TServerAccess ServerAccess()
{
    TServerAccess access;
    access.host = EnvOr("KV_FB_HOST", QStringLiteral("127.0.0.1"));
    access.user = EnvOr("KV_FB_USER", QStringLiteral("SYSDBA"));
    access.password = EnvOr("KV_FB_PASSWORD", RecordedServerPassword());
    access.folder = EnvOr("KV_FB_DIR", QStringLiteral("/var/tmp/kaldavelda-fbtest"));
    const QString notStarted = qEnvironmentVariable("KV_FB_UNAVAILABLE");
    // A reason given by the test command takes precedence, and then no probe is made.
    if (!notStarted.isEmpty()) {
        access.unreachableReason = QStringLiteral("the Firebird server on loopback could not be started: ") + notStarted;
    } else if (const QString probe = ProbeServer(access.host); !probe.isEmpty()) {
        access.unreachableReason = QStringLiteral("no Firebird server answers on %1 (%2); scripts/start-firebird-server.sh "
                                                  "starts one on loopback")
                                       .arg(access.host, probe);
    }
    return access;
}

void RequireServer(const TServerAccess& access)
{
    // FAIL() is a fatal failure: it returns from this helper and marks the current test failed.
    if (!access.unreachableReason.isEmpty())
        FAIL() << access.unreachableReason.toStdString();
}

static std::atomic<int> s_serverDatabases{0};

static QString UniqueServerPath(const TServerAccess& access, const QString& name)
{
    // For example, "<folder>/conn-4711-3.fdb": the process id separates parallel test processes,
    // and the counter separates databases made within one process.
    return QStringLiteral("%1/%2-%3-%4.fdb").arg(access.folder, name).arg(::getpid()).arg(++s_serverDatabases);
}

// Runs a Firebird tool; the account, when given, travels in the environment.
static void RunTool(const QString& program, const QStringList& arguments, const QString& user = {},
                    const QString& password = {})
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!user.isEmpty()) {
        env.insert(QStringLiteral("ISC_USER"), user);
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
    }
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // Waits up to two minutes. A timeout, crash or non-zero exit each fail the test with the
    // tool's output.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << tool.readAll().toStdString();
}

TServerDatabase::TServerDatabase(const TServerAccess& access, const QString& name, TFromTemplate)
    : m_access(access), m_path(UniqueServerPath(access, name))
{
    // The template is copied first so no other test's engine ever opens the shared file;
    // the backup then travels to the server through the client, as any user's would.
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("template.fdb"));
    const QString backup = work.filePath(QStringLiteral("template.fbk"));
    // A missing template fails the test, but the steps below still run.
    if (!QFile::copy(DataDir() + QStringLiteral("/scenario_template.fdb"), copy))
        ADD_FAILURE() << "the scenario template is missing in " << DataDir().toStdString();
    // The copy is limited to owner read and write.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The backup is made locally without an account. The restore with -c then creates the database
    // on the server as host:path, using the server account.
    RunTool(QStringLiteral("gbak"), {QStringLiteral("-b"), copy, backup});
    RunTool(QStringLiteral("gbak"), {QStringLiteral("-c"), backup, ServerPath()}, m_access.user, m_access.password);
}

TServerDatabase::TServerDatabase(const TServerAccess& access, const QString& name, int version,
                                 const QString& accessed)
    : m_access(access), m_path(UniqueServerPath(access, name))
{
    // The stub schema is created directly on the server, as host:path, with the server account.
    RunIsql(QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n").arg(ServerPath()) +
                StubDatabaseSql(version, accessed),
            m_access.user, m_access.password);
}

TServerDatabase::~TServerDatabase()
{
    // Connects as the server account and drops the database, so the server folder does not keep
    // test files.
    RunIsql(QStringLiteral("CONNECT '%1';\nDROP DATABASE;\n").arg(ServerPath()), m_access.user, m_access.password);
}

QVariant TServerDatabase::Value(const QString& sql) const
{
    // Reads over its own connection with the server account, addressing the database as host:path.
    return ValueOver(ServerPath(), m_access.user, m_access.password, sql);
}
