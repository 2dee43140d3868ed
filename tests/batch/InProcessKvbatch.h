#pragma once
// kvbatch driven in-process the way its main drives it, keeping what it printed.
#include "TestSupport.h"
#include "batch/TBatchCommandLine.h"

#include <QStringList>

struct TInProcessKvbatch {
    QStringList out;
    QStringList err;

    // The exit code; `out` and `err` hold the lines of this call only.
    int Run(const QStringList& args)
    {
        out.clear();
        err.clear();
        return TBatchCommandLine(
                   BinDir(), [this](const QString& line) { out << line; }, [this](const QString& line) { err << line; })
            .Run(args);
    }
};
