#pragma once
// What an installation of Ganda sets up, so that a fresh user can start the
// program without editing a file:
//   - the settings file "Ganda.ini" next to the program (kept when it exists);
//   - the data source "GandaDB" in the "odbc.ini" next to the program, from the
//     shipped template, pointing at the store in the data path;
//   - the store "ganda.db" in the data path, copied from the shipped store when
//     there is none yet (an existing store is never replaced);
//   - per machine: DataPath under SOFTWARE\GANDA\VERSION_2_KD, and the plug-in's
//     library path ("kimo_dll") under the plug-in's key.
#include "RegistryStore.h"

#include <QString>

// The settings key of this Ganda version (below GandaRegistryScope() of the registry store).
QString GandaRegistryKey();
// Its values: the folder of the store and the projects, and the project the
// assessments window showed last.
inline constexpr char kGandaDataPath[] = "DataPath";
inline constexpr char kGandaLastOpenedProject[] = "LastOpenedProject";

// A shared installation (a package, programs in a folder users cannot write) ships
// this file next to the programs. Ganda's settings, data source and registry values
// are then each user's own: the settings in $XDG_CONFIG_HOME/Ganda, DataPath and
// LastOpenedProject in the user scope.
inline constexpr char kPerUserMarkerName[] = "per-user-settings";
// Whether the running program belongs to such an installation.
bool GandaSettingsPerUser();
TRegistryScope GandaRegistryScope();

inline constexpr char kGandaSettingsFileName[] = "Ganda.ini";
inline constexpr char kGandaDataSourceName[] = "GandaDB";
inline constexpr char kGandaStoreFileName[] = "ganda.db";
// In the folder of shipped data (bin/data of a build).
inline constexpr char kGandaStoreTemplateName[] = "ganda_store.db";
inline constexpr char kGandaDataSourceTemplateName[] = "ganda_odbc.ini";

struct TGandaInstallation {
    QString programDir;    // where the program, Ganda.ini and odbc.ini live
    QString shippedData;   // the folder holding the shipped store and data source template
    QString dataPath;      // DataPath: the store and the projects below it
    QString kimoLibrary;   // the plug-in library; empty leaves its registry value alone
};

// The settings file of the installation, in its programDir.
QString GandaSettingsFile(const TGandaInstallation& installation);

// Raises EInOutError when a file, folder or registry store cannot be written, or
// when a shipped file is missing. Returns the path of the store.
QString InstallGanda(const TGandaInstallation& installation);

// The installation of the running program with the default folders: settings next
// to the program (or per user, see above), shipped data in its data/ folder, the
// store in the user's data folder + "/Ganda", and the plug-in next to the program
// when it is there and the machine's values are ours to write.
TGandaInstallation DefaultGandaInstallation();

// The settings file a start without --settings uses. Per user, the first start of
// each user sets that user's installation up first.
QString GandaStartSettingsFile();
