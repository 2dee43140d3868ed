/*
 * The constructor chooses the mode by whether the settings file exists. Network reading loads the
 * INI, rejects lines outside key=value-in-a-section with their line numbers, then takes the
 * required keys of section "Database" in a fixed order. Local reading takes the account from the
 * machine registry and falls back to the account file for the name only. The network getters raise
 * through Check in local mode, and PasswordExposureWarning tests the permissions of whichever file
 * the account came from.
 */
#include "connection/TVeldaIniFile.h"

#include "Errors.h"
#include "Format.h"
#include "IniFile.h"
#include "connection/VeldaInstall.h"
#include "connection/VeldaRegistry.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Database");
// The default for a missing key, so a missing key and a literal "---" are refused alike.
const QString kNotGiven = QStringLiteral("---");

// The line numbers of the lines the INI reader could not place, so the message can
// point at them without repeating their text (it may hold the password).
QList<int> JunkLineNumbers(const QString& path, const TIniFile& ini)
{
    // Junk lines are matched in order against the raw file lines, each one at the first later line
    // with equal text; numbers are 1-based. Example: junk ["foo","bar"] in
    // ["[Database]","foo","x=1","bar"] gives 2 and 4. An unreadable file gives no numbers, and the
    // message then shows "?".
    QList<int> numbers;
    if (ini.JunkLines().isEmpty())
        return numbers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return numbers;
    QStringList remaining = ini.JunkLines();
    const QStringList lines =
        QString::fromUtf8(file.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size() && !remaining.isEmpty(); ++i)
        if (lines[i] == remaining.first()) {
            numbers << i + 1;
            remaining.removeFirst();
        }
    return numbers;
}

// A key that is missing, holds "---" or holds nothing stops the construction.
QString RequiredValue(const TIniFile& ini, const QString& key, const QString& errorText)
{
    // The first missing key raises its own text, so the user learns which key to fix.
    const QString value = ini.ReadString(kSection, key, kNotGiven);
    if (value == kNotGiven || value.isEmpty())
        throw EKaldaError(errorText);
    return value;
}

bool ReadableByOthers(const QString& path)
{
    const QFileInfo info(path);
    // A missing file counts as not readable. Only the group and other read bits are checked, not
    // the owner's.
    return info.exists() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

} // namespace

QString TVeldaIniFile::SettingsFileOf(const QString& programDir, const QString& programName)
{
    return WithTrailingSeparator(programDir) + programName + QStringLiteral(".ini");
}

TVeldaIniFile::TVeldaIniFile(const QString& settingsFile, const TVeldaRegistry& registry)
{
    if (QFileInfo::exists(settingsFile))
        ReadNetworkFile(settingsFile, true);
    else
        ReadLocalAccount(registry);
}

TVeldaIniFile TVeldaIniFile::ForServerDatabase(const QString& settingsFile, const QString& server,
                                               const QString& databasePath)
{
    // The file is required here, because the account and temporary directory come only from it.
    if (!QFileInfo::exists(settingsFile))
        throw EKaldaError(Format(QStringLiteral("The network database \"%s:%s\" needs the settings file \"%s\" with "
                                                "the database account and temporary path (section Database, keys "
                                                "IBUsername, IBPassword and TempDir)."),
                                 {server, databasePath, settingsFile}));
    TVeldaIniFile settings;
    settings.m_server = server;
    settings.m_databasePath = databasePath;
    // serverKeys=false: IBServer and IBDBPath are neither required nor read, so the server and
    // path given here stay.
    settings.ReadNetworkFile(settingsFile, false);
    return settings;
}

TVeldaIniFile TVeldaIniFile::ForLocalDatabase(const TVeldaRegistry& registry)
{
    TVeldaIniFile settings;
    settings.ReadLocalAccount(registry);
    return settings;
}

