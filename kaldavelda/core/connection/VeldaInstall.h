#pragma once
// What an installation of the scenario manager leaves in the registry, for the
// installer and the batch tool's install command.
#include <QString>

// Shipped next to the programs: section "Database" with the local account
// (IBUsername, IBPassword) the installation copies into the machine registry.
inline constexpr char kLocalAccountFileName[] = "KaldaVeldaAccount.ini";

// A folder of this user's own that stands in for the Windows folder (the graph tool's
// settings file lives there).
QString DefaultWinDir();

// Writes, per machine: KALDAVELDADir and XYVeldaDir = `programDir`, WinDir = `winDir`
// (DefaultWinDir() when empty; created), theDatabase = `databasePath`, and IBUsername
// from the account file in `programDir` when it is there (never its password: every
// user reads the machine store); per user: theDatabase = `databasePath`. Paths are
// stored absolute. Raises EInOutError when a store or the folder cannot be written.
// What an administrator's installation for one database leaves (tests set up with it).
void InstallScenarioManagerRegistry(const QString& programDir, const QString& databasePath,
                                    const QString& winDir = {});

// The machine part of an installation shared by every user of the computer (a
// package's own set-up): KALDAVELDADir and XYVeldaDir = `programDir`, WinDir =
// `winDir` (created) holding the graph tool's settings file, and an empty
// theDatabase, so each user picks or creates a database of their own, and the account
// file's IBUsername without its password: the store is read by every user, and the
// embedded engine checks no password. A password an older version left in the store
// is removed, and the store is made readable for every user again.
void InstallScenarioManagerMachine(const QString& programDir, const QString& winDir);

// Makes `databasePath` (made absolute) the database the scenario manager opens for
// this user: the user's own theDatabase value, nothing else. Raises EInOutError when
// the file does not exist or the user's store cannot be written.
void RecordUserDatabase(const QString& databasePath);

// Copies the shipped template (the demonstration rows unless `empty`) from
// `programDir`/data to `target`, which must not exist yet (its folder is made when
// missing); returns the absolute path.
// Raises EInOutError when the template is missing or the copy cannot be made.
QString CreateScenarioDatabase(const QString& programDir, const QString& target, bool empty);

// In a packaged installation (the per-user marker file next to the programs), a user
// without a database of his own gets the demonstration database on the first start:
// made once as Demonstration.fdb in ~/KaldaVelda (KV_DEMO_DIR elsewhere) and recorded
// as this user's database. Returns its path, or nothing when nothing was needed.
QString ProvideFirstStartDatabase(const QString& programDir);
