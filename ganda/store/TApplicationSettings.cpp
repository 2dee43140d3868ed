/*
 * Loads the store's connection settings from an ini file once, at construction. The path is first
 * made absolute, and the file must exist before it is parsed. Each of the three Database keys is
 * read through Required, which turns a missing key into an EAssertion naming both the key and the
 * section. DefaultFileName derives the usual path from the running program.
 */
#include "TApplicationSettings.h"

#include "Errors.h"
#include "Format.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString Required(const TIniFile& ini, const char* key)
{
    const QString section = QString::fromLatin1(kGandaSettingsSection);
    const QString name = QString::fromLatin1(key);
    const auto value = ini.Value(section, name);
    // Only an absent key fails; a key that is present with an empty value passes through as an
    // empty string.
    if (!value)
        throw EAssertion(Format(QStringLiteral("Ini file variable %s in section %s not found"), {name, section}));
    return *value;
}

} // namespace

TApplicationSettings::~TApplicationSettings() = default;

QString TApplicationSettings::DefaultFileName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix, so a program at /opt/ganda/ganda.bin gives
    // /opt/ganda/ganda.ini.
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini");
}

TApplicationSettings::TApplicationSettings(const QString& fileName)
    : m_fileName(QFileInfo(fileName).absoluteFilePath())
{
    if (!QFileInfo(m_fileName).isFile())
        throw EInOutError(Format(QStringLiteral("File \"%s\" not found"), {m_fileName}));
    const TIniFile ini = TIniFile::Load(m_fileName);
    m_databaseName = Required(ini, kGandaSettingsDatabaseName);
    m_userName = Required(ini, kGandaSettingsUserName);
    m_password = Required(ini, kGandaSettingsPassword);
}
