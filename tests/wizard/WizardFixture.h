#pragma once
// The wizard on its own copy of the demonstration database: three crops (Maize,
// Winter wheat, Potatoes) and three locations (ZANDVLIET, KORENDAL, KLEIPOLDER),
// all offered and none chosen, with six standard scenarios:
//   MAIZE-ZANDVLIET, MAIZE-KORENDAL, WWHEAT-KORENDAL, WWHEAT-KLEIPOLDER,
//   POTATO-ZANDVLIET, POTATO-KLEIPOLDER.
// The demonstration holds projects 1 and 2 and runs 1 to 6.
#include "../datamodule/DataModuleFixtures.h"

#include "wizard/TCreateRunsWizard.h"

class WizardTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        wizard = std::make_unique<TCreateRunsWizard>(*dm, ui, clock);
    }
    void TearDown() override
    {
        wizard.reset();
        DataModuleTest::TearDown();
    }
    // Sets the flag of the crops or locations with these codes.
    void Flag(const char* table, const char* codeColumn, const QStringList& codes, int flag) const
    {
        for (const QString& code : codes)
            Exec(QStringLiteral("UPDATE %1 SET ORBASELECTED = %2 WHERE %3 = '%4'")
                     .arg(QLatin1String(table))
                     .arg(flag)
                     .arg(QLatin1String(codeColumn), code));
    }
    void ChooseCrops(const QStringList& codes) const { Flag("CROPS", "CROPCODE", codes, 2); }
    void ChooseLocations(const QStringList& codes) const { Flag("LOCATIONS", "LOCATIONCODE", codes, 2); }
    // Names of the runs above the demonstration's six, in ID order.
    QStringList NewRunNames() const { return Column(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID > 6 ORDER BY RUNID")); }

    std::unique_ptr<TCreateRunsWizard> wizard;
};
