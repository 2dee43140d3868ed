#pragma once
// The suite's registry: a key/value store in INI files, one per scope. The machine
// scope lives under $XDG_CONFIG_DIRS (first entry, default /etc/xdg), the user scope
// under $XDG_CONFIG_HOME (default ~/.config). Key paths are written with "/" (a "\"
// is accepted too) and, like the names of values, are matched ignoring letter case.
// A key can exist without values, so "key missing" and "value missing" differ.
// Every user reads the machine scope: each write leaves its file readable for all
// (it holds no secret), whatever mode an earlier write or the umask gave it.
#include <QString>
#include <QStringList>
#include <optional>

class TIniFile;

enum class TRegistryScope { Machine, User };

class TRegistryStore {
public:
    explicit TRegistryStore(TRegistryScope scope);
    explicit TRegistryStore(const QString& filePath);

    static QString ScopeFile(TRegistryScope scope);
    const QString& FilePath() const { return m_path; }

    bool KeyExists(const QString& key) const;
    void CreateKey(const QString& key);
    bool ValueExists(const QString& key, const QString& name) const;
    std::optional<QString> ReadString(const QString& key, const QString& name) const;
    // Creates the key when needed. Raises EInOutError when the store cannot be written.
    void WriteString(const QString& key, const QString& name, const QString& value);
    void DeleteValue(const QString& key, const QString& name);
    QStringList ValueNames(const QString& key) const;

    static QString NormalizeKey(const QString& key);

private:
    void Save(const TIniFile& ini) const;

    QString m_path;
    bool m_readByEveryone = false;
};
