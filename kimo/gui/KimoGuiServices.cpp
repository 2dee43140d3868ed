#include "KimoGuiServices.h"

#include "KimoPlugin.h"
#include "TfrmDBUpdateLog.h"

#include "QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// Choosing an existing database is a normal answer to the first-start question:
// it is used as it is, never overwritten.
class TKimoQtUserInterface : public TQtUserInterface {
public:
    QString SaveFileName(const QString& title, const QString& directory, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(nullptr, title, directory, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
};

bool DisplayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool InteractivePlatform()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void KimoInstallGuiServices()
{
    if (!QCoreApplication::instance() && DisplayAvailable()) {
        // A host without an application object (a C program): ours lives as long
        // as the process, like the library itself.
        static int argc = 1;
        static char name[] = "KIMO_DLL";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !InteractivePlatform())
        return;
    static TKimoQtUserInterface ui;
    SetKimoUserInterface(&ui);
    SetKimoUpgradeLogFactory(
        [](const QString& caption) -> std::unique_ptr<IUpgradeLog> { return std::make_unique<TfrmDBUpdateLog>(caption); });
}
