// KaldaVeldaGUI: the scenario manager.
#include "Errors.h"
#include "QtUserInterface.h"
#include "TConnectSequence.h"
#include "TfrmOverview.h"
#include "VeldaRegistry.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalda-VELDA"));
    std::setlocale(LC_NUMERIC, "C");
    TQtUserInterface ui;
    TRealSleeper sleeper;
    try {
        TConnectSequence connection(ui, sleeper, QCoreApplication::applicationDirPath());
        if (!connection.ConnectAtStartUp())
            return 1;
        TfrmOverview window(connection.Database(), connection.DatabasePathText());
        window.show();
        return app.exec();
    } catch (const EKaldaError& e) {
        ui.ShowError(e.Message());
        return 1;
    }
}
