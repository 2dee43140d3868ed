#pragma once
// What an installation of the substances plug-in leaves in the machine scope of
// the registry: where the library and the database template are.
#include <QString>

// The plug-in's key in the registry store ("SOFTWARE\Orvalis\KIMO" in its form).
QString KimoStoreKey();

// Writes "kimo_db_template" and "kimo_dll" (absolute paths) under the plug-in's
// key. Both files must exist. Raises EInOutError when the store cannot be written.
void InstallKimoRegistry(const QString& templatePath, const QString& libraryPath);

// The command line of kimo-install: [--template PATH] [--dll PATH]; by default the
// template in data/ and the library next to the program. 0 on success, 1 with the
// reason on `errors` otherwise.
int RunKimoInstall(const QStringList& arguments, const QString& programDir, QString& errors);
