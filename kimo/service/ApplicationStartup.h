#pragma once
// Where the user's substances database lives, installing it from the template on
// first use.
#include "UserInterface.h"

#include <QString>

// The full path of the database file to open, or empty when the user cancelled
// the choice of a location. Needs the TKIMORegistry singleton. `installedFrom`
// (when given) receives the template the file was just copied from, or stays
// empty when the file was already there.
QString ApplicationStartup(IUserInterface& ui, QString* installedFrom = nullptr);

// Copies the template to `target` through a temporary file in the same folder,
// so a crash never leaves half a database under the real name; the copy is made
// writable for its owner whatever the template's mode. Raises EInOutError.
void InstallDatabaseCopy(const QString& templatePath, const QString& target);
