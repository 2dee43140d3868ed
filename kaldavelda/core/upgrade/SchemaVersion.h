#pragma once
// The schema version a scenario database carries in DBINFO, and the versions this
// program knows.
#include "UserInterface.h"

#include <QSqlDatabase>

// The only schema version this program works with.
inline constexpr int kCurrentSchemaVersion = 89;
// The oldest version the upgrade steps start from.
inline constexpr int kLowestUpgradableVersion = 5;
// What ReadSchemaVersion gives for a database without a DBINFO row.
inline constexpr int kUnknownSchemaVersion = -99;

// "SELECT DBVERSION FROM DBINFO": the first row's value, read as a real and rounded.
// Without a row: "Internal error" (error box) and -99. Database errors raise EDatabaseError.
int ReadSchemaVersion(const QSqlDatabase& db, IUserInterface& ui);

// Stamps the version and the time of the last step.
void SetSchemaVersion(const QSqlDatabase& db, int version);
