#include "TKIMORegistry.h"

#include "Errors.h"
#include "Format.h"
#include "RegistryStore.h"

namespace {

const QString kSoftware = QStringLiteral("SOFTWARE\\");

// A scope of the store under the name its messages give it, and the operation
// that checks a value's name there (also when a read makes the check).
struct THive {
    const char* name;
    const char* existsOperation;
};

THive HiveOf(TRegistryScope scope)
{
    return scope == TRegistryScope::Machine ? THive{"HKEY_LOCAL_MACHINE", "LocalMachineValueExists"}
                                            : THive{"HKEY_CURRENT_USER", "CurrentUserValueExists"};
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

// One look at the store answers both whether the value exists and what it holds,
// so a value cannot vanish between a check and its read.
std::optional<QString> TKIMORegistry::Lookup(TRegistryScope scope, const QString& name) const
{
    CheckValueName(HiveOf(scope).existsOperation, name);
    return TRegistryStore(scope).ReadString(StoreKey(), name);
}

EKaldaError TKIMORegistry::NotFound(TRegistryScope scope, const QString& name) const
{
    return EKaldaError(Format(QStringLiteral("Key\\Variable: %s\\%s%s\\%s not found"),
                              {QString::fromLatin1(HiveOf(scope).name), kSoftware, m_keyName, name}));
}

bool TKIMORegistry::ValueExists(TRegistryScope scope, const QString& name, bool raiseIfMissing) const
{
    const bool exists = Lookup(scope, name).has_value();
    if (!exists && raiseIfMissing)
        throw NotFound(scope, name);
    return exists;
}

QString TKIMORegistry::ReadString(TRegistryScope scope, const QString& name) const
{
    const std::optional<QString> value = Lookup(scope, name);
    if (!value)
        throw NotFound(scope, name);
    return *value;
}

bool TKIMORegistry::LocalMachineValueExists(const QString& name, bool raiseIfMissing) const
{
    return ValueExists(TRegistryScope::Machine, name, raiseIfMissing);
}

bool TKIMORegistry::CurrentUserValueExists(const QString& name, bool raiseIfMissing) const
{
    return ValueExists(TRegistryScope::User, name, raiseIfMissing);
}

QString TKIMORegistry::ReadLocalMachineString(const QString& name) const
{
    return ReadString(TRegistryScope::Machine, name);
}

QString TKIMORegistry::ReadCurrentUserString(const QString& name) const
{
    return ReadString(TRegistryScope::User, name);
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
