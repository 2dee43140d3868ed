#pragma once
// Starts one engine of the chain and waits for it while the windows stay painted.
// The child runs at normal priority with the working directory given (the current
// one when empty); show modes (0 hidden, 1 minimised, 2 normal) are accepted and
// ignored, since the engines are console programs without a window here.
#include "ProcessRunner.h"

#include <QString>
#include <QStringList>

class IUserInterface;

// The exit code of a run: a crash and an exit code above the 32-bit range read as
// 2147483647, a child that could not be started as -1.
int ExternalExitCode(const TProcessResult& result);

// How the run ended, with the signal of a crash, for callers that explain it.
TProcessResult ExecuteExternalProcess(IUserInterface& ui, const QString& program, const QStringList& arguments,
                                      const QString& workingDirectory, int showMode);

// ExternalExitCode of ExecuteExternalProcess.
int ExecuteExternal(IUserInterface& ui, const QString& program, const QStringList& arguments,
                    const QString& workingDirectory, int showMode);
