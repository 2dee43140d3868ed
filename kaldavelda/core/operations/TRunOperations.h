#pragma once
// What can be done to the runs of the current project, for the main window and for
// kvbatch alike: choosing runs for execution, bringing the stored result states in
// line with the files in the run directory, deleting a run's output, writing a run's
// input file to look at, and calculating. The window only presents; the rules live
// here.
#include "Sleeper.h"
#include "UserInterface.h"

#include <QList>
#include <QString>

#include <functional>

class ICalculationHost;
class TDataset;
class TdmVelda;

// What the user sees while the detail rows of a copied run are copied, table by
// table: the counters of rows scanned and copied.
class ICopyProgress {
public:
    virtual ~ICopyProgress() = default;
    virtual void Open() = 0;
    virtual void Show(int scanned, int copied) = 0;
    virtual void Close() = 0;
};

// A project a run can be moved to, as the move window lists it.
struct TProjectChoice {
    QString text; // "<description> (ID=<PROJECTID>)"
    qint32 projectId = 0;
};

class TRunOperations {
public:
    // `runDirectory` is asked each time: opening another database changes it.
    TRunOperations(TdmVelda& dm, IUserInterface& ui, const IClock& clock, std::function<QString()> runDirectory,
                   const QString& engineFolder);

    TDataset& Runs() const;
    qint32 CurrentRunId() const;
    QString RunDirectory() const { return m_runDirectory(); }

    // Chooses the current run for execution, or takes it out again.
    void ToggleSelection();
    // Every run of the current project.
    void SelectAll(bool select);
    // Result columns that claim outputs the run directory no longer holds are set
    // back (a summary, detailed output or report deleted or never copied along).
    void RefreshResultStates();
    // The same for the runs of every project (the runs table follows the projects).
    void RefreshAllResultStates();
    // Deletes every file of the current run and refreshes the states; returns the
    // run's ID, 0 when the project has no runs.
    qint32 DeleteOutputOfCurrentRun();
    // Writes the current run's input files into the run directory and returns the
    // input file's path; empty when the project has no runs.
    QString WriteInputFileOfCurrentRun();
    // Where the current run's file with this extension lies in the run directory,
    // whether it exists or not.
    QString RunFilePath(const QString& extension) const;

    // Makes the run current, whatever project it belongs to: the projects table on
    // the run's project, the runs table on the run. LocateRun answers false when
    // there is no such run, GoToRun raises EKaldaError.
    bool LocateRun(qint32 runId);
    void GoToRun(qint32 runId);

    // Copies the current run with its detail rows (not its files) under a new RunID
    // and the name "copy_" + its name, and positions on the copy, whose ID is
    // returned (0 when the project has no runs). All of it or nothing is stored.
    qint32 CopyCurrentRun(ICopyProgress* progress = nullptr);

    // The projects a run can be moved to.
    QList<TProjectChoice> MoveTargets() const;
    // Puts the projects table on `projectId` (the runs table follows) and moves the
    // run there unless it is there already; returns whether it moved. Raises
    // EKaldaError "Internal error" when the project cannot be found, and when the
    // run does not exist.
    bool MoveRun(qint32 runId, qint32 projectId);

    // Deletes a run, or a project with all its runs, with the data module's question;
    // the files of every deleted run go once the rows are gone.
    void DeleteRun(qint32 runId);
    void DeleteProject(qint32 projectId);
    // The IDs of the runs chosen for execution in the current project, in table order.
    QList<qint32> ChosenRunIds();

    // The selected runs of the current project, as the window's Calculate does.
    void CalculateSelectedRuns(ICalculationHost& host);
    // These runs, project by project, whether selected or not (for scripts).
    void CalculateRuns(const QList<qint32>& runIds, ICalculationHost& host);

private:
    void OpenRunTables() const;

    TdmVelda& m_dm;
    IUserInterface& m_ui;
    const IClock& m_clock;
    std::function<QString()> m_runDirectory;
    QString m_engineFolder;
};
