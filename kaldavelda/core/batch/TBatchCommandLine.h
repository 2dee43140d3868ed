#pragma once
// kvbatch's command line: parses the arguments, runs the command through
// TBatchCommands and turns the outcome into output lines and an exit code. The
// program's main only hands its arguments over, so tests drive every command here.
#include "ResultFormat.h"
#include "Sleeper.h"

#include <QString>
#include <QStringList>

#include <functional>

class TBatchCommandLine {
public:
    using TSink = std::function<void(const QString& line)>;

    // `out` hears the result lines (standard output), `err` every message and error
    // (standard error). The fixed pauses of an upgrade go through `sleeper` when given.
    TBatchCommandLine(const QString& programDir, TSink out, TSink err, ISleeper* sleeper = nullptr);

    // `arguments` without the program name. Returns the exit code: 0 on success, 1
    // on an error or a failed run, 128 + the signal's number when a termination
    // signal stopped the work.
    int Run(QStringList arguments);

    static QString UsageText();

private:
    int Usage();
    // The error that ends the command, in the chosen format; returns `exitCode`.
    int Fail(const QString& message, int exitCode);
    // The same for a stop whose text needs no "Error: " (an interruption).
    int Stop(const QString& text, int exitCode);
    QString m_programDir;
    TSink m_out;
    TSink m_err;
    TSink m_rawErr; // standard error as it is, for lines already in the chosen format
    TResultFormat m_format = TResultFormat::Text;
    ISleeper* m_sleeper;
};
