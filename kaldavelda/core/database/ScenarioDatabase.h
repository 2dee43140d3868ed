#pragma once
// Low-level access to the scenario database through Qt SQL (QIBASE driver). The
// connector builds on this; everything else reaches the database through the
// named connection it opens.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

inline constexpr char kTheDatabase[] = "theDatabase";

// Makes sure embedded Firebird has a lock folder this user can write: the
// engine's default under /tmp is not writable for ordinary users. The per-user
// folder must be this user's alone (EnsurePrivateFolder); EInOutError otherwise.
void EnsureFirebirdLockFolder();

// Opens `path` (a local file, or "host:path" on a server) as the named connection,
// replacing an earlier connection of that name. Raises EDatabaseError.
QSqlDatabase OpenScenarioDatabase(const QString& path, const QString& user = {}, const QString& password = {},
                                  const QString& connectionName = QString::fromLatin1(kTheDatabase));
void CloseScenarioDatabase(const QString& connectionName = QString::fromLatin1(kTheDatabase));

// Runs one statement; raises EDatabaseError carrying the driver's text and code.
QSqlQuery ExecSQL(const QSqlDatabase& db, const QString& sql);
// First column of the first row; an invalid QVariant when there is no row.
QVariant SingleValue(const QSqlDatabase& db, const QString& sql);

// Raises EDatabaseError for the query's last error, with `context` before the text.
[[noreturn]] void ThrowQueryError(const QSqlQuery& query, const QString& context = {});
