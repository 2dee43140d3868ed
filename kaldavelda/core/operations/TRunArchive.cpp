/*
 * Copies a run's input, output and the weather and irrigation files it uses from the run directory
 * into an archive folder of its own. ArchiveFilesOfRun reads the run's location, station and
 * irrigation scheme from the database to build the file list, and ArchiveDirectoryOf names the
 * folder. Archive checks the chosen folder, then empties or creates the target, then copies the
 * files in list order. It keeps lists of what is copied and what is left, so a termination request
 * can report a partial archive. A missing optional file is skipped without a word; a missing
 * essential file, or any copy that fails, makes the outcome Incomplete.
 */
#include "operations/TRunArchive.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "TerminationSignals.h"
#include "connection/TConnectSequence.h"
#include "database/ScenarioDatabase.h"
#include "engine/RunFiles.h"
#include "inputfile/AuxiliaryFiles.h"
#include "inputfile/SectionHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <sys/stat.h>

namespace {

// Removes the files of the archive directory itself: no sub-folders, and a symbolic
// link goes as a link, never what it points to. Returns how many went.
int DeleteFilesIn(const QString& directory)
{
    const QDir dir(directory);
    int count = 0;
    // Hidden and System are added so that dot-files and entries such as broken symbolic links are
    // removed as well, not left behind in the emptied folder.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString path = dir.filePath(entry);
        const QFileInfo info(path);
        // A real directory is kept; a link to a directory goes past this test, and QFile::remove
        // then deletes the link itself.
        if (info.isDir() && !info.isSymLink())
            continue;
        QFile file(path);
        // The first file that cannot be removed stops the emptying, and the files deleted before
        // it stay deleted.
        if (!file.remove())
            throw EInOutError(Format("Cannot delete file \"%s\": %s", {path, file.errorString()}));
        ++count;
    }
    return count;
}

// The permission bits of the source, which the copy is given; the mask 0777 drops the file-type
// and setuid/setgid/sticky bits. When stat fails the copy gets 0644.
mode_t ModeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0644;
    return status.st_mode & 0777;
}

} // namespace

std::vector<TArchiveFile> ArchiveFilesOfRun(const QSqlDatabase& db, qint32 runId)
{
    // The LEFT JOINs still yield the run's row when its location or scheme has no match; those
    // columns are then null and read as empty strings below.
    QSqlQuery query = ExecSQL(db, QStringLiteral("SELECT L.LBONAMECODE, L.METEOSTATIONCODE, R.IRRIGATIONSCHEMECODE,\n"
                                                 "I.IRRIGATIONTYPECODE\n"
                                                 "FROM RUNS R\n"
                                                 "LEFT JOIN LOCATIONS L ON L.LOCATIONCODE = R.LOCATIONCODE\n"
                                                 "LEFT JOIN IRRIGATIONSCHEMES I ON I.IRRIGATIONSCHEMECODE = "
                                                 "R.IRRIGATIONSCHEMECODE\n"
                                                 "WHERE R.RUNID = ") +
                                      QString::number(runId));
    // No row means no run with this id.
    if (!query.next())
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
    const QString lowerBoundary = query.value(0).toString();
    const QString station = query.value(1).toString();
    const QString scheme = query.value(2).toString();
    const QString irrigationType = query.value(3).toString();

    // The push order is the archive order, and out and log are the only optional entries. Example:
    // a run whose location needs a boundary file and whose irrigation type needs a file gives
    // seven entries: vld, bot, sum, out, log, met and irr.
    std::vector<TArchiveFile> files{{RunFileName(runId, QStringLiteral("vld")), true}};
    if (NeedsLowerBoundaryFile(lowerBoundary))
        files.push_back({RunFileName(runId, QStringLiteral("bot")), true});
    files.push_back({RunFileName(runId, QStringLiteral("sum")), true});
    files.push_back({RunFileName(runId, QStringLiteral("out")), false});
    files.push_back({RunFileName(runId, QStringLiteral("log")), false});
    // CheckedFileStem raises EInOutError for a station code that cannot be a file name, before
    // anything is copied.
    files.push_back({CheckedFileStem(station) + QStringLiteral(".met"), true});
    if (NeedsIrrigationFile(irrigationType))
        files.push_back({CheckedFileStem(scheme) + QStringLiteral(".irr"), true});
    return files;
}

QString ArchiveDirectoryOf(const QString& chosenDirectory, const QString& databasePath, qint32 runId)
{
    // Example: chosen "/data/arch", database "scenarios.fdb", run 17 gives
    // "/data/arch/scenarios_Run17".
    return QDir(chosenDirectory).filePath(DatabaseBaseName(databasePath) + Format("_Run%d", {runId}));
}

