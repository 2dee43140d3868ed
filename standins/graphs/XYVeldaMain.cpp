// The graph viewer: XYVelda -c COMMANDFILE [--dump] [--png FILE] [--svg FILE] [--snapshot FILE]
// Data files named in the command file are read from the working directory. The
// whole file is read at start: the scenario manager rewrites it on its next graph.
// With --dump, --png or --svg nothing is shown and no display is needed.
// --snapshot shows the window, photographs the screen once it is up, and ends: how
// the window looks on a real display.
#include "XYSet.h"
#include "XYVeldaWindow.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    auto option = [&](const char* name) {
        const int at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? WithoutSingleQuotes(args[at + 1]) : QString();
    };
    const QString commandFile = option("-c");
    const QString png = option("--png");
    const QString svg = option("--svg");
    const QString snapshot = option("--snapshot");
    const bool dump = args.contains(QStringLiteral("--dump"));
    const bool headless = dump || !png.isEmpty() || !svg.isEmpty();
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (commandFile.isEmpty()) {
        std::fprintf(stderr, "usage: XYVelda -c COMMANDFILE [--dump] [--png FILE] [--svg FILE]\n");
        return 2;
    }
    try {
        const TXYGraph graph = ReadXYSet(commandFile, QDir::currentPath());
        for (const QString& warning : graph.warnings)
            std::fprintf(stderr, "XYVelda: %s\n", qPrintable(warning));
        XYVeldaWindow window(graph);
        if (dump)
            std::printf("%s\n", DumpText(graph).toUtf8().constData());
        if (!headless) {
            window.show();
            if (!snapshot.isEmpty())
                QTimer::singleShot(1500, &app, [&] {
                    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(snapshot, "PNG");
                    app.exit(saved ? 0 : 1);
                });
            return app.exec();
        }
        window.resize(1200, 750);
        window.View()->resize(1200, 720);
        if (!png.isEmpty())
            window.SavePng(png);
        if (!svg.isEmpty())
            window.SaveSvg(svg);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "XYVelda: %s\n", e.what());
        return 1;
    }
    return 0;
}
