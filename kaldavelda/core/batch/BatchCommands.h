#pragma once
// The work behind kvbatch's commands, kept in the core library so tests can drive
// it without starting a process.
#include "Sleeper.h"
#include "UserInterface.h"
#include "imports/SeriesImport.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class TBatchCommands {
public:
    TBatchCommands(IUserInterface& ui, const QString& programDir);

    // Copies the database template (with or without the demonstration data) to
    // `path`; refuses to overwrite an existing file. Returns the absolute path.
    QString CreateDatabase(const QString& path, bool empty);
    // Writes the run's input file and its auxiliary files into the run directory
    // and returns the input file's full path.
    QString WriteInput(const QString& database, int runId);
    // A header line, then one tab-separated line per run (or per project without runs).
    QStringList ListRuns(const QString& database);
    // Calculates the given runs, or the selected runs of the last project, as the
    // main window does. `report` hears one line per run: the run ID, a tab, and the
    // result message. Returns whether every run succeeded.
    bool Calculate(const QString& database, const QList<qint32>& runIds,
                   const std::function<void(const QString&)>& report);
    // Makes the runs the runs wizard would make from the choices in the description
    // file (see TRunsDescription). `report` hears one line per new run: its ID, a
    // tab, and its name.
    void CreateRuns(const QString& database, const QString& descriptionPath,
                    const std::function<void(const QString&)>& report);
    // Submits the given runs (default: the selected runs of the last project) to
    // the Slurm cluster as one job array; returns "RUNID\tJOB_TASK" per run.
    QStringList Submit(const QString& database, const QList<qint32>& runIds);
    // Records the submitted runs whose cluster tasks have ended (`report` as for
    // Calculate); returns whether every recorded run succeeded. `note` hears the
    // runs still on the cluster.
    bool Collect(const QString& database, const std::function<void(const QString&)>& report,
                 const std::function<void(const QString&)>& note);
    // Hears every run Calculate or Collect records, with its outcome code (TEngineOutcome)
    // and the message the report line carries, for output other than those lines.
    using TRunListener = std::function<void(qint32 runId, int outcome, const QString& message)>;
    void SetRunListener(TRunListener listener) { m_runListener = std::move(listener); }
    // The rows of ListRuns: the header's column names, then one row per run.
    QList<QStringList> RunTable(const QString& database);
    // The project summary the window shows for `projectId` (0: the last used
    // project): the column titles first, then one row per run.
    struct TSummaryTable {
        qint32 projectId = 0;
        QString description;
        QList<QStringList> rows;
        QStringList resultColumns; // the engine's results among the titles
    };
    TSummaryTable ProjectSummary(const QString& database, qint32 projectId);
    // How many engines Calculate runs at the same time (default: one per core).
    void SetParallelRuns(int runs) { m_parallelRuns = runs; }
    // Where the fixed pauses of an upgrade go (default: real waits).
    void SetSleeper(ISleeper& sleeper) { m_sleeper = &sleeper; }
    // Records `database` as the one the scenario manager opens for this user (his own
    // registry value only).
    void Install(const QString& database);
    // Opens the database the way the scenario manager does, which upgrades an older
    // one once the question was answered; returns "Schema version N".
    QString Upgrade(const QString& database);
    // Replaces a location's groundwater levels or pressure heads by the series in
    // `file` (the file dialog's answer); returns the number of rows imported.
    int ImportSeries(const QString& database, const QString& location, TSeriesKind kind, const QString& file);
    // The machine part of a package's installation (InstallScenarioManagerMachine).
    void InstallMachine(const QString& winDir);

    // Copies a run (settings and detail rows, not its files); returns the copy's RunID.
    qint32 CopyRun(const QString& database, qint32 runId);
    // Moves a run to another project; returns whether it moved (false: it was there).
    bool MoveRun(const QString& database, qint32 runId, qint32 projectId);
    // Archives the files of a run below `directory`; `log` hears the archive log.
    // Returns whether every essential file was archived.
    bool ArchiveRun(const QString& database, qint32 runId, const QString& directory,
                    const std::function<void(const QString&)>& log);
    // Deletes a run, or a project with its runs, and their files (after the question).
    void DeleteRun(const QString& database, qint32 runId);
    void DeleteProject(const QString& database, qint32 projectId);

private:
    IUserInterface& m_ui;
    QString m_programDir;
    TSystemClock m_clock;
    TRealSleeper m_realSleeper;
    ISleeper* m_sleeper = &m_realSleeper;
    int m_parallelRuns;
    TRunListener m_runListener;
};
