/*
 * Implements one database connection: Connect turns the type code into a dialect, registers and
 * opens a named Qt SQL connection, then runs the version callback and the ID-table probe,
 * disconnecting again if either throws. ExecSQL, SingleValueFetch and OpenQuery each check the
 * connection, hand the text to Monitor and turn a Qt failure into EDatabaseError through
 * ThrowSqlError. A process-wide counter is bumped on opens, closes, writes, commits and rollbacks
 * so caches can tell they are stale. The schema version lives in SYSDBINFO and per-table IDs in
 * SYSTABLES. ExecuteScript and MakeBackup build upgrades from these pieces.
 */
#include "TDACDatabase.h"

#include "DACErrors.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

namespace {

// Starts at 1 and is only ever incremented; one counter serves every TDACDatabase of the process,
// and being atomic, increments from different threads are not lost.
std::atomic<quint64> g_writeGeneration{1};

void BumpWriteGeneration() { ++g_writeGeneration; }

} // namespace

// Callers keep the value they last saw and compare: any difference means some database may have
// been written, reopened or closed since.
quint64 TDACDatabase::WriteGeneration() { return g_writeGeneration.load(); }

namespace {

// A function-local static, built on first use and shared by every connection that has no interface
// of its own.
IUserInterface& DefaultUserInterface()
{
    // Messages to standard error, no windows: safe in a host without a QApplication.
    static TConsoleUserInterface ui;
    return ui;
}

ISleeper& DefaultSleeper()
{
    static TRealSleeper sleeper;
    return sleeper;
}

// Literal formats and Boolean reading of a database that is not connected yet.
const TDACDialect& FallbackDialect()
{
    // Used by Dialect() while m_dialect is null, that is before any Connect has made a dialect or
    // after MakeDACDialect returned none.
    static const TDACFirebirdDialect dialect;
    return dialect;
}

QString UniqueConnectionName()
{
    static std::atomic<int> counter{0};
    // Pre-increment gives TDACDatabase_1, TDACDatabase_2 and so on, so two objects never share one
    // Qt connection registration.
    return QStringLiteral("TDACDatabase_%1").arg(++counter);
}

[[noreturn]] void ThrowSqlError(const QSqlError& error)
{
    // The driver's own message is preferred; Qt's general text is used only when the driver gave
    // none.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    throw EDatabaseError(text, error.databaseText(), error.nativeErrorCode());
}

} // namespace

TDACDatabase::TDACDatabase(const QString& connectionName)
    : m_connectionName(connectionName.isEmpty() ? UniqueConnectionName() : connectionName)
{
}

