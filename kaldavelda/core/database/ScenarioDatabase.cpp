/*
 * Opens, closes and queries the scenario database through named Qt SQL connections on the QIBASE
 * driver. OpenScenarioDatabase first points FIREBIRD_LOCK at a private folder, then drops any
 * connection of the same name before adding a new one, so each name has at most one connection.
 * ExecSQL and SingleValue run forward-only queries and turn failures into EDatabaseError through
 * ThrowQueryError, which keeps the driver's database text and native code for
 * ApplicationErrorText.
 */
#include "database/ScenarioDatabase.h"

#include "Errors.h"
#include "FileHelpers.h"

#include <QDir>
#include <QSqlError>

#include <unistd.h>

void EnsureFirebirdLockFolder()
{
    // A value already set in the environment is left as it is.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    // For example uid 1000 with XDG_RUNTIME_DIR=/run/user/1000 gives
    // /run/user/1000/kaldavelda-firebird-1000. The uid in the name keeps users apart when the base
    // is the shared temporary folder.
    const QString folder = QDir(base).filePath(QStringLiteral("kaldavelda-firebird-%1").arg(::getuid()));
    // The engine keeps its lock tables there; a folder planted at that name by
    // someone else would let them read or disturb them.
    EnsurePrivateFolder(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

QSqlDatabase OpenScenarioDatabase(const QString& path, const QString& user, const QString& password,
                                  const QString& connectionName)
{
    EnsureFirebirdLockFolder();
    // An earlier connection of this name is closed and removed first, so addDatabase never
    // replaces a connection that is still registered.
    CloseScenarioDatabase(connectionName);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw EDatabaseError(QStringLiteral("The Firebird database driver (QIBASE) is not installed."));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(path);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // The error is copied before the local handle is reset, and the handle is reset so that no
        // QSqlDatabase copy is alive when removeDatabase drops the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("Cannot open database \"%1\": %2").arg(path, error.text()),
                             error.databaseText(), error.nativeErrorCode());
    }
    return db;
}

void CloseScenarioDatabase(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The inner block ends this local copy before removeDatabase, for the same reason as in
        // OpenScenarioDatabase.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void ThrowQueryError(const QSqlQuery& query, const QString& context)
{
    const QSqlError error = query.lastError();
    // The database's own text is preferred because ConstraintNameOf parses it; `context` is put
    // directly in front of it, with no separator.
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    throw EDatabaseError(context.isEmpty() ? text : context + text, error.databaseText(), error.nativeErrorCode());
}

QSqlQuery ExecSQL(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    // Forward-only, as the result is read once from start to end.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        ThrowQueryError(query);
    return query;
}

QVariant SingleValue(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query = ExecSQL(db, sql);
    // No row gives an invalid QVariant; a row with a null first column gives whatever the driver
    // returns for that null.
    if (!query.next())
        return {};
    return query.value(0);
}
