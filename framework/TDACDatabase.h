#pragma once
// One database connection of the data-access framework: connecting, plain SQL
// execution, single values, transactions, SQL literals, the schema version record,
// per-table integer IDs, upgrade scripts and backup copies.
//
// Every statement is SQL text. ExecSQL, SingleValueFetch and OpenQuery take that
// text as it is: they are for the framework and its stores only, which build every
// value into it through the literal functions below (texts through QuotedSQL).
#include "DACValues.h"
#include "TDACDialect.h"

#include "Sleeper.h"
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class TDACDatabase;

// Called after every successful connect with the schema version; false refuses
// the database, which is then disconnected again.
using TDACCheckVersionEvent = std::function<bool(TDACDatabase& database, qint32 version, bool autoUpgrade)>;

// Isolation levels callers may ask for. The Qt Firebird driver cannot pass a
// transaction parameter block, so every transaction runs as concurrency/wait; with
// one connection in one process the difference cannot be observed.
enum class TDACIsolationLevel { ReadCommitted, RepeatableRead, Serializable };

class TDACDatabase {
public:
    // `connectionName` names the Qt SQL connection; empty gives a unique one.
    explicit TDACDatabase(const QString& connectionName = {});
    virtual ~TDACDatabase();
    TDACDatabase(const TDACDatabase&) = delete;
    TDACDatabase& operator=(const TDACDatabase&) = delete;

    virtual QString className() const { return QStringLiteral("TDACDatabase"); }

    // --- services -------------------------------------------------------------
    // Dialogs, the busy cursor and event processing. The default writes messages to
    // standard error and never touches a window, so a host without a QApplication
    // is safe. Not owned; pass nullptr to return to the default.
    void SetUserInterface(IUserInterface* ui);
    IUserInterface& UserInterface() const;
    // The waits of ExecuteScript. Not owned; nullptr returns to real sleeping.
    void SetSleeper(ISleeper* sleeper);
    // Sees the text of every statement just before it is sent (tracing, tests).
    void SetSQLMonitor(std::function<void(const QString&)> monitor) { m_monitor = std::move(monitor); }

    // --- connection -----------------------------------------------------------
    void Connect(uint8_t dbType, const QString& path, const QString& userName, const QString& password,
                 bool autoUpgrade);
    void Disconnect();
    bool IsConnected() const;
    void CheckConnectStatus(bool connectionRequired) const;

    uint8_t DBType() const { return m_dbType; }
    const QString& Path() const { return m_path; }
    const QString& ConnectionName() const { return m_connectionName; }
    // The Qt connection, for queries the caller builds itself.
    QSqlDatabase SqlDatabase() const { return m_db; }

    TDACCheckVersionEvent OnCheckVersion;

    // --- SQL --------------------------------------------------------------------
    void ExecSQL(const QString& sql);
    // SELECT expression AS MVALUE FROM source [WHERE condition]; the first row's value.
    QVariant SingleValueFetch(const QString& expression, const QString& source, const QString& whereCondition = {});
    // Opens the lines as one forward-only query. When `query` is empty a new one is
    // made; the caller owns it.
    void OpenQuery(const QStringList* sqlList, std::unique_ptr<QSqlQuery>& query);
    void OpenQuery(const QStringList& sqlList, std::unique_ptr<QSqlQuery>& query) { OpenQuery(&sqlList, query); }

    void StartTransaction(TDACIsolationLevel isolationLevel);
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // --- literals -------------------------------------------------------------
    QDateTime ServerDateTime();
    QString ServerDateTimeToStr(const QDateTime& value) const;
    QString ServerFloatToStr(double value) const;
    QString ServerSQLUpperCase(const QString& expression) const;

    void SetTrueString(const QString& text) { m_trueString = text; }
    void SetFalseString(const QString& text) { m_falseString = text; }
    const QString& TrueString() const { return m_trueString; }
    const QString& FalseString() const { return m_falseString; }
    QString BooleanToStr(bool value) const { return value ? m_trueString : m_falseString; }
    bool StrToBoolean(const QString& text) const;

    // --- schema version, IDs, scripts, backups ----------------------------------
    qint32 GetDBVersion();
    qint32 IncrementDBVersion();
    qint32 NewID(const QString& tableName);
    bool IDTableExists() const { return m_idTableExists; }
    // Runs an upgrade script; the new schema version, or -1 after the error dialog.
    qint32 ExecuteScript(const QStringList& lines);
    // Copies the database file next to itself before an upgrade; the copy's path.
    // Raises when the copy fails, after the connection has been reopened.
    QString MakeBackup(qint32 version);
    // The name MakeBackup gives the copy of `path`.
    static QString BackupFileName(const QString& path, qint32 version, const QDateTime& stamp);

    // Whether a table or view of that name exists (letter case ignored).
    bool TableExists(const QString& name) const;

    // Changes whenever a database of the process may have changed: a statement
    // through ExecSQL (every write of the framework goes there), a statement other
    // than a SELECT through OpenQuery, a commit, a rollback, a connect or a
    // disconnect. Caches of database contents compare it to know they are stale.
    static quint64 WriteGeneration();

private:
    QString Msg(const char* operation, const QString& text) const;
    const TDACDialect& Dialect() const;
    void OpenConnection();
    void CloseConnection();
    void Reconnect();
    void Monitor(const QString& sql) const;
    void CreateIDTable();

    QString m_connectionName;
    QSqlDatabase m_db;
    uint8_t m_dbType = DAC_DBTYPE_UNKNOWN;
    std::unique_ptr<TDACDialect> m_dialect;
    QString m_path;
    QString m_userName;
    QString m_password;
    TDACIsolationLevel m_isolationLevel = TDACIsolationLevel::ReadCommitted;
    QString m_trueString = QStringLiteral("YES");
    QString m_falseString = QStringLiteral("NO");
    bool m_idTableExists = false;
    bool m_inTransaction = false;
    IUserInterface* m_ui = nullptr;
    ISleeper* m_sleeper = nullptr;
    std::function<void(const QString&)> m_monitor;
    mutable QString m_lastSQL;
};