void TVeldaIniFile::ReadLocalAccount(const TVeldaRegistry& registry)
{
    m_local = true;
    // The machine store file is recorded for the exposure warning and the "cannot be changed"
    // message.
    m_accountSource = TVeldaRegistry::StoreFile(TRegistryScope::Machine);
    const std::optional<QString> name = registry.ReadQuietly(TRegistryScope::Machine, QStringLiteral("IBUsername"));
    // The password is read whether or not a name is found; an absent value gives an empty text.
    m_password = registry.ReadQuietly(TRegistryScope::Machine, QStringLiteral("IBPassword")).value_or(QString());
    // A name value that is present wins even when its text is empty, and then the account file is
    // not consulted.
    if (name) {
        m_userName = *name;
        return;
    }
    // The name only: a password has no business in local mode.
    const QString accountFile =
        registry.ProgramDir().isEmpty() ? QString() : WithTrailingSeparator(registry.ProgramDir()) + kLocalAccountFileName;
    // The fallback needs a known program folder and a readable file; otherwise the name stays
    // empty.
    if (!accountFile.isEmpty() && QFileInfo(accountFile).isReadable())
        m_userName = TIniFile::Load(accountFile).ReadString(kSection, QStringLiteral("IBUsername"), QString());
}

void TVeldaIniFile::ReadNetworkFile(const QString& settingsFile, bool serverKeys)
{
    const TIniFile ini = TIniFile::Load(settingsFile);
    // Checked before any key, so a garbled file reports its lines instead of a misleading "key is
    // empty".
    if (!ini.JunkLines().isEmpty()) {
        QStringList numbers;
        for (int n : JunkLineNumbers(settingsFile, ini))
            numbers << QString::number(n);
        throw EKaldaError(Format(QStringLiteral("Invalid Ini file, \"%s\" has lines that are not of the form "
                                                "key=value inside a section (line %s)."),
                                 {settingsFile, numbers.isEmpty() ? QStringLiteral("?") : numbers.join(QStringLiteral(", "))}));
    }
    // The mode and source are set only after the junk check, though a missing key can still raise
    // after them.
    m_local = false;
    m_accountSource = settingsFile;
    m_userName = RequiredValue(ini, QStringLiteral("IBUsername"), QStringLiteral("Invalid Ini file, Username is empty"));
    m_password = RequiredValue(ini, QStringLiteral("IBPassword"), QStringLiteral("Invalid Ini file, password is empty"));
    if (serverKeys) {
        m_server = RequiredValue(ini, QStringLiteral("IBServer"), QStringLiteral("Invalid Ini file, server name is empty"));
        m_databasePath =
            RequiredValue(ini, QStringLiteral("IBDBPath"), QStringLiteral("Invalid Ini file, database path is empty"));
    }
    m_tempDir = RequiredValue(ini, QStringLiteral("TempDir"), QStringLiteral("Invalid Ini file, temporary path is empty"));
}

QString TVeldaIniFile::DatabaseFilePath() const
{
    Check(!m_local, QStringLiteral("TVeldaIniFile.DatabaseFilePath: not available in local mode"));
    return m_databasePath;
}

QString TVeldaIniFile::TempDirectory() const
{
    Check(!m_local, QStringLiteral("TVeldaIniFile.TempDirectory: not available in local mode"));
    return WithTrailingSeparator(m_tempDir);
}

QString TVeldaIniFile::ServerPath() const
{
    Check(!m_local, QStringLiteral("TVeldaIniFile.ServerPath: not available in local mode"));
    // Example: server "srv" and path "/db/m.fdb" give "srv:/db/m.fdb", which the engine reads as
    // host and path.
    return m_server + QLatin1Char(':') + m_databasePath;
}

QString TVeldaIniFile::PasswordExposureWarning() const
{
    // An empty password never warns, even from a readable file. In local mode the file tested is
    // the machine registry store.
    if (m_password.isEmpty() || !ReadableByOthers(m_accountSource))
        return {};
    return Format(QStringLiteral("The file \"%s\" holds a database password and can be read by other users.\r"
                                 "Make it readable for its owner only (chmod 600)."),
                  {m_accountSource});
}
