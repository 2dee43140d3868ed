#pragma once
// The demonstration substances a newcomer can put into his substances database:
// the parent DEMO with its metabolite MET1 (formed in soil) which in turn forms
// MET2, the same three substances and fractions as the scenario manager's
// demonstration data. Every attribute any host model version requires is filled,
// so each of them is complete for every host.
//
// The plug-in's template stays empty: the substances are added on request only,
// by `kimo-install --demo-substances` or when the launcher's first start offers
// them and the user agrees.
#include <QString>
#include <QStringList>

// Adds whichever of the three substances (known by their codes) and their two
// links are missing, in one
// transaction, to the database of the TDACDatabaseConnection singleton; the number
// of substances added. A substance code already used by another substance makes
// the save fail with the store's message and adds nothing.
int InstallDemoSubstances();

// Whether the database holds no substance at all (the launcher's first start).
bool SubstancesDatabaseEmpty();

// `kimo-install --demo-substances`: starts the plug-in as a host would (the
// user's database, its lock and version check), adds the substances and stops
// it. 0 on success with a line on `report`; 1 with the reason on `errors`.
int RunKimoDemoSubstances(QString& report, QString& errors);
