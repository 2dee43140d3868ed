// kimo-install: records where the substances plug-in and its database template
// are installed, as the installation of the plug-in does; with --demo-substances
// it adds the demonstration substances to the user's substances database instead.
#include "KimoDemoSubstances.h"
#include "KimoInstall.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString errors;
    QString report;
    const QStringList arguments = app.arguments().mid(1);
    const int code = arguments == QStringList{QStringLiteral("--demo-substances")}
                         ? RunKimoDemoSubstances(report, errors)
                         : RunKimoInstall(arguments, QCoreApplication::applicationDirPath(), errors);
    std::fputs(report.toLocal8Bit().constData(), stdout);
    std::fputs(errors.toLocal8Bit().constData(), stderr);
    return code;
}