TRunArchive::TRunArchive(const QSqlDatabase& db, IUserInterface& ui, const QString& runDirectory,
                         const QString& databasePath)
    : m_db(db), m_ui(ui), m_runDirectory(runDirectory), m_databasePath(databasePath)
{
}

QString TRunArchive::ArchiveDirectory(qint32 runId, const QString& chosenDirectory) const
{
    return ArchiveDirectoryOf(chosenDirectory, m_databasePath, runId);
}

TArchiveOutcome TRunArchive::Archive(qint32 runId, const QString& chosenDirectory, const TLog& log,
                                     const std::function<void()>& beforeFinish)
{
    // A relative folder would land wherever the program happens to run.
    if (chosenDirectory.trimmed().isEmpty() || !QDir::isAbsolutePath(chosenDirectory))
        throw EInOutError(QStringLiteral("Choose the directory to archive the run in."));
    // The file list is built before the disk is touched, so an unknown run raises before any
    // folder is made or emptied.
    const std::vector<TArchiveFile> files = ArchiveFilesOfRun(m_db, runId);
    const QString target = QDir::cleanPath(ArchiveDirectory(runId, chosenDirectory));

    TTerminationSignals::StopIfRequested(QStringLiteral("nothing was archived."));
    const QFileInfo info(target);
    // exists() follows links and is false for a dangling one; isSymLink() catches that case, so it
    // is refused below instead of going to mkpath.
    if (info.exists() || info.isSymLink()) {
        // Emptying a linked folder would empty some other place.
        if (!info.isDir() || info.isSymLink())
            throw EInOutError(Format("The archive directory \"%s\" is not a plain directory.", {target}));
        if (m_ui.Message(TMsgKind::Warning,
                         QStringLiteral("The archive directory \"") + target +
                             QStringLiteral("\" already exists.\r\rOverwrite existing files ?"),
                         TButtons::OKCancel) != TAnswer::OK)
            return TArchiveOutcome::Cancelled;
        // Only files directly in the folder go; sub-folders and their contents stay.
        if (const int deleted = DeleteFilesIn(target); deleted > 0)
            log(Format("Deleted %d file(s)", {deleted}));
    } else if (!QDir().mkpath(target)) {
        throw EInOutError(Format("Cannot create the archive directory \"%s\".", {target}));
    }

    log(QStringLiteral("Archiving to ") + target);
    bool complete = true;
    QStringList copied;
    QStringList left;
    for (const TArchiveFile& file : files)
        left << file.name;
    for (const TArchiveFile& file : files) {
        // At this point `left` still holds the current file, so an interruption names it as not
        // copied.
        TTerminationSignals::StopIfRequested(
            Format("the archive \"%s\" is incomplete; copied: %s; not copied: %s.",
                   {target, copied.isEmpty() ? QStringLiteral("none") : copied.join(QStringLiteral(", ")),
                    left.join(QStringLiteral(", "))}));
        // From here on, the current file is in neither list until it is copied.
        left.removeFirst();
        // An empty result means no file of that name in any case.
        const QString source = FindFileIgnoringCase(m_runDirectory, file.name);
        if (source.isEmpty() || QFileInfo(source).isDir()) {
            if (file.essential) {
                log(QStringLiteral("Could not copy ") + file.name + QStringLiteral(" !!!"));
                complete = false;
            }
            continue;
        }
        // The name as found on disk is used, so the archived copy keeps the source's case.
        const QString name = QFileInfo(source).fileName();
        // CopyFileDurably returns an empty string on success and the reason otherwise.
        const QString reason = CopyFileDurably(source, QDir(target).filePath(name), ModeOf(source));
        if (!reason.isEmpty()) {
            // A file that is there but did not arrive leaves the archive short, whatever
            // kind of file it is.
            log(QStringLiteral("Could not copy ") + name + QStringLiteral(" !!! ") + reason);
            complete = false;
            continue;
        }
        log(QStringLiteral("Copied ") + name);
        copied << name;
    }
    // Runs whether or not the archive is complete.
    if (beforeFinish)
        beforeFinish();
    log(QStringLiteral("FINISHED"));
    if (complete) {
        m_ui.ShowInformation(QStringLiteral("Finished archiving."));
        return TArchiveOutcome::Complete;
    }
    m_ui.ShowError(QStringLiteral("Archive of this run is missing one or more essential files."));
    m_ui.ShowInformation(QStringLiteral("Finished archiving with errors."));
    return TArchiveOutcome::Incomplete;
}
