/*
 * Reads kvbatch's database argument and opens, holds and closes the batch connection.
 * ParseDatabaseArgument decides between a local file and a server path, and both ConnectBatch and
 * BatchRunDirectory start from its result. Settings for a local file come from the registry; for a
 * server they come from the kvbatch settings file in the program folder. ConnectBatch connects
 * through TDBConnector, then runs FirstAccessCheck and closes the connection on any refusal.
 * TConnectionGuard closes it when it is destroyed.
 */
#include "connection/BatchConnection.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "Sleeper.h"
#include "connection/TConnectSequence.h"
#include "connection/TDBConnector.h"
#include "connection/TVeldaIniFile.h"
#include "connection/VeldaRegistry.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kBatchProgramName = QStringLiteral("kvbatch");

TVeldaIniFile BatchSettings(const TDatabaseArgument& target, const TVeldaRegistry& registry,
                            const QString& programDir)
{
    if (target.isLocal)
        return TVeldaIniFile::ForLocalDatabase(registry);
    return TVeldaIniFile::ForServerDatabase(TVeldaIniFile::SettingsFileOf(programDir, kBatchProgramName),
                                            target.server, target.path);
}

} // namespace

// "db1:/data/x.fdb" gives server "db1" and path "/data/x.fdb", and "db1/3050:/x.fdb" gives server
// "db1/3050". "/data/odd:name.fdb" stays local because its host part starts with '/'.
TDatabaseArgument ParseDatabaseArgument(const QString& argument)
{
    // A host name or address, optionally with "/port", the way the Firebird client
    // reads the part before the colon; anything else (such as "/data/odd:name.fdb") is
    // a file.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]*(/[A-Za-z0-9]+)?$"));
    TDatabaseArgument target;
    const int colon = argument.indexOf(QLatin1Char(':'));
    // A colon at position 0 yields no host, so ":x" is read as a local file.
    const QString host = colon > 0 ? argument.left(colon) : QString();
    if (!host.isEmpty() && hostPattern.match(host).hasMatch()) {
        target.isLocal = false;
        target.server = host;
        target.path = argument.mid(colon + 1);
    } else {
        // A relative "scen.fdb" becomes absolute against the current folder, while an empty
        // argument stays empty.
        target.path = argument.isEmpty() ? argument : QFileInfo(argument).absoluteFilePath();
    }
    return target;
}

QSqlDatabase ConnectBatch(const QString& databaseArgument, IUserInterface& ui, const QString& programDir,
                          ISleeper* sleeper)
{
    const TDatabaseArgument target = ParseDatabaseArgument(databaseArgument);
    // The engine's own words for a missing file come wrapped in two messages.
    if (target.isLocal && !QFileInfo::exists(target.path))
        throw EInOutError(Format(QStringLiteral("The database file \"%s\" does not exist."), {target.path}));
    // Both checks come before any settings are read, so a directory or a missing path fails
    // without touching the registry.
    if (target.isLocal && !QFileInfo(target.path).isFile())
        throw EInOutError(Format(QStringLiteral("The database \"%s\" is not a file."), {target.path}));
    const TVeldaRegistry registry(ui, programDir);
    const TVeldaIniFile settings = BatchSettings(target, registry, programDir);
    const QString warning = settings.PasswordExposureWarning();
    // The warning is shown but does not stop the connection.
    if (!warning.isEmpty())
        ui.ShowWarning(warning);

    // The real sleeper lives in this scope so that it outlives the connector, which uses it only
    // when the caller passed none.
    TRealSleeper realSleeper;
    const QString shownPath = target.isLocal ? target.path : settings.ServerPath();
    TDBConnector connector(shownPath, settings, registry, ui, sleeper ? *sleeper : realSleeper);
    if (!connector.Connect(false, false, QString::fromLatin1(kTheDatabase)))
        throw EKaldaError(Format(QStringLiteral("Not connected to the database \"%s\"."), {shownPath}));

    // Passing false fetches the connection the connector opened without opening it again.
    QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kTheDatabase), false);
    bool accepted = false;
    try {
        accepted = FirstAccessCheck(db, shownPath, ui);
    } catch (...) {
        // The local handle is dropped before CloseScenarioDatabase, so no copy of the connection
        // is still in use here when it is closed.
        db = QSqlDatabase();
        CloseScenarioDatabase();
        throw;
    }
    if (!accepted) {
        db = QSqlDatabase();
        CloseScenarioDatabase();
        throw EKaldaError(Format(QStringLiteral("The database \"%s\" was not opened."), {shownPath}));
    }
    return db;
}

QString BatchRunDirectory(const QString& databaseArgument, const QString& programDir)
{
    const TDatabaseArgument target = ParseDatabaseArgument(databaseArgument);
    if (target.isLocal)
        return RunDirectoryOf(true, target.path, QString());
    const TVeldaIniFile settings = TVeldaIniFile::ForServerDatabase(
        TVeldaIniFile::SettingsFileOf(programDir, kBatchProgramName), target.server, target.path);
    return RunDirectoryOf(settings, QString());
}

// m_name is declared before m_db, so it is read from db before db is moved; swapping the members
// would read a moved-from connection.
TConnectionGuard::TConnectionGuard(QSqlDatabase db) : m_name(db.connectionName()), m_db(std::move(db)) {}

TConnectionGuard::~TConnectionGuard()
{
    // The same order as in ConnectBatch: release this handle, then close by name.
    m_db = QSqlDatabase();
    CloseScenarioDatabase(m_name);
}
