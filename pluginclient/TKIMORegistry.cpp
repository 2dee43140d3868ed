#include "TKIMORegistry.h"

#include "Errors.h"
#include "Format.h"
#include "RegistryStore.h"

namespace {

const QString kSoftware = QStringLiteral("SOFTWARE\\");

QString NotFoundText(const char* hive, const QString& keyName, const QString& name)
{
    return Format(QStringLiteral("Key\\Variable: %s\\%s%s\\%s not found"),
                  {QString::fromLatin1(hive), kSoftware, keyName, name});
}

} // namespace

TKIMORegistry::TKIMORegistry(const QString& keyName) : m_keyName(keyName.trimmed())
{
    Check(!m_keyName.isEmpty(),
          Format(QStringLiteral("%s.%s : key name cannot be empty"), {ClassName(), "CreateSingleton"}));
}

TKIMORegistry::~TKIMORegistry() = default;

QString TKIMORegistry::StoreKey() const { return TRegistryStore::NormalizeKey(kSoftware + m_keyName); }

void TKIMORegistry::CheckValueName(const char* operation, const QString& name) const
{
    Check(!name.trimmed().isEmpty(),
          Format(QStringLiteral("%s.%s : value name cannot be empty"), {ClassName(), operation}));
}

bool TKIMORegistry::LocalMachineValueExists(const QString& name, bool raiseIfMissing) const
{
    CheckValueName("LocalMachineValueExists", name);
    const bool exists = TRegistryStore(TRegistryScope::Machine).ValueExists(StoreKey(), name);
    if (!exists && raiseIfMissing)
        throw EKaldaError(NotFoundText("HKEY_LOCAL_MACHINE", m_keyName, name));
    return exists;
}

bool TKIMORegistry::CurrentUserValueExists(const QString& name, bool raiseIfMissing) const
{
    CheckValueName("CurrentUserValueExists", name);
    const bool exists = TRegistryStore(TRegistryScope::User).ValueExists(StoreKey(), name);
    if (!exists && raiseIfMissing)
        throw EKaldaError(NotFoundText("HKEY_CURRENT_USER", m_keyName, name));
    return exists;
}

QString TKIMORegistry::ReadLocalMachineString(const QString& name) const
{
    LocalMachineValueExists(name, true);
    // The value may vanish between the two reads when another process edits the store.
    const auto value = TRegistryStore(TRegistryScope::Machine).ReadString(StoreKey(), name);
    if (!value)
        throw EKaldaError(NotFoundText("HKEY_LOCAL_MACHINE", m_keyName, name));
    return *value;
}

QString TKIMORegistry::ReadCurrentUserString(const QString& name) const
{
    CurrentUserValueExists(name, true);
    const auto value = TRegistryStore(TRegistryScope::User).ReadString(StoreKey(), name);
    if (!value)
        throw EKaldaError(NotFoundText("HKEY_CURRENT_USER", m_keyName, name));
    return *value;
}

void TKIMORegistry::WriteCurrentUserString(const QString& name, const QString& value)
{
    CheckValueName("WriteCurrentUserString", name);
    TRegistryStore(TRegistryScope::User).WriteString(StoreKey(), name, value);
}

void TKIMORegistry::DeleteCurrentUserValue(const QString& name)
{
    CheckValueName("DeleteCurrentUserValue", name);
    TRegistryStore store(TRegistryScope::User);
    // Opened the same way as for writing: the key is created when missing.
    store.CreateKey(StoreKey());
    store.DeleteValue(StoreKey(), name);
}
