#pragma once
// The plug-in's registry key, shared by the plug-in and its host programs: the
// path of the plug-in library ("kimo_dll"), of the user's substances database
// ("kimo_db") and of its template ("kimo_db_template").
//
// The key is "SOFTWARE\" followed by the key name, in the registry store of
// `common`: the machine scope (written by the installation) is only read, the
// user scope is read and written. Messages keep the registry's own wording
// ("HKEY_LOCAL_MACHINE\...") whatever store stands behind it.
#include "Singleton.h"

#include <QString>

#include <optional>

class EKaldaError;
enum class TRegistryScope;

class TKIMORegistry : public TSingleton<TKIMORegistry> {
    friend class TSingleton<TKIMORegistry>;

public:
    static QString ClassName() { return QStringLiteral("TKIMORegistry"); }
    static bool IsCreated() { return SingletonExists(); }
    ~TKIMORegistry() override;

    const QString& KeyName() const { return m_keyName; }

    // Whether the value exists in the machine or the user scope; with
    // `raiseIfMissing` a missing key or value raises
    // "Key\Variable: HKEY_LOCAL_MACHINE\SOFTWARE\<key>\<name> not found"
    // (HKEY_CURRENT_USER for the user scope) instead of answering false.
    bool LocalMachineValueExists(const QString& name, bool raiseIfMissing) const;
    bool CurrentUserValueExists(const QString& name, bool raiseIfMissing) const;
    // Raise that message when the value is missing.
    QString ReadLocalMachineString(const QString& name) const;
    QString ReadCurrentUserString(const QString& name) const;
    // Creates the user key when needed and writes at once; a failed write raises.
    void WriteCurrentUserString(const QString& name, const QString& value);
    void DeleteCurrentUserValue(const QString& name);

private:
    // `keyName` below "SOFTWARE\", e.g. "Orvalis\KIMO"; not blank.
    explicit TKIMORegistry(const QString& keyName);

    QString StoreKey() const;
    void CheckValueName(const char* operation, const QString& name) const;
    std::optional<QString> Lookup(TRegistryScope scope, const QString& name) const;
    EKaldaError NotFound(TRegistryScope scope, const QString& name) const;
    bool ValueExists(TRegistryScope scope, const QString& name, bool raiseIfMissing) const;
    QString ReadString(TRegistryScope scope, const QString& name) const;

    QString m_keyName;
};
