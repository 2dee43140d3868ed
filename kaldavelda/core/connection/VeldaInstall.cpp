#include "connection/VeldaInstall.h"

#include "Errors.h"
#include "Format.h"
#include "IniFile.h"
#include "RegistryStore.h"
#include "connection/VeldaRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultWinDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/KaldaVelda");
}

void InstallScenarioManagerRegistry(const QString& programDir, const QString& databasePath, const QString& winDir)
{
    const QString key = QString::fromLatin1(kVeldaRegistryKey);
    const QString program = QFileInfo(programDir).absoluteFilePath();
    const QString database = databasePath.isEmpty() ? QString() : QFileInfo(databasePath).absoluteFilePath();
    const QString windows = QFileInfo(winDir.isEmpty() ? DefaultWinDir() : winDir).absoluteFilePath();
    if (!QDir().mkpath(windows))
        throw EInOutError(Format(QStringLiteral("Cannot create the folder \"%s\"."), {windows}));

    TRegistryStore machine(TRegistryScope::Machine);
    machine.WriteString(key, QStringLiteral("KALDAVELDADir"), program);
    machine.WriteString(key, QStringLiteral("XYVeldaDir"), program);
    machine.WriteString(key, QStringLiteral("WinDir"), windows);
    machine.WriteString(key, QStringLiteral("theDatabase"), database);

    // The store is closed to others before the password goes in; rewrites keep its mode.
    const TIniFile account = TIniFile::Load(QDir(program).filePath(QLatin1String(kLocalAccountFileName)));
    const auto password = account.Value(QStringLiteral("Database"), QStringLiteral("IBPassword"));
    if (password && !password->isEmpty() &&
        !QFile::setPermissions(machine.FilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EInOutError(Format(QStringLiteral("Cannot restrict the access to \"%s\"."), {machine.FilePath()}));
    for (const QString& name : {QStringLiteral("IBUsername"), QStringLiteral("IBPassword")})
        if (const auto value = account.Value(QStringLiteral("Database"), name))
            machine.WriteString(key, name, *value);

    TRegistryStore(TRegistryScope::User).WriteString(key, QStringLiteral("theDatabase"), database);
}
