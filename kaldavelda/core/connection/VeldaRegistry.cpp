#include "connection/VeldaRegistry.h"

#include "Errors.h"

namespace {

const QString kKey = QString::fromLatin1(kVeldaRegistryKey);

// The text the original key name is shown with in messages.
const QString kShownKey = QStringLiteral("\\SOFTWARE\\VEZUVEVURU111");

} // namespace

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

void TVeldaRegistry::RegWriteValue(TRegistryScope root, const QString& name, const QString& text) const
{
    TRegistryStore(root).WriteString(kKey, name, text);
}

bool TVeldaRegistry::RegValueExists(TRegistryScope root, const QString& name) const
{
    return ReadQuietly(root, name).has_value();
}

std::optional<QString> TVeldaRegistry::ReadQuietly(TRegistryScope root, const QString& name) const
{
    try {
        return TRegistryStore(root).ReadString(kKey, name);
    } catch (const EKaldaError&) {
        // A store this user cannot read is a key he cannot open.
        return std::nullopt;
    }
}

QString TVeldaRegistry::RegReadValue(TRegistryScope root, const QString& name) const
{
    const TRegistryStore store(root);
    bool keyThere = false;
    std::optional<QString> value;
    try {
        keyThere = store.KeyExists(kKey);
        if (keyThere)
            value = store.ReadString(kKey, name);
    } catch (const EKaldaError&) {
        keyThere = false;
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

QString TVeldaRegistry::InstallationDir() const
{
    return WithTrailingSeparator(RegReadValue(TRegistryScope::Machine, QStringLiteral("KALDAVELDADir")));
}

QString TVeldaRegistry::UpgradeScriptDir() const
{
    const QString installation = InstallationDir();
    return installation.isEmpty() ? QString() : installation + QStringLiteral("Updates/");
}

QString TVeldaRegistry::GraphToolDir() const
{
    return WithTrailingSeparator(RegReadValue(TRegistryScope::Machine, QStringLiteral("XYVeldaDir")));
}

void StartUpRegistryDefault(const TVeldaRegistry& registry)
{
    const QString name = QStringLiteral("theDatabase");
    if (registry.RegValueExists(TRegistryScope::User, name))
        return;
    registry.RegWriteValue(TRegistryScope::User, name, registry.RegReadValue(TRegistryScope::Machine, name));
}
