#include "TKIMOLauncher.h"

#include "Errors.h"
#include "QtUserInterface.h"
#include "SingleInstance.h"
#include "TKIMOInterface.h"
#include "UserInterface.h"

namespace {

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

} // namespace

TKIMOLauncher::TKIMOLauncher(IUserInterface& ui, std::FILE* errorStream) : m_ui(ui), m_errorStream(errorStream) {}

int TKIMOLauncher::Run()
{
    try {
        OpenEditor();
        return 0;
    } catch (const EKaldaError& error) {
        Report(error.Message());
    } catch (const std::exception& error) {
        Report(QString::fromLocal8Bit(error.what()));
    }
    return 1;
}

void TKIMOLauncher::OpenEditor()
{
    // The editor's window carries the plug-in's version text as its title.
    const QString title = TKIMOInterface::Version(m_ui);
    if (ActivateRunningInstance(title))
        return;
    TClientScope client;
    TKIMOInterface& plugin = TKIMOInterface::CreateSingleton(kDecimalSeparator, m_ui);
    if (plugin.Created())
        plugin.OpenUI(QString(), false);
}

void TKIMOLauncher::Report(const QString& message)
{
    // Started from a menu, nobody reads standard error; started from a script or
    // without a screen, nobody can close a box.
    std::fprintf(m_errorStream, "%s\n", message.toLocal8Bit().constData());
    std::fflush(m_errorStream);
    if (HasInteractiveDisplay())
        m_ui.ShowError(message);
}
