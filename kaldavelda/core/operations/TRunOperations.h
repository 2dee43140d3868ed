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

    // Makes the run current, whatever project it belongs to; false when there is
    // no such run.
    bool LocateRun(qint32 runId);
    // The IDs of the runs chosen for execution in the current project, in table order.
    QList<qint32> ChosenRunIds();

    // The selected runs of the current project, as the window's Calculate does.
    void CalculateSelectedRuns(ICalculationHost& host);
    // These runs, project by project, whether selected or not (for scripts).
    void CalculateRuns(const QList<qint32>& runIds, ICalculationHost& host);

private:
    TdmVelda& m_dm;
    IUserInterface& m_ui;
    const IClock& m_clock;
    std::function<QString()> m_runDirectory;
    QString m_engineFolder;
};
