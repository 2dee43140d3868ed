// kvbatch: the scenario manager's main work for scripts and other tools, through
// the same libraries as the window program. Messages go to standard error; the exit
// code is 0 on success and 1 on error.
#include "BatchConnection.h"
#include "BatchCommands.h"
#include "Errors.h"

#include <QCoreApplication>
#include <QStringList>

#include <clocale>
#include <cstdio>

static int Usage()
{
    std::fprintf(stderr,
                 "usage: kvbatch [--yes] COMMAND ...\n"
                 "  create-db [--empty] PATH   write a new scenario database\n"
                 "  write-input DB RUNID       write the run's engine input files into the run directory\n"
                 "  calculate DB [RUNID...]    calculate the given runs (default: the selected runs\n"
                 "                             of the last project) as the main window does\n"
                 "  runs DB                    list projects and runs with their result columns\n"
                 "  install DB                 make DB the database the scenario manager opens\n");
    return 1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = app.arguments().mid(1);
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (args.isEmpty())
        return Usage();
    TConsoleUserInterface ui(yes);
    TBatchCommands commands(ui, QCoreApplication::applicationDirPath());
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("create-db")) {
            const bool empty = args.removeAll(QStringLiteral("--empty")) > 0;
            if (args.size() != 1)
                return Usage();
            std::printf("%s\n", commands.CreateDatabase(args[0], empty).toUtf8().constData());
        } else if (command == QLatin1String("write-input")) {
            if (args.size() != 2)
                return Usage();
            bool ok = false;
            const int runId = args[1].toInt(&ok);
            if (!ok)
                throw EKaldaError(QStringLiteral("\"%1\" is not a run ID.").arg(args[1]));
            std::printf("%s\n", commands.WriteInput(args[0], runId).toUtf8().constData());
        } else if (command == QLatin1String("calculate")) {
            if (args.isEmpty())
                return Usage();
            const QString database = args.takeFirst();
            QList<qint32> runIds;
            for (const QString& arg : args) {
                bool ok = false;
                runIds << arg.toInt(&ok);
                if (!ok)
                    throw EKaldaError(QStringLiteral("\"%1\" is not a run ID.").arg(arg));
            }
            const bool allSucceeded = commands.Calculate(database, runIds, [](const QString& line) {
                std::printf("%s\n", line.toUtf8().constData());
                std::fflush(stdout);
            });
            if (!allSucceeded)
                return 1;
        } else if (command == QLatin1String("runs")) {
            if (args.size() != 1)
                return Usage();
            for (const QString& line : commands.ListRuns(args[0]))
                std::printf("%s\n", line.toUtf8().constData());
        } else if (command == QLatin1String("install")) {
            if (args.size() != 1)
                return Usage();
            commands.Install(args[0]);
        } else {
            return Usage();
        }
    } catch (const EKaldaError& e) {
        std::fprintf(stderr, "Error: %s\n", e.Message().toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
