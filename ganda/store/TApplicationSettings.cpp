#include "TApplicationSettings.h"

#include "Errors.h"
#include "Format.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Database");

QString Required(const TIniFile& ini, const QString& key)
{
    const auto value = ini.Value(kSection, key);
    if (!value)
        throw EAssertion(Format(QStringLiteral("Ini file variable %s in section %s not found"), {key, kSection}));
    return *value;
}

} // namespace

TApplicationSettings::~TApplicationSettings() = default;

QString TApplicationSettings::DefaultFileName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini");
}

TApplicationSettings::TApplicationSettings(const QString& fileName)
    : m_fileName(QFileInfo(fileName).absoluteFilePath())
{
    if (!QFileInfo(m_fileName).isFile())
        throw EInOutError(Format(QStringLiteral("File \"%s\" not found"), {m_fileName}));
    const TIniFile ini = TIniFile::Load(m_fileName);
    m_databaseName = Required(ini, QStringLiteral("DatabaseName"));
    m_userName = Required(ini, QStringLiteral("UserName"));
    m_password = Required(ini, QStringLiteral("Password"));
}
