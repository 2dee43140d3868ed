#pragma once
// Databases, installations and server access for the connection tests.
#include "TestSupport.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Runs isql-fb with `sql` on standard input; the account, when given, travels in the
// environment. Returns its output; a failure fails the current test.
QString RunIsql(const QString& sql, const QString& user = {}, const QString& password = {});

// The scenario database as far as connecting cares: DBINFO with the schema version and
// the first-access flag (no row when `withRow` is false), plus the project and run
// columns the batch tool lists.
QString StubDatabaseSql(int version, const QString& accessed, bool withRow = true);

// Creates a local stub database with the embedded engine.
void CreateLocalDatabase(const QString& path, int version = 89, const QString& accessed = QStringLiteral("Yes"),
                         bool withRow = true);
// An empty database, as the installation's connection test file.
void CreateEmptyDatabase(const QString& path);

// One value from a local database that the code under test has closed again.
QVariant LocalValue(const QString& path, const QString& sql);

// The program folder of a test installation inside the scratch folder: a copy of the
// shipped Bin/ConnectionTest.ib and the machine and user registry values pointing at
// `database`.
QString InstallInto(const TScratch& scratch, const QString& database);

// Content of every regular file below the folders, keyed by path, to prove that
// nothing was written.
QMap<QString, QByteArray> Snapshot(const QStringList& folders);

// Writes a settings file in section "Database" with the given lines, mode 0600.
void WriteSettingsFile(const QString& path, const QStringList& lines);

// How the tests reach the Firebird server: KV_FB_HOST (default 127.0.0.1: an address,
// so no name lookup is needed), KV_FB_USER (SYSDBA), KV_FB_PASSWORD (default: the
// distribution's SYSDBA.password file, which the start script keeps current) and
// KV_FB_DIR (the server folder for test databases). KV_FB_UNAVAILABLE, set by the test
// command when the start script failed, holds why.
struct TServerAccess {
    QString host;
    QString user;
    QString password;
    QString folder;
    QString unreachableReason; // empty when the server can be used
};
TServerAccess ServerAccess();

// Fails the current test, loudly and with the reason, when the server cannot be used
// (called from SetUp, the test body then does not run): a network-mode test that
// quietly skipped would hide a machine where the network mode was never tried.
void RequireServer(const TServerAccess& access);

// A database on the server under a name no other test uses; dropped again by the
// destructor.
class TServerDatabase {
public:
    TServerDatabase(const TServerAccess& access, const QString& name, int version = 89,
                    const QString& accessed = QStringLiteral("Yes"));
    // A server copy of the shipped scenario template (demonstration data, never accessed).
    struct TFromTemplate {};
    TServerDatabase(const TServerAccess& access, const QString& name, TFromTemplate);
    ~TServerDatabase();
    const QString& FilePath() const { return m_path; }        // the path on the server
    QString ServerPath() const { return m_access.host + QLatin1Char(':') + m_path; }
    QVariant Value(const QString& sql) const;                  // over a connection of its own

private:
    TServerAccess m_access;
    QString m_path;
};

inline const QString kNotConnected = QStringLiteral("You are not connected to a database, exiting Kalda-VELDA !");

// The first-access question for the database at `path`, as the user sees it.
inline QString FirstAccessText(const QString& path)
{
    return "The database \"" + path + "\"\r"
           "has never been accessed before by Kalda-VELDA 1.1.1\r"
           "The Kalda-VELDA team offers the possibility to upgrade a Kalda-VELDA 1 database to Kalda-VELDA 1.1.1\r"
           "Accessing this Kalda-VELDA 1.1.1 database now will invalidate this database as a valid\r"
           "target when upgrading a Kalda-VELDA 1 database to a Kalda-VELDA 1.1.1 database.\r"
           "\r"
           "Do you want to continue ?";
}
