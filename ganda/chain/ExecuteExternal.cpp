#include "ExecuteExternal.h"

#include <QDir>

#include <limits>

int ExternalExitCode(const TProcessResult& result)
{
    switch (result.End) {
    case TProcessResult::TEnd::NotStarted:
        return -1;
    case TProcessResult::TEnd::Crashed:
        return std::numeric_limits<qint32>::max();
    case TProcessResult::TEnd::Exited:
        break;
    }
    // Exit statuses are 0..255 on this system; a negative code can only come from
    // a status read as unsigned elsewhere, and is clamped like a large one.
    return result.ExitCode < 0 ? std::numeric_limits<qint32>::max() : result.ExitCode;
}

TProcessResult ExecuteExternalProcess(IUserInterface& ui, const QString& program, const QStringList& arguments,
                                      const QString& workingDirectory, int /*showMode*/)
{
    TProcessRunner runner(ui);
    runner.SetNiceness(0);
    return runner.Run(program, arguments, workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory);
}

int ExecuteExternal(IUserInterface& ui, const QString& program, const QStringList& arguments,
                    const QString& workingDirectory, int showMode)
{
    return ExternalExitCode(ExecuteExternalProcess(ui, program, arguments, workingDirectory, showMode));
}
