#pragma once
// One attempt to connect the scenario manager to a database: choose the file (local
// mode), test it on a separate connection with the schema version check (and the
// upgrade when the user agrees), then (re)open the named main connection on it.
#include "database/ScenarioDatabase.h"
#include "Sleeper.h"
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QString>

class TVeldaIniFile;
class TVeldaRegistry;

class TDBConnector {
public:
    TDBConnector(const QString& databasePath, const TVeldaIniFile& settings, const TVeldaRegistry& registry,
                 IUserInterface& ui, ISleeper& sleeper);

    // Connects `connectionName` to the database. `choiceAllowed` lets the user pick the
    // file (local mode); `force` asks for the choice even when a file is known and
    // allows replacing an open connection. Every failure has been reported when false.
    bool Connect(bool choiceAllowed, bool force, const QString& connectionName = QString::fromLatin1(kTheDatabase));
    // Asks for a database file when needed; false when there is none to use.
    bool ChooseDatabaseFile(bool force);
    // Opens a separate test connection and checks the schema version, running the
    // upgrade after the user agreed. True when the database is ready for use.
    bool CheckConnection();
    // The named connection (made when missing, closed) set up for this connector's
    // database and the settings' account: embedded engine for a local file, the server
    // for "host:path". Statements auto-commit. Raises EDatabaseError for a database the
    // engine would not open as intended.
    QSqlDatabase SetConnectionParams(const QString& aliasName) const;

    // The database the connector was made with, or the file chosen since.
    const QString& DatabasePath() const { return m_path; }

private:
    QString m_path;
    const TVeldaIniFile& m_settings;
    const TVeldaRegistry& m_registry;
    IUserInterface& m_ui;
    ISleeper& m_sleeper;
};

// The local engine's readiness before the first connection: the Firebird driver is
// there and the installation's connection-test database (KALDAVELDADir/Bin/ConnectionTest.ib)
// opens, at the second attempt after a pause at the latest. Failures are reported.
bool FirebirdReadinessCheck(const TVeldaIniFile& settings, const TVeldaRegistry& registry, IUserInterface& ui,
                            ISleeper& sleeper);

// The connection-test database below an installation folder (with trailing separator).
QString ConnectionTestFile(const QString& installationDir);
