#include "TKIMOLauncher.h"

#include "Errors.h"
#include "Format.h"
#include "QtUserInterface.h"
#include "SingleInstance.h"
#include "TKIMOInterface.h"
#include "TerminationSignals.h"
#include "UserInterface.h"

#include <QTimer>

namespace {

// How long a second start waits for the editor of a first one that is still
// starting (opening the database, showing its splash, asking where the database
// goes) before it says so.
constexpr int kWaitForStartingEditorMs = 60000;

// The client goes in every case, also when its start failed halfway: the plug-in
// is shut down and the library released.
class TClientScope {
public:
    TClientScope() = default;
    ~TClientScope()
    {
        if (TKIMOInterface::IsCreated())
            TKIMOInterface::DestroySingleton();
    }
    TClientScope(const TClientScope&) = delete;
    TClientScope& operator=(const TClientScope&) = delete;
};

bool Terminating() { return TTerminationSignals::Requested(); }

} // namespace

TKIMOLauncher::TKIMOLauncher(IUserInterface& ui, std::FILE* errorStream) : m_ui(ui), m_errorStream(errorStream) {}

int TKIMOLauncher::Run()
{
    try {
        OpenEditor();
        return Terminating() ? ExitCodeForSignal(TTerminationSignals::Signal()) : 0;
    } catch (const EKaldaError& error) {
        Report(error.Message());
    } catch (const std::exception& error) {
        Report(QString::fromLocal8Bit(error.what()));
    }
    return Terminating() ? ExitCodeForSignal(TTerminationSignals::Signal()) : 1;
}

void TKIMOLauncher::OpenEditor()
{
    // The editor's window carries the plug-in's version text as its title, and
    // keeps listening under it when the title changes.
    const QString title = TKIMOInterface::Version(m_ui);
    if (Terminating() || ActivateRunningInstance(title))
        return;
    // From here until the editor has closed, this start holds the name: a second
    // one (a double click on the desktop entry) waits for this editor to appear
    // instead of starting the plug-in a second time.
    TSingleInstanceClaim claim;
    if (!claim.TryClaim(title)) {
        switch (WaitForRunningInstance(title, claim, kWaitForStartingEditorMs, Terminating)) {
        case TInstanceWait::Activated:
        case TInstanceWait::Stopped: return;
        case TInstanceWait::Claimed: break;
        case TInstanceWait::TimedOut:
            throw EKaldaError(Format(QStringLiteral("%s is being started by another process, which does not answer."),
                                     {title}));
        }
    }
    TClientScope client;
    // The signals are collected here, not in the plug-in: polling passes them on to
    // its windows, which then close as the user would close them.
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [] { Terminating(); });
    watch.start();
    TKIMOInterface& plugin = TKIMOInterface::CreateSingleton(kDecimalSeparator, m_ui);
    if (plugin.Created() && !Terminating())
        plugin.OpenUI(QString(), false);
}

void TKIMOLauncher::Report(const QString& message)
{
    // Started from a menu, nobody reads standard error; started from a script or
    // without a screen, nobody can close a box; and a program being ended shows none.
    std::fprintf(m_errorStream, "%s\n", message.toLocal8Bit().constData());
    std::fflush(m_errorStream);
    if (HasInteractiveDisplay() && !Terminating())
        m_ui.ShowError(message);
}
