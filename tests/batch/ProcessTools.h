#pragma once
// Looking at other processes the way a user with `ps` would: which children a
// program started, whether they are still there.
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>

// The processes whose parent is `parent` and whose command name is `name`.
QList<pid_t> ChildrenNamed(pid_t parent, const QString& name);
// Every process with this command name (any parent).
QList<pid_t> ProcessesNamed(const QString& name);
bool ProcessExists(pid_t pid);
// Runs `program` to its end (at most a minute) and returns its exit code; what it
// wrote goes to `out` and `err` when given.
int RunProgram(const QString& program, const QStringList& arguments, QString* out = nullptr, QString* err = nullptr);
// Waits up to `ms` for `condition`; true when it came.
bool WaitFor(const std::function<bool()>& condition, int ms);
