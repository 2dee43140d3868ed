/*
 * Reads and writes the DBVERSION of DBINFO through SingleValue and ExecSQL.
 */
#include "upgrade/SchemaVersion.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"

#include <QVariant>
#include <cmath>

int ReadSchemaVersion(const QSqlDatabase& db, IUserInterface& ui)
{
    const QVariant value = SingleValue(db, QStringLiteral("SELECT DBVERSION FROM DBINFO"));
    if (!value.isValid()) {
        ui.ShowError(QStringLiteral("Internal error"));
        return kUnknownSchemaVersion;
    }
    // Read as a real and rounded, so a stored 89.0 and a stored 88.9999 both give 89.
    return static_cast<int>(std::lround(value.toDouble()));
}

void SetSchemaVersion(const QSqlDatabase& db, int version)
{
    ExecSQL(db, Format(QStringLiteral("UPDATE DBINFO SET DBVERSION=%d, DBDATE=CURRENT_TIMESTAMP"), {version}));
}
