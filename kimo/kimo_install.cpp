// kimo-install: records where the substances plug-in and its database template
// are installed, as the installation of the plug-in does.
#include "KimoInstall.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString errors;
    const int code = RunKimoInstall(app.arguments().mid(1), QCoreApplication::applicationDirPath(), errors);
    std::fputs(errors.toLocal8Bit().constData(), stderr);
    return code;
}
