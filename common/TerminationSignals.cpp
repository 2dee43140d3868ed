#include "TerminationSignals.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int g_descriptor = -1;
// Where the program leaves the signal for the libraries it loaded.
const char* const kSignalProperty = "kvTerminationSignal";
std::atomic<int> g_signal{0};

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void TTerminationSignals::Block()
{
    if (g_descriptor >= 0)
        return;
    const sigset_t set = TerminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    g_descriptor = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // A child keeps the mask across exec, and a detached start (the graph viewer, a
    // browser opened for a file) takes no child modifier: only a fork handler gets
    // the signals back for it, or Ctrl-C, SIGTERM and SIGHUP could never end it.
    // Children started through QProcess::start do not fork the ordinary way and get
    // the same through their modifier (RestoreInChild).
    ::pthread_atfork(nullptr, nullptr, &TTerminationSignals::RestoreInChild);
}

bool TTerminationSignals::Requested()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Object properties belong to the thread of the object.
    const bool mainThread = application && QThread::currentThread() == application->thread();
    if (g_descriptor >= 0) {
        signalfd_siginfo info{};
        if (g_signal.load() == 0 && ::read(g_descriptor, &info, sizeof info) == ssize_t(sizeof info))
            g_signal.store(int(info.ssi_signo));
        if (g_signal.load() != 0 && mainThread && !application->property(kSignalProperty).isValid())
            application->setProperty(kSignalProperty, g_signal.load());
    } else if (g_signal.load() == 0 && mainThread) {
        const int published = application->property(kSignalProperty).toInt();
        if (published > 0)
            g_signal.store(published);
    }
    return g_signal.load() != 0;
}

int TTerminationSignals::Signal()
{
    Requested();
    return g_signal.load();
}

void TTerminationSignals::StopIfRequested(const QString& state)
{
    if (Requested())
        throw ETerminated(Signal(), state);
}

void TTerminationSignals::RestoreInChild()
{
    const sigset_t set = TerminationSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void TTerminationSignals::PrepareChild()
{
    // Dies with the parent, however the parent ends: an engine left running would
    // keep writing into a run directory nobody watches any more.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127); // the parent died before the request took effect
    RestoreInChild();
}

int ExitCodeForSignal(int signal) { return 128 + signal; }
