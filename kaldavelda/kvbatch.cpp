// kvbatch: the scenario manager's main work for scripts and other tools, through
// the same libraries as the window program.
#include "TerminationSignals.h"
#include "batch/TBatchCommandLine.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

static void WriteLine(std::FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
    std::fflush(stream);
}

int main(int argc, char** argv)
{
    // Before anything starts a thread: the signals are ours to handle (a Ctrl-C must
    // end the engine and be recorded, not tear the database connection down).
    TTerminationSignals::Block();
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TBatchCommandLine commandLine(
        QCoreApplication::applicationDirPath(), [](const QString& line) { WriteLine(stdout, line); },
        [](const QString& line) { WriteLine(stderr, line); });
    return commandLine.Run(app.arguments().mid(1));
}
