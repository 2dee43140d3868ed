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
    explicit TVeldaRegistry(IUserInterface& ui) : m_ui(ui) {}

    // Creates the key when missing. Raises EInOutError when the store cannot be written.
    void RegWriteValue(TRegistryScope root, const QString& name, const QString& text) const;
    // True when the key can be read and holds the value.
    bool RegValueExists(TRegistryScope root, const QString& name) const;
    // The value; a missing key or value is reported in an error box and gives an empty text.
    QString RegReadValue(TRegistryScope root, const QString& name) const;
    // The value without any message; nothing when the key or the value is missing.
    std::optional<QString> ReadQuietly(TRegistryScope root, const QString& name) const;

    // KALDAVELDADir with a trailing separator (empty when the value is missing or empty).
    QString InstallationDir() const;
    // The folder of the upgrade scripts below the installation folder.
    QString UpgradeScriptDir() const;
    // XYVeldaDir with a trailing separator (empty when the value is missing or empty).
    QString GraphToolDir() const;

    // The store file behind a scope, for the check on who may read it.
    static QString StoreFile(TRegistryScope root) { return TRegistryStore::ScopeFile(root); }

    IUserInterface& UI() const { return m_ui; }

private:
    IUserInterface& m_ui;
};

// A folder text with exactly one trailing "/"; an empty text stays empty.
QString WithTrailingSeparator(const QString& folder);

// Before the data module connects: a user without a "theDatabase" value of his own
// gets the machine's default (an empty text, after its message, when that is missing too).
// Raises EInOutError when the user's store cannot be written.
void StartUpRegistryDefault(const TVeldaRegistry& registry);
