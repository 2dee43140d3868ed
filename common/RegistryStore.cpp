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
        m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~TStoreLock()
    {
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
        base = dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.split(QLatin1Char(':')).first();
    } else {
        base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QLatin1Char('/') + QLatin1String(kStoreFolder) + QLatin1Char('/') + QLatin1String(kStoreFile);
}

TRegistryStore::TRegistryStore(TRegistryScope scope) : m_path(ScopeFile(scope)) {}

TRegistryStore::TRegistryStore(const QString& filePath) : m_path(filePath) {}

QString TRegistryStore::NormalizeKey(const QString& key)
{
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    while (k.endsWith(QLatin1Char('/')))
        k.chop(1);
    return k;
}

bool TRegistryStore::KeyExists(const QString& key) const
{
    return TIniFile::Load(m_path).HasSection(NormalizeKey(key));
}

bool TRegistryStore::ValueExists(const QString& key, const QString& name) const
{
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

static void Save(const QString& path, const TIniFile& ini)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ini.ToText().toUtf8()) < 0 || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write the registry store \"%1\": %2").arg(path, file.errorString()));
}

void TRegistryStore::CreateKey(const QString& key)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    TStoreLock lock(m_path);
    TIniFile ini = TIniFile::Load(m_path);
    if (ini.HasSection(NormalizeKey(key)))
        return;
    ini.AddSection(NormalizeKey(key));
    Save(m_path, ini);
}

void TRegistryStore::WriteString(const QString& key, const QString& name, const QString& value)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    TStoreLock lock(m_path);
    TIniFile ini = TIniFile::Load(m_path);
    ini.SetValue(NormalizeKey(key), name, value);
    Save(m_path, ini);
}

void TRegistryStore::DeleteValue(const QString& key, const QString& name)
{
    TStoreLock lock(m_path);
    TIniFile ini = TIniFile::Load(m_path);
    if (ini.RemoveKey(NormalizeKey(key), name))
        Save(m_path, ini);
}
