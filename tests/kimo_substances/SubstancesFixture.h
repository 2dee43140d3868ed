#pragma once
// A private copy of the substances database template, connected as the plug-in
// connects it, with the attribute registry on top. Subclasses may add rows (a
// model version of their own) before the registry reads the tables.
#include "TestSupport.h"

#include "DACErrors.h"
#include "SubstanceFamilies.h"
#include "TAttributeInfo.h"
#include "TDACDatabase.h"

#include <QVariant>

#include <exception>
#include <functional>
#include <typeinfo>

using S = SubstancesTable;
using M = MetabolitesTable;

class SubstancesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the registry is made; the database is connected.
    virtual void Seed() {}

    TDACDatabase& Db() const;
    QVariant Value(const QString& sql);

    // Saves a new substance with this code (its name: code + " name") after `fill`
    // has set what the test needs; its GUID.
    QString NewSubstance(const QString& code, const std::function<void(TdciSubstances&)>& fill = {});
    // Saves a link; its metabolite ID.
    qint32 Link(const QString& parent, const QString& metabolite, qint32 compartment, double fraction = 0.5);
    // A fresh list holding the stored substances, positioned on `guid`.
    std::unique_ptr<TdcSubstances> Open(const QString& guid);
    qint64 Count(const QString& table);

    TScratch scratch;
    QString path;
    TdcSubstances substances; // opened by SetUp
};

// The substances fixture with one more host model version, "MODEL=MINI/SHELL=TEST"
// version 1 (ID 8), that requires six attributes of every kind: MolMass, PreVapRef,
// KomEql, OptCofFreCode (excluding 1 and 2), OptCntLiqTraRef and NumDayLagTraBip;
// and "MODEL=ONE/SHELL=TEST" version 1 (ID 9), that requires PreVapRef alone.
class MiniModelTest : public SubstancesTest {
protected:
    void Seed() override;
    // A substance complete for the MINI model: 20, 1.5E-7, 0.5, 3, Yes, 0.
    QString NewMiniSubstance(const QString& code, const std::function<void(TdciSubstances&)>& change = {});
};
