#include "KimoGuiServices.h"

#include "KimoPlugin.h"
#include "TKIMOServer.h"
#include "TfrmDBUpdateLog.h"
#include "TfrmHtmlPage.h"
#include "TfrmMain.h"
#include "TfrmMainScript.h"
#include "TfrmSplash.h"
#include "TVersionInfo.h"
#include "TAttributeInfo.h"

#include "QtUserInterface.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

// Choosing an existing database is a normal answer to the first-start question:
// it is used as it is, never overwritten.
class TKimoQtUserInterface : public TQtUserInterface {
public:
    TKimoQtUserInterface() { SetConfirmOverwrite(false); }
};

// Qt ends the whole process when its window system cannot be reached, so an
// application object of ours is only made when one can: a platform the host
// named itself, or the socket of a local X or Wayland display.
bool DisplayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        const QString socket = wayland.startsWith(QLatin1Char('/'))
                                   ? wayland
                                   : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + wayland;
        if (QFileInfo::exists(socket))
            return true;
    }
    const QString x11 = qEnvironmentVariable("DISPLAY");
    if (x11.startsWith(QLatin1Char(':'))) {
        const QString number = x11.mid(1).section(QLatin1Char('.'), 0, 0);
        return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number);
    }
    return false;
}

// The host is being ended (logout, Ctrl-C): the editor goes as if the user closed
// it. The window on top closes first, the editor last; each asks what it asks on
// closing, and the user-interface service answers every question with its default
// (pending changes are saved, unreadable input is dropped). A window that still
// refuses - a change the store will not take - is closed regardless.
void CloseOnTermination(QDialog& editor)
{
    QWidget* top = QApplication::activeModalWidget();
    if (!top || !top->isVisible())
        top = &editor;
    top->close();
    if (!top->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(top))
        dialog->done(QDialog::Rejected);
    else
        top->hide();
}

// OpenUI: the editor, modal, on the separator the host gave to Create.
void OpenEditor(const QString& selectGUID, bool askBeforeClosing)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EKaldaError(QStringLiteral("The substance editor needs a display to show its window on."));
    const QString separator = TKIMOServer::GetSingleton().DecimalSeparator();
    const std::unique_ptr<TEditorScript> script = TEditorScript::FromEnvironment();
    IUserInterface& ui = script ? script->UserInterface() : KimoUserInterface();
    // Stand-alone, the splash shows while the window is made, and long enough to be read.
    std::unique_ptr<TfrmSplash> splash;
    if (!TAttributeInfo::GetSingleton().AnySelected()) {
        splash = std::make_unique<TfrmSplash>(TfrmMain::ApplicationTitle(), TVersionInfo::VersionText());
        splash->show();
    }
    TfrmMain window(selectGUID, askBeforeClosing, ui, separator.isEmpty() ? QLatin1Char('.') : separator[0]);
    if (splash) {
        splash->Finish();
        splash.reset();
    }
    if (script)
        script->Start(&window);
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, &window, [&window] {
        if (TTerminationSignals::Requested())
            CloseOnTermination(window);
    });
    watch.start();
    if (!TTerminationSignals::Requested())
        window.exec();
    if (script)
        script->Finish();
}

} // namespace

void KimoInstallGuiServices()
{
    if (!QCoreApplication::instance() && DisplayAvailable()) {
        // A host without an application object (a C program).
        new QApplication(KimoApplicationArgc(), KimoApplicationArgv());
    }
    SetKimoEditorOpener(OpenEditor);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !HasInteractiveDisplay())
        return;
    static TKimoQtUserInterface ui;
    SetKimoUserInterface(&ui);
    SetKimoUpgradeLogFactory(
        [](const QString& caption) -> std::unique_ptr<IUpgradeLog> { return std::make_unique<TfrmDBUpdateLog>(caption); });
    KimoRegisterGuiWindows();
}

void KimoRegisterGuiWindows()
{
    SetKimoErrorsViewer([](const QString& html) {
        TfrmSubstanceErrors errors(html, QApplication::activeWindow());
        errors.exec();
    });
}
