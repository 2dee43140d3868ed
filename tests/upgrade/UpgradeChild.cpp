// Upgrades the database named on the command line without the fixed pauses and
// writes the upgrade log to standard output, flushed line by line, so that a test
// can follow it and kill this process at a known point. Exit code 0 when the
// database reached the current version.
#include "Sleeper.h"
#include "UserInterface.h"
#include "database/ScenarioDatabase.h"
#include "upgrade/ScenarioDBUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: upgrade_child DATABASE UPDATES_DIR [PAUSE_MS]\n");
        return 2;
    }
    try {
        TConsoleUserInterface ui(true, [](const QString&) {});
        TNoSleeper sleeper;
        QSqlDatabase db = OpenScenarioDatabase(args[1], {}, {}, QStringLiteral("Upgrade"));
        db.close();
        TfrmDBUpdate update(QStringLiteral("Upgrade"), args[2], ui, sleeper);
        QElapsedTimer clock;
        clock.start();
        // A pause after each line gives a watching test the time to kill this process
        // before the next statement starts.
        const unsigned long pause = args.size() == 4 ? args[3].toULong() : 0;
        update.SetLog([&clock, pause](const QString& line) {
            std::printf("%lld %s\n", static_cast<long long>(clock.elapsed()), line.toUtf8().constData());
            std::fflush(stdout);
            if (pause)
                QThread::msleep(pause);
        });
        const bool upgraded = update.UpgradeDatabase();
        db = QSqlDatabase();
        CloseScenarioDatabase(QStringLiteral("Upgrade"));
        return upgraded ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
