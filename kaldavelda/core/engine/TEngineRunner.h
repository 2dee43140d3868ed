#pragma once
// Starts the leaching engine on one run's input file in the run directory, waits
// for it and judges the outcome from the error file it leaves behind.
#include "ProcessRunner.h"

#include <QString>

class IUserInterface;

// Outcome codes of one engine run.
enum TEngineOutcome : int {
    eoSuccess = 0,     // no error file
    eoEngineError = 1, // an error file with any line count but 12, or the engine crashed
    eoNotStarted = 2,  // the process could not be created
    eoInterrupted = 3, // an empty error file, or one of exactly 12 lines (the engine's ^C message)
};

struct TEngineRunResult {
    int Outcome = eoNotStarted;
    // eoEngineError: the text to keep as the run's error text, not yet cut to the
    // column's length. A crash puts a line naming the signal first, then the error
    // file's text when there is one.
    QString ErrorText;
    // The signal that killed the engine; 0 when it ended on its own.
    int Signal = 0;
    // eoNotStarted: the system's reason, for logs.
    QString StartError;
};

class TEngineRunner {
public:
    static constexpr const char* EngineName = "Varurodeda";
    static constexpr const char* RunScriptName = "run.sh";

    // `engineFolder` holds the engine (the product passes its own folder);
    // `runDirectory` is where the input files lie and the outputs go.
    TEngineRunner(IUserInterface& ui, const QString& engineFolder, const QString& runDirectory);

    // Lets a window switch its input off while the engine runs (see TProcessRunner).
    void SetInputSwitch(TProcessRunner::TInputSwitch inputSwitch);

    // The engine's full path: the file in the engine folder named like the engine
    // ignoring case, or the exact name when there is none.
    QString EnginePath() const;

    // Runs the engine on `inputFileName` (a bare name such as "17.vld").
    // `windowType` 0 normal, 1 minimised, 2 hidden: accepted and passed on, but a
    // console child here has no window; any other value is an internal error.
    // Writes run.sh first; failing to write it raises EInOutError and the engine
    // does not start.
    TEngineRunResult RunEngine(const QString& inputFileName, int windowType);

    // The one line of run.sh for this engine and input file.
    static QString RunScriptLine(const QString& enginePath, const QString& inputFileName);

    // Writes `path` as a one-line sh script that starts the engine on the input file.
    static void WriteCommandFile(const QString& path, const QString& enginePath, const QString& inputFileName);
    // The command file of one run when several engines run at once ("17.sh"): a
    // shared run.sh would be written by every start.
    static QString CommandFileName(int runId);

    // The outcome of an engine that ran on `inputFileName` in `runDirectory` and
    // ended as `process` tells.
    static TEngineRunResult Judge(const TProcessResult& process, const QString& runDirectory,
                                  const QString& inputFileName);

    // Outcome from the error file alone (absent, empty, 12 lines, other).
    static int OutcomeFromErrorFile(const QString& errorFilePath);

private:
    QString m_engineFolder;
    QString m_runDirectory;
    TProcessRunner m_runner;
};
