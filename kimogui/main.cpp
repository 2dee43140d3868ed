// KIMO_GUI: the substance editor on its own.
#include "DesktopShellOpener.h"
#include "HelpGuide.h"
#include "QtUserInterface.h"
#include "TKIMOLauncher.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TQtUserInterface ui;
    TDesktopShellOpener opener;
    THelpGuide help(HelpBook::Substances, UserGuideFolder(QCoreApplication::applicationDirPath()), opener, ui);
    return TKIMOLauncher(ui).Run();
}
