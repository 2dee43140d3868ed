/*
 * Stores registry keys and value names as sections and entries of one INI file, whose place
 * ScopeFile derives from the XDG variables. Each read loads the file afresh through TIniFile, so
 * it sees what other processes wrote. Each change takes a flock on a sibling ".lock" file, reloads
 * the store, applies the change and saves the whole file through QSaveFile, so read-modify-write
 * cycles of several processes run one after another. Every key passes through NormalizeKey before
 * it is looked up.
 */
#include "RegistryStore.h"

#include "Errors.h"
#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char kStoreFolder[] = "KaldaVeldaSuite";
const char kStoreFile[] = "registry.ini";

// Serialises read-modify-write cycles of several processes on one store file.
class TStoreLock {
public:
    explicit TStoreLock(const QString& storePath)
    {
        const QByteArray lockPath = QFile::encodeName(storePath + QStringLiteral(".lock"));
        // The lock sits on a separate file because QSaveFile renames a new file over the store,
        // and a lock on the replaced store file would not be seen by later openers.
        m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~TStoreLock()
    {
        // Closing the descriptor releases the flock, so the lock lasts as long as this object's
        // scope.
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

} // namespace

QString TRegistryStore::ScopeFile(TRegistryScope scope)
{
    QString base;
    if (scope == TRegistryScope::Machine) {
        const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
        // Only the first entry of the colon-separated list is used: "/opt/xdg:/etc/xdg" gives
        // /opt/xdg.
        base = dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.split(QLatin1Char(':')).first();
    } else {
        base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QLatin1Char('/') + QLatin1String(kStoreFolder) + QLatin1Char('/') + QLatin1String(kStoreFile);
}

TRegistryStore::TRegistryStore(TRegistryScope scope)
    : m_path(ScopeFile(scope)), m_readByEveryone(scope == TRegistryScope::Machine)
{
}

TRegistryStore::TRegistryStore(const QString& filePath) : m_path(filePath) {}

QString TRegistryStore::NormalizeKey(const QString& key)
{
    QString k = key;
    // "\Software\Tools\" becomes "Software/Tools", so both spellings reach one section. Slashes
    // inside the key are kept as written.
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('/')))
        k.chop(1);
    return k;
}

bool TRegistryStore::KeyExists(const QString& key) const
{
    // Each query reloads the whole file. A missing store loads as empty, so its keys are reported
    // absent.
    return TIniFile::Load(m_path).HasSection(NormalizeKey(key));
}

bool TRegistryStore::ValueExists(const QString& key, const QString& name) const
{
    // A value holding empty text still counts, since only the presence of the optional is checked.
    return ReadString(key, name).has_value();
}

std::optional<QString> TRegistryStore::ReadString(const QString& key, const QString& name) const
{
    return TIniFile::Load(m_path).Value(NormalizeKey(key), name);
}

QStringList TRegistryStore::ValueNames(const QString& key) const
{
    return TIniFile::Load(m_path).Keys(NormalizeKey(key));
}

void TRegistryStore::Save(const TIniFile& ini) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // mkpath makes sure the folder exists. commit replaces the store only when opening and writing
    // succeeded.
    QDir().mkpath(folder);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ini.ToText().toUtf8()) < 0 || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write the registry store \"%1\": %2").arg(m_path, file.errorString()));
    if (!m_readByEveryone)
        return;
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions enterable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                               QFileDevice::ExeOther;
    // These run after every save, so the store ends as 0644 and its folder as 0755, whatever mode
    // the save or the umask gave them.
    if (!QFile::setPermissions(m_path, readable) || !QFile::setPermissions(folder, enterable))
        throw EInOutError(QStringLiteral("Cannot make the registry store \"%1\" readable for every user.").arg(m_path));
}

void TRegistryStore::CreateKey(const QString& key)
{
    // The folder must exist before TStoreLock opens its lock file inside it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    TStoreLock lock(m_path);
    TIniFile ini = TIniFile::Load(m_path);
    // An existing key is left as it is, and the file is not rewritten.
    if (ini.HasSection(NormalizeKey(key)))
        return;
    ini.AddSection(NormalizeKey(key));
    Save(ini);
}

void TRegistryStore::WriteString(const QString& key, const QString& name, const QString& value)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    TStoreLock lock(m_path);
    TIniFile ini = TIniFile::Load(m_path);
    ini.SetValue(NormalizeKey(key), name, value);
    Save(ini);
}

void TRegistryStore::DeleteValue(const QString& key, const QString& name)
{
    TStoreLock lock(m_path);
    TIniFile ini = TIniFile::Load(m_path);
    // The store is saved only when RemoveKey reports a removal; a missing store loads as empty, so
    // nothing is written.
    if (ini.RemoveKey(NormalizeKey(key), name))
        Save(ini);
}
