#pragma once
// kvbatch's command line: parses the arguments, runs the command through
// TBatchCommands and turns the outcome into output lines and an exit code. The
// program's main only hands its arguments over, so tests drive every command here.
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
    QString m_programDir;
    TSink m_out;
    TSink m_err;
    ISleeper* m_sleeper;
};
