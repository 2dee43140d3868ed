/*
 * Finds processes by reading each /proc/<pid>/stat for command name, parent and state, and counts
 * zombies as gone. Matching scans /proc once per call, so a process that exits mid-scan is simply
 * skipped. RunProgram and WaitFor use their own time limits rather than signals.
 */
#include "ProcessTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

struct TProcStat {
    QString name;
    pid_t parent = 0;
    char state = '?';
};

bool ReadStat(pid_t pid, TProcStat& stat)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    // The name sits in parentheses and may itself hold spaces or ')', so the last ')' ends it; "42
    // (a) b) S 7 …" gives name "a) b", state 'S', parent 7.
    const int open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    stat.name = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() < 2)
        return false;
    stat.state = rest[0].isEmpty() ? '?' : rest[0][0];
    stat.parent = pid_t(rest[1].toInt());
    return true;
}

QList<pid_t> Matching(const std::function<bool(const TProcStat&)>& match)
{
    QList<pid_t> found;
    // Non-numeric entries such as "self" fail toInt and are skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = pid_t(entry.toInt(&ok));
        TProcStat stat;
        if (ok && ReadStat(pid, stat) && stat.state != 'Z' && match(stat))
            found << pid;
    }
    return found;
}

} // namespace

QList<pid_t> ChildrenNamed(pid_t parent, const QString& name)
{
    return Matching([&](const TProcStat& s) { return s.parent == parent && s.name == name; });
}

QList<pid_t> ProcessesNamed(const QString& name)
{
    return Matching([&](const TProcStat& s) { return s.name == name; });
}

bool ProcessExists(pid_t pid)
{
    TProcStat stat;
    // A zombie has exited but is not yet reaped, so it counts as gone.
    return ReadStat(pid, stat) && stat.state != 'Z';
}

int RunProgram(const QString& program, const QStringList& arguments, QString* out, QString* err)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    // A crash, or the kill after a minute, yields -1 rather than an exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so the wait can overrun `ms` by up to one 50 ms
    // sleep.
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}
