// KIMO_GUI: the substance editor on its own.
#include "DesktopShellOpener.h"
#include "HelpGuide.h"
#include "QtUserInterface.h"
#include "TKIMOLauncher.h"
#include "TerminationSignals.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    // Before any thread exists: the signals are the program's, not those of the
    // database engine inside the plug-in, which would swallow them.
    TTerminationSignals::Block();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TQtUserInterface ui;
    TDesktopShellOpener opener;
    THelpGuide help(HelpBook::Substances, UserGuideFolder(QCoreApplication::applicationDirPath()), opener, ui);
    return TKIMOLauncher(ui).Run();
}
