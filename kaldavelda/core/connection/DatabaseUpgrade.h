#pragma once
// The one way into the upgrade of an older scenario database. The connector calls
// UpgradeDatabase on its test connection after the user agreed to update.
#include "Sleeper.h"
#include "UserInterface.h"
#include "upgrade/SchemaVersion.h"

#include <QDateTime>
#include <QString>

class TVeldaRegistry;

struct TUpgradeContext {
    QString connectionName; // the test connection: set up, closed
    QString databasePath;   // as shown in messages
    int foundVersion;       // what the connector read before asking
    const TVeldaRegistry& registry; // the installation folder and its upgrade scripts
    IUserInterface& ui;
    ISleeper& sleeper;
    bool localFile = false; // the database is a file of this computer (backup and log go next to it)
};

// Brings the database behind the context's connection to kCurrentSchemaVersion.
// The outcome is whether that connection is open at the end: a failed upgrade has
// reported its reason and closed it. A local database is first copied to a backup
// next to it, and the steps are logged in a file next to it.
bool UpgradeDatabase(const TUpgradeContext& context);

// The backup of a local database before its upgrade from `version`:
// <folder>/<name>_Backup_v<version>_<yyyyMMddhhmmss>.<extension>.
QString UpgradeBackupPath(const QString& databasePath, int version, const QDateTime& when);
// The log of the upgrades of a local database: <folder>/<name>_upgrade.log.
QString UpgradeLogPath(const QString& databasePath);
