/*
 * Reads and writes the scenario manager's values under one registry key through TRegistryStore,
 * building a fresh store object for each call and scope. RegReadValue reports each failure (a
 * store exception, a missing key or a missing value) through the user interface and returns an
 * empty text, while ReadQuietly hands the optional result and any store exception to its caller.
 * The folder accessors go through MachineValueOr, which falls back to the program folder given at
 * construction, and WithTrailingSeparator gives their results one form. StartUpRegistryDefault
 * copies the machine's database value into the user scope once.
 */
#include "connection/VeldaRegistry.h"

#include "Errors.h"
#include "connection/VeldaInstall.h"

#include <QFileInfo>

namespace {

// Built once from the shared key name, so every read and write below addresses the same key text.
const QString kKey = QString::fromLatin1(kVeldaRegistryKey);

// The text the original key name is shown with in messages.
const QString kShownKey = QStringLiteral("\\SOFTWARE\\VEZUVEVURU111");

} // namespace

// Strips trailing slashes and backslashes down to at least one character, then appends a single
// '/'. For example "C:\Prog\\" becomes "C:\Prog/", and "///" chops to "/" and is returned as it
// is; separators inside the text are kept.
QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QString result = folder;
    while (result.size() > 1 && (result.endsWith(QLatin1Char('/')) || result.endsWith(QLatin1Char('\\'))))
        result.chop(1);
    if (result == QLatin1String("/"))
        return result;
    return result + QLatin1Char('/');
}

// An empty program folder is kept empty, and MachineValueOr takes that emptiness to mean there is
// no fallback.
TVeldaRegistry::TVeldaRegistry(IUserInterface& ui, const QString& programDir)
    : m_ui(ui), m_programDir(programDir.isEmpty() ? QString() : QFileInfo(programDir).absoluteFilePath())
{
}

void TVeldaRegistry::RegWriteValue(TRegistryScope root, const QString& name, const QString& text) const
{
    TRegistryStore(root).WriteString(kKey, name, text);
}

bool TVeldaRegistry::RegValueExists(TRegistryScope root, const QString& name) const
{
    // Only a missing key or value gives false; an exception from the store passes on to the
    // caller.
    return ReadQuietly(root, name).has_value();
}

std::optional<QString> TVeldaRegistry::ReadQuietly(TRegistryScope root, const QString& name) const
{
    // A store this user cannot read is told as such: taken for a missing value it
    // would surface much later as a database refusing an unnamed account.
    return TRegistryStore(root).ReadString(kKey, name);
}

QString TVeldaRegistry::RegReadValue(TRegistryScope root, const QString& name) const
{
    // The key is checked before the value so that a missing key and a missing value get different
    // messages. A store exception is caught and shown as its message, and all three failures
    // return an empty text.
    const TRegistryStore store(root);
    bool keyThere = false;
    std::optional<QString> value;
    try {
        keyThere = store.KeyExists(kKey);
        if (keyThere)
            value = store.ReadString(kKey, name);
    } catch (const EKaldaError& e) {
        m_ui.ShowError(e.Message());
        return {};
    }
    if (!keyThere) {
        m_ui.ShowError(kShownKey + QStringLiteral(" key not there"));
        return {};
    }
    if (!value) {
        m_ui.ShowError(QStringLiteral("Key ") + name + QStringLiteral(" not there"));
        return {};
    }
    return *value;
}

QString TVeldaRegistry::MachineValueOr(const QString& name, const QString& fallback) const
{
    // With no fallback the reporting read is used, so a missing value shows a message and gives an
    // empty text. With a fallback, an absent or empty machine value silently gives the fallback,
    // and only a store exception is shown.
    if (fallback.isEmpty())
        return RegReadValue(TRegistryScope::Machine, name);
    try {
        const std::optional<QString> value = ReadQuietly(TRegistryScope::Machine, name);
        return value && !value->isEmpty() ? *value : fallback;
    } catch (const EKaldaError& e) {
        m_ui.ShowError(e.Message());
        return fallback;
    }
}

QString TVeldaRegistry::InstallationDir() const
{
    return WithTrailingSeparator(MachineValueOr(QStringLiteral("KALDAVELDADir"), m_programDir));
}

QString TVeldaRegistry::UpgradeScriptDir() const
{
    // For example an installation folder of "/opt/kv/" gives "/opt/kv/Updates/", while an empty
    // installation folder stays empty instead of becoming the relative "Updates/".
    const QString installation = InstallationDir();
    return installation.isEmpty() ? QString() : installation + QStringLiteral("Updates/");
}

QString TVeldaRegistry::GraphToolDir() const
{
    return WithTrailingSeparator(MachineValueOr(QStringLiteral("XYVeldaDir"), m_programDir));
}

QString TVeldaRegistry::GraphSettingsDir() const
{
    // Without a program folder the fallback is empty, so a missing WinDir is reported. With a
    // program folder the fallback is DefaultWinDir, not the program folder itself.
    return WithTrailingSeparator(
        MachineValueOr(QStringLiteral("WinDir"), m_programDir.isEmpty() ? QString() : DefaultWinDir()));
}

void StartUpRegistryDefault(const TVeldaRegistry& registry)
{
    const QString name = QStringLiteral("theDatabase");
    // A user value that exists is kept, even when its text is empty. Otherwise the machine value
    // is copied; when that is missing, its message is shown and an empty text is written, so later
    // starts skip this step.
    if (registry.RegValueExists(TRegistryScope::User, name))
        return;
    registry.RegWriteValue(TRegistryScope::User, name, registry.RegReadValue(TRegistryScope::Machine, name));
}
