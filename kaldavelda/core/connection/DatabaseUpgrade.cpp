/*
 * Backs up and logs a local database before its schema upgrade, then runs the upgrade.
 * UpgradeDatabase builds the updater. Only for a local file whose version lies in the upgradable
 * range does it close the connection, copy the file, open an append log and hook it to the
 * updater. The path helpers put those side files next to the database.
 */
#include "connection/DatabaseUpgrade.h"

#include "Errors.h"
#include "Format.h"
#include "connection/VeldaRegistry.h"
#include "upgrade/ScenarioDBUpdate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

namespace {

// "/d/scen.fdb" with "_upgrade.log" gives "/d/scen_upgrade.log"; completeBaseName keeps "a.b" from
// "a.b.fdb".
QString SideFile(const QString& databasePath, const QString& suffix)
{
    const QFileInfo info(databasePath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + suffix;
}

// The upgrade changes the file in place, statement by statement; a copy taken while
// no connection is open is the user's way back.
void BackUp(const QString& databasePath, const QString& backupPath)
{
    // An existing backup is never overwritten; it fails the same way a failed copy does, before
    // any step runs.
    if (QFileInfo::exists(backupPath) || !QFile::copy(databasePath, backupPath))
        throw EInOutError(Format(QStringLiteral("The database \"%s\" could not be backed up to \"%s\"; it has not been "
                                                "upgraded."),
                                 {databasePath, backupPath}));
    // Leaves the backup readable and writable by its owner only.
    QFile::setPermissions(backupPath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

// "/d/scen.fdb" at version 7 gives "/d/scen_Backup_v7_<yyyyMMddhhmmss>.fdb"; a file without a
// suffix gets no trailing dot.
QString UpgradeBackupPath(const QString& databasePath, int version, const QDateTime& when)
{
    const QFileInfo info(databasePath);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return SideFile(databasePath, Format(QStringLiteral("_Backup_v%d_"), {version}) +
                                      when.toString(QStringLiteral("yyyyMMddhhmmss")) + extension);
}

QString UpgradeLogPath(const QString& databasePath) { return SideFile(databasePath, QStringLiteral("_upgrade.log")); }

bool UpgradeDatabase(const TUpgradeContext& context)
{
    TfrmDBUpdate update(context.connectionName, context.registry.UpgradeScriptDir(), context.ui, context.sleeper);
    QFile log;
    QTextStream logText;
    // A database no step starts from is refused unchanged: nothing to back up.
    const bool stepsWillRun =
        context.foundVersion >= kLowestUpgradableVersion && context.foundVersion < kCurrentSchemaVersion;
    if (context.localFile && stepsWillRun) {
        // The connection is closed before the copy so the copy is not taken while it is open.
        QSqlDatabase::database(context.connectionName, false).close();
        const QDateTime now = QDateTime::currentDateTime();
        const QString backup = UpgradeBackupPath(context.databasePath, context.foundVersion, now);
        BackUp(context.databasePath, backup);
        log.setFileName(UpgradeLogPath(context.databasePath));
        // A log that cannot be opened does not stop the upgrade; the steps then go unlogged.
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            logText.setDevice(&log);
            logText << now.toString(Qt::ISODate) << " upgrade of " << context.databasePath << ", backup in " << backup
                    << '\n';
            // The stream is flushed after each line, so the log keeps every step up to a failure;
            // log and logText are locals that outlive the call below.
            update.SetLog([&logText](const QString& line) { logText << line << '\n' << Qt::flush; });
        }
    }
    return update.UpgradeDatabase();
}
