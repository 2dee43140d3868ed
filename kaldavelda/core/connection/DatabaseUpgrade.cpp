#include "connection/DatabaseUpgrade.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"

#include <QVariant>
#include <cmath>

int ReadSchemaVersion(const QSqlDatabase& db, IUserInterface& ui)
{
    const QVariant value = SingleValue(db, QStringLiteral("SELECT DBVERSION FROM DBINFO"));
    if (!value.isValid()) {
        ui.ShowError(QStringLiteral("Internal error"));
        return -99;
    }
    return static_cast<int>(std::lround(value.toDouble()));
}

bool UpgradeDatabase(const TUpgradeContext& context)
{
    // This build carries no upgrade steps yet, so every older (or newer) database is
    // refused the way a failed upgrade ends: the final message, and the connection
    // stays closed. The database itself is not touched.
    context.ui.ShowError(Format(QStringLiteral("This database with version %d could not be upgraded by this version "
                                               "of Kalda-VELDA to database version %d."),
                                {context.foundVersion, kCurrentSchemaVersion}));
    if (QSqlDatabase::contains(context.connectionName))
        QSqlDatabase::database(context.connectionName, false).close();
    return false;
}
