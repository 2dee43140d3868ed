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

// The account's name for the machine store; its password never goes there.
void WriteAccountName(TRegistryStore& machine, const QString& programDir)
{
    const TIniFile account = TIniFile::Load(
        QDir(QFileInfo(programDir).absoluteFilePath()).filePath(QLatin1String(kLocalAccountFileName)));
    if (const auto name = account.Value(QStringLiteral("Database"), QStringLiteral("IBUsername")))
        machine.WriteString(QString::fromLatin1(kVeldaRegistryKey), QStringLiteral("IBUsername"), *name);
}

} // namespace

void InstallScenarioManagerMachine(const QString& programDir, const QString& winDir)
{
    TRegistryStore machine = WriteMachineValues(programDir, QString(), winDir);
    // The embedded engine grants rights by user name and never checks a password: the
    // name lets every user reach the shipped databases' tables. An older version put the
    // password here too and closed the store to everyone else; every write of the
    // machine store opens it to all readers again, and the password goes.
    WriteAccountName(machine, programDir);
    machine.DeleteValue(QString::fromLatin1(kVeldaRegistryKey), QStringLiteral("IBPassword"));
    // Written now, while the folder is writable: users start the scenario manager
    // without the right to write into a shared folder.
    TConsoleUserInterface ui;
    if (!UpdateGraphSettingsFile(TVeldaRegistry(ui), ui))
        throw EInOutError(Format(QStringLiteral("Cannot write the graph tool's settings into \"%s\"."), {winDir}));
}

void InstallScenarioManagerRegistry(const QString& programDir, const QString& databasePath, const QString& winDir)
{
    TRegistryStore machine = WriteMachineValues(programDir, databasePath, winDir);
    WriteAccountName(machine, programDir);
    TRegistryStore(TRegistryScope::User)
        .WriteString(QString::fromLatin1(kVeldaRegistryKey), QStringLiteral("theDatabase"),
                     databasePath.isEmpty() ? QString() : QFileInfo(databasePath).absoluteFilePath());
}

void RecordUserDatabase(const QString& databasePath)
{
    const QFileInfo database(databasePath);
    if (!database.isFile())
        throw EInOutError(Format(QStringLiteral("The database file \"%s\" does not exist."), {database.absoluteFilePath()}));
    TRegistryStore(TRegistryScope::User)
        .WriteString(QString::fromLatin1(kVeldaRegistryKey), QStringLiteral("theDatabase"), database.absoluteFilePath());
}

QString CreateScenarioDatabase(const QString& programDir, const QString& target, bool empty)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    if (QFileInfo::exists(path))
        throw EInOutError(QStringLiteral("File \"%1\" already exists; choose another name.").arg(path));
    const QString source = QDir(programDir).filePath(empty ? QStringLiteral("data/scenario_empty.fdb")
                                                           : QStringLiteral("data/scenario_template.fdb"));
    if (!QFileInfo::exists(source))
        throw EInOutError(QStringLiteral("The database template \"%1\" is missing.").arg(source));
    // A newcomer names a file in a folder of his own that does not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(source, path))
        throw EInOutError(QStringLiteral("Cannot create \"%1\".").arg(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return path;
}

QString ProvideFirstStartDatabase(const QString& programDir)
{
    // Only a packaged installation: in a build tree the scripts set the database up.
    if (!QFileInfo(QDir(programDir).filePath(QStringLiteral("per-user-settings"))).isFile())
        return {};
    const QString key = QString::fromLatin1(kVeldaRegistryKey);
    TRegistryStore user(TRegistryScope::User);
    if (!user.ReadString(key, QStringLiteral("theDatabase")).value_or(QString()).isEmpty())
        return {};
    const QString demoDir = qEnvironmentVariableIsEmpty("KV_DEMO_DIR")
                                ? QDir::home().filePath(QStringLiteral("KaldaVelda"))
                                : qEnvironmentVariable("KV_DEMO_DIR");
    if (!QDir().mkpath(demoDir))
        throw EInOutError(QStringLiteral("Cannot create the folder \"%1\".").arg(demoDir));
    QString database = QDir(demoDir).filePath(QStringLiteral("Demonstration.fdb"));
    // One made before (and then forgotten by the registry) is the user's data: reuse it.
    if (!QFileInfo::exists(database))
        database = CreateScenarioDatabase(programDir, database, false);
    user.WriteString(key, QStringLiteral("theDatabase"), QFileInfo(database).absoluteFilePath());
    return database;
}
