#include "connection/VeldaInstall.h"

#include "Errors.h"
#include "Format.h"
#include "IniFile.h"
#include "RegistryStore.h"
#include "connection/GraphSettingsFile.h"
#include "connection/VeldaRegistry.h"
#include "UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultWinDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/KaldaVelda");
}

namespace {

// The folders and the database every installation records per machine.
TRegistryStore WriteMachineValues(const QString& programDir, const QString& databasePath, const QString& winDir)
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
    return machine;
}

} // namespace

void InstallScenarioManagerMachine(const QString& programDir, const QString& winDir)
{
    TRegistryStore machine = WriteMachineValues(programDir, QString(), winDir);
    // The embedded engine grants rights by user name and never checks a password: the
    // name lets every user reach the shipped databases' tables, the password stays out
    // of a store every user reads.
    const TIniFile account = TIniFile::Load(
        QDir(QFileInfo(programDir).absoluteFilePath()).filePath(QLatin1String(kLocalAccountFileName)));
    if (const auto name = account.Value(QStringLiteral("Database"), QStringLiteral("IBUsername")))
        machine.WriteString(QString::fromLatin1(kVeldaRegistryKey), QStringLiteral("IBUsername"), *name);
    // Written now, while the folder is writable: users start the scenario manager
    // without the right to write into a shared folder.
    TConsoleUserInterface ui;
    if (!UpdateGraphSettingsFile(TVeldaRegistry(ui), ui))
        throw EInOutError(Format(QStringLiteral("Cannot write the graph tool's settings into \"%s\"."), {winDir}));
}

void InstallScenarioManagerRegistry(const QString& programDir, const QString& databasePath, const QString& winDir)
{
    const QString key = QString::fromLatin1(kVeldaRegistryKey);
    const QString program = QFileInfo(programDir).absoluteFilePath();
    const QString database = databasePath.isEmpty() ? QString() : QFileInfo(databasePath).absoluteFilePath();
    TRegistryStore machine = WriteMachineValues(programDir, databasePath, winDir);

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
