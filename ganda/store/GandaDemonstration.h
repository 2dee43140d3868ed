#pragma once
// A demonstration a newcomer can calculate at once: a paddy substance in the
// plug-in's database and a project whose assessments use it on the shipped
// scenarios and scheme.
#include <QString>

// The demonstration substance (code "PDY").
inline const QString kPaddySubstanceGuid = QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000CAFE}");
inline const QString kDemonstrationProjectCaption = QStringLiteral("Demonstration");

// Puts the paddy substance straight into the plug-in's database file, unless it
// is there already: every attribute at its default or, lacking one, inside its
// bounds, so the plug-in finds it complete for every host model. The file must
// not be open in another process. Raises EDatabaseError when it cannot be opened
// or written.
void AddPaddySubstance(const QString& databaseFile);

// In the connected store: the project "Demonstration" with one assessment of the
// substance per shipped scenario, on the shipped scheme, each selected for the
// calculation. An existing project of that caption is kept as it is. Returns the
// project's ID.
qint32 InstallDemonstrationProject(const QString& substanceGuid);

struct TGandaInstallation;

// What `ganda_install --demo` adds to an installation: the user's substances
// database (a copy of the shipped template in the data path, unless the user has
// one already) with the paddy substance, and the demonstration project, which
// becomes the project the assessments window opens unless one is remembered
// already. Returns the project's ID.
qint32 InstallGandaDemonstration(const TGandaInstallation& installation);