TDACDatabase::~TDACDatabase()
{
    try {
        Disconnect();
    } catch (...) {
        // A destructor must not throw; closing a connection has nothing to report.
    }
    // Cleared so the callback cannot be reached from a half-destroyed object.
    OnCheckVersion = nullptr;
    // The handle is released before removeDatabase, because Qt warns when a connection is removed
    // while a QSqlDatabase for it is still in use.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QString TDACDatabase::Msg(const char* operation, const QString& text) const
{
    return DacMessage(className(), QString::fromLatin1(operation), text);
}

const TDACDialect& TDACDatabase::Dialect() const { return m_dialect ? *m_dialect : FallbackDialect(); }

void TDACDatabase::SetUserInterface(IUserInterface* ui) { m_ui = ui; }

IUserInterface& TDACDatabase::UserInterface() const { return m_ui ? *m_ui : DefaultUserInterface(); }

void TDACDatabase::SetSleeper(ISleeper* sleeper) { m_sleeper = sleeper; }

void TDACDatabase::Monitor(const QString& sql) const
{
    m_lastSQL = sql;
    if (m_monitor)
        m_monitor(sql);
}

// --- connection --------------------------------------------------------------

void TDACDatabase::Connect(uint8_t dbType, const QString& path, const QString& userName, const QString& password,
                           bool autoUpgrade)
{
    DAC_ASSERT(!path.trimmed().isEmpty(), Msg("Connect", QStringLiteral("Path is empty")));
    // Any previous connection is closed first, so Connect on an open object switches databases
    // instead of failing.
    Disconnect();
    m_dbType = dbType;
    m_path = path;
    m_userName = userName;
    m_password = password;
    // Reset here and probed again below once the new database is open.
    m_idTableExists = false;

    TBusyCursor busy(UserInterface());
    if (dbType == DAC_DBTYPE_UNKNOWN)
        throw DacError(Msg("Connect", QStringLiteral("DBType=Unknown is illegal")));
    m_dialect = MakeDACDialect(dbType);
    if (!m_dialect)
        throw DacError(Msg("Connect", QStringLiteral("Unknown DBType")));

    const QString databaseName = m_dialect->DatabaseName(path);
    if (!QSqlDatabase::isDriverAvailable(m_dialect->DriverName()))
        throw DacError(Msg("Connect", Format(QStringLiteral("Database driver %s is not installed"),
                                             {m_dialect->DriverName()})));
    // Same order as in the destructor: drop the handle, remove an old registration of this name,
    // then register the new driver under it.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_db = QSqlDatabase::addDatabase(m_dialect->DriverName(), m_connectionName);
    m_db.setDatabaseName(databaseName);
    m_db.setUserName(userName);
    m_db.setPassword(password);
    m_db.setConnectOptions(m_dialect->ConnectOptions());
    // A failed open throws here, before the try below; the fields above already hold the new type
    // and path, and the connection stays closed.
    OpenConnection();

    try {
        if (OnCheckVersion) {
            // On a database without SYSDBINFO this call creates the table with version 1 before
            // the callback sees it.
            const qint32 version = GetDBVersion();
            // A refusal disconnects without throwing, so Connect returns normally with
            // IsConnected() false.
            if (!OnCheckVersion(*this, version, autoUpgrade))
                Disconnect();
        }
        if (IsConnected() && m_dialect->ProbesIDTableOnConnect()) {
            try {
                // Only success matters: any framework error from this query is taken to mean the
                // ID table does not exist.
                SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("SYSTABLES"));
                m_idTableExists = true;
            } catch (const EKaldaError&) {
                m_idTableExists = false;
            }
        }
    } catch (...) {
        // A database that failed its checks is not left half-connected.
        Disconnect();
        throw;
    }
}

void TDACDatabase::OpenConnection()
{
    // Bumped before the attempt, so a failed open also changes the generation.
    BumpWriteGeneration();
    if (!m_db.open())
        ThrowSqlError(m_db.lastError());
}

void TDACDatabase::CloseConnection()
{
    BumpWriteGeneration();
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
    // Reset so that a transaction can be started again after the connection is reopened.
    m_inTransaction = false;
}

void TDACDatabase::Reconnect()
{
    CloseConnection();
    (m_sleeper ? *m_sleeper : DefaultSleeper()).Sleep(3000);
    OpenConnection();
}

void TDACDatabase::Disconnect() { CloseConnection(); }

bool TDACDatabase::IsConnected() const { return m_db.isValid() && m_db.isOpen(); }

// true demands an open connection, false demands that none be open; each mismatch raises.
void TDACDatabase::CheckConnectStatus(bool connectionRequired) const
{
    if (connectionRequired && !IsConnected())
        throw DacError(Msg("CheckConnectStatus", QStringLiteral("Database connection does not exist.")));
    if (!connectionRequired && IsConnected())
        throw DacError(Msg("CheckConnectStatus", QStringLiteral("Database connection already exists, disconnect first")));
}

