#pragma once
// Calculating the selected runs of the current project: for each one, in table
// order, reset its results, write its input file, run the engine, and record the
// outcome in the run's row.
#include "Sleeper.h"
#include "engine/TEngineRunner.h"
#include "UserInterface.h"

#include <QList>
#include <QString>

class TdmVelda;

struct TMultipleRunOptions {
    int windowType = 1; // 0 normal, 1 minimised, 2 hidden
    bool stopOnError = true;
    // How many engines may run at the same time.
    int parallelRuns = 1;
};

// What the window (or the command-line tool) does around the calculation.
class ICalculationHost {
public:
    virtual ~ICalculationHost() = default;
    // More than one run is selected: ask how to run them; false means Cancel.
    virtual bool AskMultipleRunOptions(TMultipleRunOptions& options) = 0;
    virtual void ShowRunStatusPage() {}
    // The engine is about to run the `index`-th (from 1) of `count` selected runs;
    // the window disables its input until EngineFinished.
    virtual void EngineStarting(int index, int count, qint32 runId) { (void)index, (void)count, (void)runId; }
    virtual void EngineFinished() {}
    // The outcome of a run as it was recorded, with its message ("" on success).
    virtual void RunRecorded(qint32 runId, int outcome, const QString& message) { (void)runId, (void)outcome, (void)message; }
    virtual void Beep() {}
};

// What the outcome of a run writes into its row and tells the user.
struct TOutcomeRecord {
    QString resultsSummary;  // empty: decided by the files (success)
    QString resultsDetailed;
    QString errorText;
    QString message;        // the box's text; empty: no box
    TMsgKind messageKind = TMsgKind::Error;
    bool stops = true;
};

class TRunCalculator {
public:
    TRunCalculator(TdmVelda& dm, IUserInterface& ui, const IClock& clock, ICalculationHost& host,
                   const QString& runDirectory, const QString& engineFolder);

    // The selected runs of the runs table's current project. False when the
    // calculation stopped early (an error that stops, a termination signal).
    bool CalculateSelectedRuns();
    // These runs of the current project, whether selected or not (for scripts).
    bool CalculateRuns(const QList<qint32>& runIds);

    // The record of an outcome (see the outcome table of the calculation).
    static TOutcomeRecord RecordFor(int outcome, const QString& errorText, bool stopOnError);
    // The error text as it fits the run's error column: longer texts are cut and
    // followed by a line naming the full error file.
    static QString FitErrorText(const QString& text, const QString& errorFilePath);

    static constexpr int kErrorColumnSize = 2000;

    // The steps of one run, for callers that start its engine elsewhere (on a
    // cluster). Both work on the runs table's current row.
    // Resets the result columns, deletes the old output and writes the input
    // files; returns the input file's name.
    QString PrepareCurrentRun();
    // Resets the result columns only (the outputs are the engine's to replace).
    void ResetCurrentRun();
    // Writes the input files of the current run; returns the input file's name.
    QString WriteInputOfCurrentRun();
    // Writes the outcome into the row and tells the host; returns what the user
    // is to be told.
    TOutcomeRecord RecordCurrentRun(const TEngineRunResult& result, bool stopOnError);

private:
    bool Calculate(const std::function<bool()>& isChosen, int count);
    void CalculateCurrentRun(int index, int count, const TMultipleRunOptions& options, bool& stop);
    // The runs in `waiting` (chosen ones of the current project, in table order).
    bool CalculateInParallel(QList<qint32> waiting, const TMultipleRunOptions& options);
    void LocateRun(qint32 runId);

    TdmVelda& m_dm;
    IUserInterface& m_ui;
    const IClock& m_clock;
    ICalculationHost& m_host;
    QString m_runDirectory;
    QString m_engineFolder;
};
