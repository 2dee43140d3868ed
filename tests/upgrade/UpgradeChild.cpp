// Upgrades the database named on the command line without the fixed pauses and
// writes the upgrade log to standard output, flushed line by line, so that a test
// can follow it and kill this process at a known point. With "--lockstep" it waits
// after every line for a line on standard input before it goes on, so the test
// decides exactly where the upgrade stops. Exit code 0 when the database reached
// the current version.
#include "Sleeper.h"
#include "UserInterface.h"
#include "database/ScenarioDatabase.h"
#include "upgrade/ScenarioDBUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && !(args.size() == 4 && args[3] == QLatin1String("--lockstep"))) {
        std::fprintf(stderr, "usage: upgrade_child DATABASE UPDATES_DIR [--lockstep]\n");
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
        const bool lockstep = args.size() == 4;
        update.SetLog([&clock, lockstep](const QString& line) {
            std::printf("%lld %s\n", static_cast<long long>(clock.elapsed()), line.toUtf8().constData());
            std::fflush(stdout);
            char go[8];
            if (lockstep && !std::fgets(go, sizeof go, stdin))
                std::exit(3);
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
