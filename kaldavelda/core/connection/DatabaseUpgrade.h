#pragma once
// The schema version of a scenario database and the one way into the upgrade of an
// older database. The connector calls UpgradeDatabase on its test connection after
// the user agreed to update.
#include "Sleeper.h"
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QString>

class TVeldaRegistry;

// The only schema version this program works with.
inline constexpr int kCurrentSchemaVersion = 89;

// "SELECT DBVERSION FROM DBINFO": the first row's value, read as a real and rounded.
// Without a row: "Internal error" (error box) and -99. Database errors raise EDatabaseError.
int ReadSchemaVersion(const QSqlDatabase& db, IUserInterface& ui);

struct TUpgradeContext {
    QString connectionName; // the test connection: set up, closed
    QString databasePath;   // as shown in messages
    int foundVersion;       // what the connector read before asking
    const TVeldaRegistry& registry; // the installation folder and its upgrade scripts
    IUserInterface& ui;
    ISleeper& sleeper;
};

// Brings the database behind the context's connection to kCurrentSchemaVersion.
// The outcome is whether that connection is open at the end: a failed upgrade has
// reported its reason and closed it.
bool UpgradeDatabase(const TUpgradeContext& context);
