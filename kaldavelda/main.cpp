// KaldaVeldaGUI: the scenario manager.
#include "Errors.h"
#include "HelpGuide.h"
#include "TerminationSignals.h"
#include "QtUserInterface.h"
#include "connection/TConnectSequence.h"
#include "connection/VeldaInstall.h"
#include "connection/VeldaRegistry.h"
#include "datamodule/TdmVelda.h"
#include "TfrmMain.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

#include <clocale>
#include <cstdio>

static QPixmap SplashPicture()
{
    QPixmap picture(420, 160);
    picture.fill(QColor(32, 78, 120));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, ProductVersionText());
    font.setPointSize(10);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, QStringLiteral("Opening the database ..."));
    return picture;
}

// Ends the program cleanly when the desktop or a terminal tells it to (SIGTERM at
// logout, Ctrl-C, SIGHUP): a running calculation stops and is recorded as
// interrupted first, then the window closes as if the user closed it, with every
// question taking its default answer, and the database connection is closed.
static void QuitOnTerminationSignals(TfrmMain& window)
{
    auto* watch = new QTimer(&window);
    watch->setInterval(200);
    QObject::connect(watch, &QTimer::timeout, &window, [&window] {
        if (!TTerminationSignals::Requested() || window.Calculating())
            return;
        window.close();
        QCoreApplication::exit(0);
    });
    watch->start();
}

int main(int argc, char** argv)
{
    // Before any thread exists: the signals are ours, not the database engine's.
    TTerminationSignals::Block();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductNameText());
    // Numbers in engine files and messages never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    TQtUserInterface ui;
    TRealSleeper sleeper;
    TSystemClock clock;
    try {
        // A user who never opened a database starts on the machine's one.
        StartUpRegistryDefault(TVeldaRegistry(ui));
        // Installed from a package, a newcomer opens on the demonstration database.
        ProvideFirstStartDatabase(QCoreApplication::applicationDirPath());
        auto splash = std::make_unique<QSplashScreen>(SplashPicture());
        splash->show();
        app.processEvents();
        TConnectSequence connection(ui, sleeper, QCoreApplication::applicationDirPath());
        if (!connection.ConnectAtStartUp())
            return 1;
        TdmVelda dm(ui, clock, connection.ConnectionName());
        dm.SetRunDirectory(connection.RunDirectory());
        dm.SwitchPromptsOnWhenIdle();
        TfrmMain window(dm, connection, ui, clock, QCoreApplication::applicationDirPath());
        ui.SetParent(&window);
        THelpGuide help(HelpBook::ScenarioManager, UserGuideFolder(QCoreApplication::applicationDirPath()),
                        *window.ShellOpener, ui);
        QuitOnTerminationSignals(window);
        window.show();
        // Until the window is there, the splash is all the user sees of the program.
        splash->finish(&window);
        splash.reset();
        return app.exec();
    } catch (const EKaldaError& e) {
        ui.ShowError(e.Message());
        return 1;
    } catch (const ETerminated& e) {
        // Told to end while opening the database (an upgrade stops between its steps).
        std::fprintf(stderr, "Interrupted: %s\n", e.State().toUtf8().constData());
        return ExitCodeForSignal(e.Signal());
    }
}
