#pragma once
// How kvbatch opens the scenario database named on its command line: a file path
// (local mode, embedded engine) or "host:path" (network mode, with the account
// from the settings file next to kvbatch).
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QString>

QSqlDatabase ConnectBatch(const QString& databaseArgument, IUserInterface& ui, const QString& programDir);
