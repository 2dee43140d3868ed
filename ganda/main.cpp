// Ganda: the rice-paddy assessment tool.
#include "QtUserInterface.h"
#include "TGandaProgram.h"
#include "TerminationSignals.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Before any thread exists: the signals are ours, not the plug-in's database engine's.
    TTerminationSignals::Block();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (TGandaProgram::WantsHelp(arguments)) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", TGandaProgram::HelpText(QCoreApplication::applicationDirPath()).toUtf8().constData());
        return 0;
    }
    // The calculation needs no screen; on a server there is none to open.
    if (TGandaProgram::WantsCalculation(arguments) && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Numbers in engine files and messages never follow the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    TQtUserInterface ui;
    return TGandaProgram(ui).Run(arguments);
}
