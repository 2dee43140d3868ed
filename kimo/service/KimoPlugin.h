#pragma once
// The plug-in's life between the exports Create and Destroy: the process-wide
// services it talks through (user interface, sleeper, upgrade log, editor and
// error windows) and the start-up and shut-down sequences.
#include "TfrmDBUpdate.h"

#include "Sleeper.h"
#include "UserInterface.h"

#include <QString>

#include <functional>

// --- services (not owned; nullptr returns to the default) -------------------------------
// Default: messages on standard error and cancelled dialogs (no window system).
IUserInterface& KimoUserInterface();
void SetKimoUserInterface(IUserInterface* ui);
ISleeper& KimoSleeper();
void SetKimoSleeper(ISleeper* sleeper);
// Default: the upgrade log on standard error.
void SetKimoUpgradeLogFactory(TUpgradeLogFactory factory);
const TUpgradeLogFactory& KimoUpgradeLogFactory();

// The substance editor behind OpenUI and the substance errors window; until a
// build provides them, asking for them is an error.
using TKimoEditorOpener = std::function<void(const QString& selectGUID, bool askBeforeClosing)>;
using TKimoErrorsViewer = std::function<void(const QString& html)>;
void SetKimoEditorOpener(TKimoEditorOpener opener);
const TKimoEditorOpener& KimoEditorOpener();
void SetKimoErrorsViewer(TKimoErrorsViewer viewer);
const TKimoErrorsViewer& KimoErrorsViewer();

class TDACDatabaseConnection;

// --- start and stop -------------------------------------------------------------------
// Builds the singletons in their fixed order and connects the database. False
// with `failure` set when the user cancelled or another process holds the
// database; false with an empty `failure` when the user was already told why (a
// database that is too new or could not be upgraded). Every other failure raises,
// leaving the singletons made so far for KimoDestroy.
bool KimoCreate(const QString& decimalSeparator, QString& failure);
// Connects the substances database at `path` through the plug-in's services,
// with `upgrade` deciding on its version (and upgrading an older one). Left
// unconnected when the version was refused; a failure to connect raises.
void KimoConnectDatabase(TDACDatabaseConnection& connection, const QString& path, TfrmDBUpdate& upgrade,
                         bool autoUpgrade);
// Frees whatever exists, in reverse order; never raises.
void KimoDestroy();

// The command line of an application object the plug-in makes for a host that
// has none (it lives as long as the process, like the library itself).
int& KimoApplicationArgc();
char** KimoApplicationArgv();
