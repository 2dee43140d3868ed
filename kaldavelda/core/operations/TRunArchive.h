#pragma once
// Archiving a run: the files it uses and the output it produced, copied from the run
// directory into a folder of their own named after the database and the run
// ("scenarios_Run17"), so that the run can be kept, handed on or calculated again
// elsewhere. The database and the run directory are only read.
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

// A file an archive of a run holds. An essential one that cannot be copied makes the
// archive incomplete; the others are copied when they are there.
struct TArchiveFile {
    QString name;
    bool essential = true;
};

// The files of the run, in archive order: input, lower boundary (only for a location
// whose boundary is read from a file), summary, detailed output, log, weather, and
// irrigation (only for a scheme that has a file). Raises EKaldaError when the run
// does not exist, EInOutError when a station or scheme code cannot be a file name.
std::vector<TArchiveFile> ArchiveFilesOfRun(const QSqlDatabase& db, qint32 runId);

// "<chosen directory>/<database file name without its extension>_Run<RunID>".
QString ArchiveDirectoryOf(const QString& chosenDirectory, const QString& databasePath, qint32 runId);

enum class TArchiveOutcome {
    Cancelled,  // the archive directory existed and the user kept it as it was
    Complete,   // every essential file was copied
    Incomplete, // an essential file was missing or could not be copied
};

class TRunArchive {
public:
    using TLog = std::function<void(const QString& line)>;

    // `databasePath` names the database as the user sees it (a file or "server:path").
    TRunArchive(const QSqlDatabase& db, IUserInterface& ui, const QString& runDirectory, const QString& databasePath);

    QString ArchiveDirectory(qint32 runId, const QString& chosenDirectory) const;

    // Archives the run below `chosenDirectory`: asks before emptying an existing
    // archive directory, copies the files, and closes with the finishing messages.
    // `log` hears each line of the archive log. `beforeFinish` runs once the files
    // are copied, before the log's last line. Raises EInOutError when the archive
    // directory cannot be made or emptied.
    TArchiveOutcome Archive(qint32 runId, const QString& chosenDirectory, const TLog& log,
                            const std::function<void()>& beforeFinish = {});

private:
    QSqlDatabase m_db;
    IUserInterface& m_ui;
    QString m_runDirectory;
    QString m_databasePath;
};
