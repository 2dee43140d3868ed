// The batch exporter: sdwin32 COMMANDFILE -o FILE -xy
// Writes the series of the command file as comma-separated values. Data files are
// read from the working directory.
#include "XYSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int o = args.indexOf(QStringLiteral("-o"));
    if (args.isEmpty() || o < 0 || o + 1 >= args.size() || !args.contains(QStringLiteral("-xy")) || o == 0) {
        std::fprintf(stderr, "usage: sdwin32 COMMANDFILE -o FILE -xy\n");
        return 2;
    }
    const QString commandFile = args[0];
    const QString target = WithoutSingleQuotes(args[o + 1].trimmed());
    try {
        const TXYGraph graph = ReadXYSet(commandFile, QDir::currentPath());
        for (const QString& warning : graph.warnings)
            std::fprintf(stderr, "sdwin32: %s\n", qPrintable(warning));
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(SeriesCsv(graph)) < 0 || !file.commit())
            throw EXYSetError(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sdwin32: %s\n", e.what());
        return 1;
    }
    return 0;
}
