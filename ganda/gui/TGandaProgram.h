#pragma once
// What the Ganda program does with its command line:
//   Ganda [--settings FILE]                      the assessments window; a second
//                                                start brings the first to the front
//   Ganda [--settings FILE] --calculate PROJECTID
//                                                runs the project's selected
//                                                assessments without a window
//   Ganda [--settings FILE] --results PROJECTID  the stored results of the project's
//                                                assessments
//   (both take --format text|json|csv)
//   Ganda --help                                 the usage and where the user guide's
//                                                page on scripting is
// FILE is the settings file (default: Ganda.ini next to the program).
#include "ResultFormat.h"
#include "TGandaServices.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <QStringList>

#include <cstdio>

class IUserInterface;

// The numbers of the engines' summaries in an assessment's stored report, by the
// engines' own names (a date that goes with a value as NAME_date), in report order.
QList<QPair<QString, QVariant>> StoredSummaryValues(const QString& report);

class TGandaProgram {
public:
    // `ui` serves the window; the calculation without a window writes its
    // messages to `errors` instead.
    explicit TGandaProgram(IUserInterface& ui, std::FILE* output = stdout, std::FILE* errors = stderr);

    // The exit code: 0 when all went well (also when a running window was brought
    // to the front), 1 after a failure, 128 + the signal's number when a
    // termination signal ended the program.
    int Run(const QStringList& arguments);

    // Whether the arguments ask for work without a window (calculation or results).
    static bool WantsCalculation(const QStringList& arguments);
    // Whether the arguments ask for the usage (needs neither a window nor a display).
    static bool WantsHelp(const QStringList& arguments);
    // The usage with the address of the guide's scripting page, for programs in `programDir`.
    static QString HelpText(const QString& programDir);

private:
    int RunWindow(const TGandaStartOptions& options);
    // One line per selected assessment: its ID, a tab, and "OK" or its error message.
    int Calculate(const TGandaStartOptions& options, qint32 projectID);
    // One row per assessment of the project with its stored summary values.
    int Results(const TGandaStartOptions& options, qint32 projectID);
    void Report(const QString& message, bool box);
    void Print(std::FILE* stream, const QString& line);

    IUserInterface& m_ui;
    std::FILE* m_output;
    std::FILE* m_errors;
    TResultFormat m_format = TResultFormat::Text;
};
