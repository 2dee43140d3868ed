#include "ProcessRunner.h"

#include "Format.h"
#include "TerminationSignals.h"
#include "UserInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Runs in the forked child before exec: only async-signal-safe calls here.
// Descriptors are marked close-on-exec rather than closed, because Qt reports
// a failed exec through a pipe of its own; closing that pipe would make a
// program that could not start look like one that ran.
void PrepareChild(int niceness)
{
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // Kernels before 5.11 lack the flag: mark the descriptors one by one.
        struct rlimit limit {};
        rlim_t last = 4096;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            last = limit.rlim_cur;
        if (last > 65536)
            last = 65536;
        for (rlim_t fd = 3; fd < last; ++fd) {
            const int flags = ::fcntl(int(fd), F_GETFD);
            if (flags >= 0)
                ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
        }
    }
    ::setpriority(PRIO_PROCESS, 0, niceness);
    TTerminationSignals::PrepareChild();
}

// Passes a termination signal of ours on to the child: SIGTERM first, so an
// engine can leave its interrupted-run files, SIGKILL when it does not stop.
class TChildStopper {
public:
    TChildStopper(QProcess& process, TProcessResult& result) : m_process(process), m_result(result) {}
    void Check()
    {
        if (!m_result.Interrupted) {
            if (!TTerminationSignals::Requested())
                return;
            m_result.Interrupted = true;
            m_process.terminate();
            m_since.start();
        } else if (m_since.elapsed() > kChildStopGraceMs) {
            m_process.kill();
        }
    }

private:
    QProcess& m_process;
    TProcessResult& m_result;
    QElapsedTimer m_since;
};

// Restores the window's input on every way out of Run.
class TInputDisabled {
public:
    explicit TInputDisabled(const TProcessRunner::TInputSwitch& inputSwitch) : m_switch(inputSwitch)
    {
        if (m_switch)
            m_switch(false);
    }
    ~TInputDisabled()
    {
        if (m_switch)
            m_switch(true);
    }
    TInputDisabled(const TInputDisabled&) = delete;
    TInputDisabled& operator=(const TInputDisabled&) = delete;

private:
    const TProcessRunner::TInputSwitch& m_switch;
};

} // namespace

QString SignalName(int signal)
{
    if (const char* abbrev = ::sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(abbrev);
    return Format("signal %d", {signal});
}

QString ShellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void ConfigureChildProcess(QProcess& process, int niceness)
{
    // Nothing reads the child's output: left in pipes, QProcess would buffer all
    // of it, and a chatty engine would fill our memory.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([niceness] { PrepareChild(niceness); });
}

TProcessRunner::TProcessRunner(IUserInterface& ui) : m_ui(ui) {}

TProcessResult TProcessRunner::Run(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory)
{
    TProcessResult result;
    TInputDisabled inputDisabled(m_inputSwitch);
    TBusyCursor busy(m_ui);

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    ConfigureChildProcess(process, m_niceness);

    // The loop quits when the child ends; connected before the start so that an
    // early end cannot slip by.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });

    process.start(QIODevice::NotOpen);
    if (!process.waitForStarted(-1)) {
        result.End = TProcessResult::TEnd::NotStarted;
        result.StartError = process.errorString();
        return result;
    }

    TChildStopper stopper(process, result);
    stopper.Check(); // a signal that came before the start
    if (QCoreApplication::instance()) {
        // An event loop rather than polling: the end is noticed at once, and
        // paint and timer events keep flowing while input waits its turn.
        QTimer watch;
        watch.setInterval(100);
        QObject::connect(&watch, &QTimer::timeout, &loop, [&stopper] { stopper.Check(); });
        watch.start();
        while (!finished && process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
        stopper.Check();
    // Ctrl-C reaches the whole foreground group: the child can die of it before
    // our next look, and that end is still our interruption, not a fault of its own.
    if (TTerminationSignals::Requested())
        result.Interrupted = true;

    if (process.exitStatus() == QProcess::CrashExit) {
        result.End = TProcessResult::TEnd::Crashed;
        result.Signal = process.exitCode();
    } else {
        result.End = TProcessResult::TEnd::Exited;
        result.ExitCode = process.exitCode();
    }
    return result;
}
