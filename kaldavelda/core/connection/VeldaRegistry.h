#pragma once
// The scenario manager's registry values under SOFTWARE/VEZUVEVURU111, per machine
// (written by the installation) and per user (the database last opened).
#include "RegistryStore.h"
#include "UserInterface.h"

#include <QString>
#include <optional>

inline constexpr char kVeldaRegistryKey[] = "SOFTWARE/VEZUVEVURU111";

class TVeldaRegistry {
public:
    // `programDir`, the folder of the running program, stands in for the machine's
    // installation values where those are missing (a build tree, or an installation
    // no administrator recorded): the upgrade files, the connection-test database and
    // the graph tool are next to the program.
    explicit TVeldaRegistry(IUserInterface& ui, const QString& programDir = {});

    // Creates the key when missing. Raises EInOutError when the store cannot be written.
    void RegWriteValue(TRegistryScope root, const QString& name, const QString& text) const;
    // True when the key can be read and holds the value.
    bool RegValueExists(TRegistryScope root, const QString& name) const;
    // The value; a missing key or value is reported in an error box and gives an empty
    // text, and so is a store that cannot be read (naming its file).
    QString RegReadValue(TRegistryScope root, const QString& name) const;
    // The value without any message; nothing when the key or the value is missing.
    // Raises EInOutError, naming the file, when the store exists but cannot be read.
    std::optional<QString> ReadQuietly(TRegistryScope root, const QString& name) const;

    // KALDAVELDADir with a trailing separator; the program's folder when the machine
    // has no such value (empty, after the value's message, without a program folder).
    QString InstallationDir() const;
    // The folder of the upgrade scripts below the installation folder.
    QString UpgradeScriptDir() const;
    // XYVeldaDir with a trailing separator; the program's folder as for InstallationDir.
    QString GraphToolDir() const;
    // WinDir with a trailing separator; this user's own folder (DefaultWinDir) when the
    // machine has no such value and a program folder is known.
    QString GraphSettingsDir() const;
    const QString& ProgramDir() const { return m_programDir; }

    // The store file behind a scope, for the check on who may read it.
    static QString StoreFile(TRegistryScope root) { return TRegistryStore::ScopeFile(root); }

    IUserInterface& UI() const { return m_ui; }

private:
    // The machine's value, or the fallback when the machine has none.
    QString MachineValueOr(const QString& name, const QString& fallback) const;

    IUserInterface& m_ui;
    QString m_programDir;
};

// A folder text with exactly one trailing "/"; an empty text stays empty.
QString WithTrailingSeparator(const QString& folder);

// Before the data module connects: a user without a "theDatabase" value of his own
// gets the machine's default (an empty text, after its message, when that is missing too).
// Raises EInOutError when the user's store cannot be written.
void StartUpRegistryDefault(const TVeldaRegistry& registry);
