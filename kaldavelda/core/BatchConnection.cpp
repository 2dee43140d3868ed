/*
 * Hands the command-line database argument alone to OpenScenarioDatabase.
 */
#include "BatchConnection.h"

#include "ScenarioDatabase.h"

QSqlDatabase ConnectBatch(const QString& databaseArgument, IUserInterface& /*ui*/, const QString& /*programDir*/)
{
    return OpenScenarioDatabase(databaseArgument);
}