bool TDACDatabase::TableExists(const QString& name) const
{
    CheckConnectStatus(true);
    // Views count as tables, and names match regardless of letter case, so "systables" finds
    // SYSTABLES.
    const QStringList tables = m_db.tables(QSql::Tables) + m_db.tables(QSql::Views);
    for (const QString& table : tables)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// --- SQL ---------------------------------------------------------------------

void TDACDatabase::ExecSQL(const QString& sql)
{
    CheckConnectStatus(true);
    Monitor(sql);
    // Bumped for every statement, reads included, and before execution, so a failed statement also
    // counts.
    BumpWriteGeneration();
    QSqlQuery query(m_db);
    if (!query.exec(sql))
        ThrowSqlError(query.lastError());
}

QVariant TDACDatabase::SingleValueFetch(const QString& expression, const QString& source, const QString& whereCondition)
{
    CheckConnectStatus(true);
    // For example ("COUNT(*)", "SYSTABLES", "TABLENAME='X'") builds SELECT COUNT(*) AS MVALUE FROM
    // SYSTABLES WHERE TABLENAME='X'.
    QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral(" AS MVALUE FROM ") + source;
    if (!whereCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereCondition;
    Monitor(sql);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        ThrowSqlError(query.lastError());
    // No row is an error; a row holding NULL is returned as a null QVariant.
    if (!query.next())
        throw DacError(Msg("SingleValueFetch", Format(QStringLiteral("Empty recordset for query \"%s\"."), {sql})));
    return query.value(0);
}

void TDACDatabase::OpenQuery(const QStringList* sqlList, std::unique_ptr<QSqlQuery>& query)
{
    DAC_ASSERT(sqlList, Msg("OpenQuery", QStringLiteral("SQLList not assigned")));
    DAC_ASSERT(!sqlList->isEmpty(), Msg("OpenQuery", QStringLiteral("empty SQLList")));
    CheckConnectStatus(true);
    // The lines form one statement, joined with newlines.
    const QString sql = sqlList->join(QLatin1Char('\n'));
    // A query cannot be moved to another connection: a passed one is replaced by a
    // fresh query on this one.
    if (!query)
        query = std::make_unique<QSqlQuery>(m_db);
    else
        *query = QSqlQuery(m_db);
    query->setForwardOnly(true);
    Monitor(sql);
    // Text starting with SELECT, after leading blanks and in any case, is treated as a read;
    // everything else bumps the generation.
    if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        BumpWriteGeneration();
    if (!query->exec(sql))
        ThrowSqlError(query->lastError());
}

void TDACDatabase::StartTransaction(TDACIsolationLevel isolationLevel)
{
    CheckConnectStatus(true);
    if (m_inTransaction)
        throw DacError(Msg("StartTransaction", QStringLiteral("Already within transaction.")));
    if (!m_db.transaction())
        ThrowSqlError(m_db.lastError());
    // Only remembered; the Qt transaction above is started without it.
    m_isolationLevel = isolationLevel;
    m_inTransaction = true;
}

void TDACDatabase::Commit()
{
    CheckConnectStatus(true);
    if (!m_inTransaction)
        throw DacError(Msg("Commit", QStringLiteral("Not within transaction.")));
    BumpWriteGeneration();
    // If the commit fails the flag stays set, so the caller can still call Rollback.
    if (!m_db.commit())
        ThrowSqlError(m_db.lastError());
    m_inTransaction = false;
}

void TDACDatabase::Rollback()
{
    CheckConnectStatus(true);
    if (!m_inTransaction)
        throw DacError(Msg("Rollback", QStringLiteral("Not within transaction.")));
    BumpWriteGeneration();
    // Cleared before the call, so even a failed rollback leaves the object free to start a new
    // transaction.
    m_inTransaction = false;
    if (!m_db.rollback())
        ThrowSqlError(m_db.lastError());
}

// --- literals ----------------------------------------------------------------

QDateTime TDACDatabase::ServerDateTime()
{
    CheckConnectStatus(true);
    const QString sql = Dialect().ServerDateTimeSQL();
    // A dialect without a server-time statement gets the local clock.
    if (sql.isEmpty())
        return QDateTime::currentDateTime();
    Monitor(sql);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        ThrowSqlError(query.lastError());
    if (!query.next())
        throw DacError(Msg("ServerDateTime", Format(QStringLiteral("Empty recordset for query \"%s\"."), {sql})));
    // The dialect's statement must name its column DATENOW.
    return query.value(QStringLiteral("DATENOW")).toDateTime();
}

QString TDACDatabase::ServerDateTimeToStr(const QDateTime& value) const
{
    CheckConnectStatus(true);
    return Dialect().DateTimeToStr(value);
}

QString TDACDatabase::ServerFloatToStr(double value) const
{
    // A connection is required although only the dialect formats the value.
    CheckConnectStatus(true);
    return Dialect().FloatToStr(value);
}

QString TDACDatabase::ServerSQLUpperCase(const QString& expression) const
{
    CheckConnectStatus(true);
    return Dialect().SQLUpperCase(expression);
}

bool TDACDatabase::StrToBoolean(const QString& text) const
{
    // Needs no connection: before Connect the fallback dialect decides how the text compares with
    // the true string.
    DAC_ASSERT(!text.trimmed().isEmpty(), Msg("StrToBoolean", QStringLiteral("empty string")));
    return Dialect().ReadsTrue(text, m_trueString);
}

// --- schema version ----------------------------------------------------------

qint32 TDACDatabase::GetDBVersion()
{
    CheckConnectStatus(true);
    try {
        // Succeeds on an existing table; any error leads to the check below.
        return SingleValueFetch(QStringLiteral("DBVERSION"), QStringLiteral("SYSDBINFO")).toInt();
    } catch (const EKaldaError&) {
        // Only a database without the table starts at version 1; any other failure
        // (an empty or broken table) is not papered over.
        if (TableExists(QStringLiteral("SYSDBINFO")))
            throw;
    }
    // Reached only when SYSDBINFO is absent: the table is created and seeded, so a fresh database
    // reports version 1.
    ExecSQL(Format(QStringLiteral("CREATE TABLE %s (%s INTEGER)"), {"SYSDBINFO", "DBVERSION"}));
    ExecSQL(Format(QStringLiteral("INSERT INTO %s (%s) VALUES (%d)"), {"SYSDBINFO", "DBVERSION", 1}));
    return 1;
}

qint32 TDACDatabase::IncrementDBVersion()
{
    const qint32 version = GetDBVersion();
    // The UPDATE has no WHERE and sets every row; for version 3 it writes 4, and the re-read
    // returns what the database now holds.
    ExecSQL(Format(QStringLiteral("UPDATE %s SET %s=%d"), {"SYSDBINFO", "DBVERSION", version + 1}));
    return GetDBVersion();
}

// --- IDs ---------------------------------------------------------------------

void TDACDatabase::CreateIDTable()
{
    // VARCHAR(31) matches the 1 to 31 characters NewID accepts.
    ExecSQL(Format(QStringLiteral("CREATE TABLE %s (%s VARCHAR(31) NOT NULL, %s INTEGER)"),
                   {"SYSTABLES", "TABLENAME", "HIGHESTID"}));
    ExecSQL(Format(QStringLiteral("ALTER TABLE %s ADD CONSTRAINT %s_PK PRIMARY KEY (%s)"),
                   {"SYSTABLES", "SYSTABLES", "TABLENAME"}));
}

qint32 TDACDatabase::NewID(const QString& tableName)
{
    const QString trimmed = tableName.trimmed();
    DAC_ASSERT(!trimmed.isEmpty() && trimmed.size() <= 31,
               Msg("NewID", Format(QStringLiteral("Table name \"%s\" must have 1 to 31 characters"), {trimmed})));
    CheckConnectStatus(true);
    // Trimmed and upper-cased before quoting, so "orders " and "ORDERS" share one counter row.
    const QString name = QuotedSQL(trimmed.toUpper());

    // Only dialects that create the ID table on demand reach this; others rely on the table being
    // there already.
    if (!m_idTableExists && Dialect().CreatesIDTable()) {
        // An upgrade script may have created the table since Connect looked.
        if (!TableExists(QStringLiteral("SYSTABLES")))
            CreateIDTable();
        m_idTableExists = true;
    }

    // Throws when a transaction is already open, and before the try below, so NewID cannot run
    // inside a caller's transaction and then triggers no rollback.
    StartTransaction(TDACIsolationLevel::ReadCommitted);
    try {
        const QString condition = Format(QStringLiteral("%s=%s"), {"TABLENAME", name});
        const qint64 count = SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("SYSTABLES"), condition)
                                 .toLongLong();
        // A table's first request adds its row through the dialect; the UPDATE then adds one to
        // whatever HIGHESTID that row was given.
        if (count == 0)
            ExecSQL(Dialect().IDRowInsertSQL(name));
        ExecSQL(Format(QStringLiteral("UPDATE %s SET %s=%s+1 WHERE %s=%s"),
                       {"SYSTABLES", "HIGHESTID", "HIGHESTID", "TABLENAME", name}));
        // The ID is read back inside the same transaction that incremented it.
        const QVariant id = SingleValueFetch(QStringLiteral("HIGHESTID"), QStringLiteral("SYSTABLES"), condition);
        Commit();
        return id.toInt();
    } catch (...) {
        try {
            Rollback();
        } catch (...) {
            // The original failure is the one worth reporting.
        }
        throw;
    }
}

// --- scripts and backups -----------------------------------------------------

qint32 TDACDatabase::ExecuteScript(const QStringList& lines)
{
    IUserInterface& ui = UserInterface();
    QString failing;
    // failing holds the statement being run, so the dialog can name it.
    try {
        CheckConnectStatus(true);
        QString pending;
        // Schema changes run on a fresh connection, after the engine has had time to
        // let go of the old metadata.
        auto runPending = [&](bool reconnect) {
            // A pending text of blanks is dropped without a reconnect or a statement.
            if (!pending.trimmed().isEmpty()) {
                failing = pending;
                if (reconnect)
                    Reconnect();
                ExecSQL(pending);
            }
            pending.clear();
        };
        for (const QString& line : lines) {
            // Empty lines and lines starting with "//" are skipped; the markers must be the whole
            // line, in any case and without surrounding blanks.
            if (!line.isEmpty() && !line.startsWith(QLatin1String("//"))) {
                const QString upper = line.toUpper();
                if (upper == QLatin1String("<EXECUTE>"))
                    runPending(true);
                else if (upper == QLatin1String("<COMMIT>"))
                    runPending(false);
                else
                    pending = pending.isEmpty() ? line : pending + QLatin1Char(' ') + line;
            }
            // Called for every line, skipped ones included.
            ui.ProcessEvents();
        }
        // Text after the last marker still runs, on a fresh connection.
        runPending(true);
        // Cleared so that a failure in IncrementDBVersion is reported with the statement it sent,
        // which Monitor stores in m_lastSQL.
        failing.clear();
        m_lastSQL.clear();
        return IncrementDBVersion();
    } catch (const std::exception& error) {
        if (failing.isEmpty())
            failing = m_lastSQL;
        // The message uses "\r" as its line break.
        ui.Message(TMsgKind::Error,
                   QStringLiteral("Database update error !\rReport the following error message to technical support:"
                                  "\r\rSQL= \"") +
                       failing + QStringLiteral("\", Message= \"") + ErrorText(error) + QLatin1Char('"'),
                   TButtons::OK);
        return -1;
    }
}

QString TDACDatabase::BackupFileName(const QString& path, qint32 version, const QDateTime& stamp)
{
    const QFileInfo info(path);
    QString stem = path;
    // Without a suffix the whole path is the stem; otherwise the last suffix is dropped, so
    // "a.b.fdb" keeps "a.b", and a bare "app.fdb" becomes "./app".
    if (!info.suffix().isEmpty())
        stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QDate date = stamp.date();
    const QTime time = stamp.time();
    // For "/data/app.fdb" and version 7 this gives "/data/app_Backup_v7_" plus 14 digits year to
    // second, always ending ".fdb" whatever the source suffix.
    return stem + Format(QStringLiteral("_Backup_v%d_%.4d%.2d%.2d%.2d%.2d%.2d.fdb"),
                         {version, date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

QString TDACDatabase::MakeBackup(qint32 version)
{
    CheckConnectStatus(true);
    // Dialects without a database file get no copy and an empty path.
    if (!Dialect().HasBackupFile())
        return {};
    // The stamp is read from the server while the connection is still open.
    const QDateTime stamp = ServerDateTime();
    const QString source = m_db.databaseName();
    const QString target = BackupFileName(source, version, stamp);

    // The file is copied with the connection closed.
    CloseConnection();
    const bool sourceExists = QFileInfo(source).isFile();
    QString copyError;
    if (sourceExists) {
        // QFile::copy never overwrites: an older copy of the same second goes first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            copyError = Format(QStringLiteral("Cannot replace the existing backup %s"), {target});
        else {
            QFile file(source);
            if (!file.copy(target))
                copyError = Format(QStringLiteral("Cannot copy %s to %s: %s"), {source, target, file.errorString()});
        }
    }
    // The database is reopened whatever happened to the copy.
    if (!sourceExists) {
        try {
            // A failure to reopen is swallowed here only.
            OpenConnection();
        } catch (const EKaldaError&) {
            // The missing file is the failure to report.
        }
        throw EAssertionFailed(Format(QStringLiteral("Cannot find file %s"), {source}));
    }
    // Here a failure to reopen propagates and takes precedence over any copy error.
    OpenConnection();
    // Without a backup an upgrade must not start: a failing step would take the
    // user's only copy of the data with it.
    if (!copyError.isEmpty())
        throw EInOutError(copyError);
    return target;
}
