// ganda_install [--program-dir DIR] [--data-path DIR] [--kimo-dll FILE] [--demo]
// Sets up Ganda: settings file and data source in the program folder (default:
// this program's, or the user's configuration folder in a shared installation),
// the store in the data path (default: the user's data folder + "/Ganda") and the
// registry values. Prints the store's path. With --demo it also
// adds the demonstration (GandaDemonstration.h).
#include "GandaDemonstration.h"
#include "GandaInstall.h"

#include "Errors.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TGandaInstallation installation = DefaultGandaInstallation();

    bool demo = false;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--program-dir") && hasValue)
            installation.programDir = args[++i];
        else if (args[i] == QLatin1String("--data-path") && hasValue)
            installation.dataPath = args[++i];
        else if (args[i] == QLatin1String("--kimo-dll") && hasValue)
            installation.kimoLibrary = args[++i];
        else if (args[i] == QLatin1String("--demo"))
            demo = true;
        else {
            std::fprintf(stderr, "usage: ganda_install [--program-dir DIR] [--data-path DIR] [--kimo-dll FILE] "
                                 "[--demo]\n");
            return 1;
        }
    }
    try {
        const QString store = InstallGanda(installation);
        std::fprintf(stdout, "%s\n", qPrintable(store));
        if (demo)
            std::fprintf(stdout, "demonstration project %d\n", int(InstallGandaDemonstration(installation)));
        return 0;
    } catch (const EKaldaError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
}
