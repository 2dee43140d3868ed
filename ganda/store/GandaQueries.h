#pragma once
// The two tables Ganda reads with plain SQL: the interception periods of a
// scenario and the BBCH growth stages they name.
#include <QString>

#include <vector>

class TDACDatabase;

struct TInterceptionRow {
    qint32 InterceptionID = 0;
    qint32 ScenarioID = 0;
    qint32 BBCH_ID = 0;
    qint32 BeginMonth = 0;
    qint32 BeginDay = 0;
    qint32 EndMonth = 0;
    qint32 EndDay = 0;
    double InterceptionFraction = 0; // the null float marker when empty
    // Only filled by ReadInterceptionsWithBBCH.
    QString BBCHCode;
    QString BBCHDescription;
};

// The scenario's interception rows in InterceptionID order, as the input writer
// looks them up.
std::vector<TInterceptionRow> ReadInterceptions(TDACDatabase& database, qint32 scenarioID);
// The same rows joined with their growth stage, as the interception window shows
// them; rows whose stage does not exist are left out.
std::vector<TInterceptionRow> ReadInterceptionsWithBBCH(TDACDatabase& database, qint32 scenarioID);
