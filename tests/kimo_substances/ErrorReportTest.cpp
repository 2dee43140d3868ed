// The HTML report of missing values and options the host's models do not allow,
// for a substance and all its metabolites.
#include "SubstancesFixture.h"

#include "TSubstanceInfo.h"

class ErrorReportTest : public MiniModelTest {
protected:
    // Shows the report of `guid`; what the errors window got ("" when not shown).
    QString Shown(const QString& guid, bool* result = nullptr)
    {
        QString shown;
        const bool done = TSubstanceInfo(QLatin1Char('.')).ShowSubstanceErrorMessages(guid, [&](const QString& html) {
            EXPECT_TRUE(shown.isEmpty()) << "shown twice";
            shown = html;
        });
        EXPECT_EQ(done, !shown.isEmpty());
        if (result)
            *result = done;
        return shown;
    }
};

TEST_F(ErrorReportTest, EachSubstanceOfTheNetworkOnceInWalkOrder)
{
    ASSERT_TRUE(TAttributeInfo::GetSingleton().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    const QString p = NewMiniSubstance("P", [](TdciSubstances& s) {
        s.set<S::Name>("P <b>&\"");
        s.set<S::MolMass>(DacNullFloat());
    });
    const QString m1 = NewMiniSubstance("M1");
    const QString m2 = NewMiniSubstance("M2", [](TdciSubstances& s) {
        s.set<S::OptCofFreCode>(1);
        s.set<S::PreVapRef>(DacNullFloat());
    });
    Link(p, m1, KIMO_COMPARTMENT_SOIL_ID);
    Link(p, m2, KIMO_COMPARTMENT_WATER_ID);
    Link(m1, m2, KIMO_COMPARTMENT_SEDIMENT_ID);

    EXPECT_EQ(Shown(p), "<b>Substance :</b> \"P &lt;b&gt;&amp;&quot;\"<br>"
                        "<br><b>Value(s) missing :</b><br>"
                        " - \"Molar mass (g.mol-1) (Molar mass of the substance)\"<br>"
                        "<br><br>"
                        "<b>Substance :</b> \"M2 name\"<br>"
                        "<br><b>Invalid option(s) :</b><br>"
                        " - \"Option for the sorption on soil=Kf, user defined\"<br>"
                        "<br><b>Value(s) missing :</b><br>"
                        " - \"Saturated vapour pressure (Pa) (Saturated vapour pressure at the reference "
                        "temperature)\"<br>");
    // From the middle of the network only what lies below it.
    EXPECT_TRUE(Shown(m1).startsWith("<b>Substance :</b> \"M2 name\"<br>"));
}

TEST_F(ErrorReportTest, AnInvalidOptionHidesItsOwnMissingValues)
{
    ASSERT_TRUE(TAttributeInfo::GetSingleton().SetModelVersions("TEST;1"));
    // KomEqlAcid is required by TEST and belongs to the excluded option 2.
    const QString guid = NewSubstance("T", [](TdciSubstances& s) {
        s.set<S::MolMass>(100);
        s.set<S::DT50Ref>(10);
        s.set<S::OptCofFreCode>(2);
    });
    EXPECT_EQ(Shown(guid), "<b>Substance :</b> \"T name\"<br>"
                           "<br><b>Invalid option(s) :</b><br>"
                           " - \"Option for the sorption on soil=Kom, pH-dependent\"<br>");

    // Under option 3 the same substance lacks KomEql, which is reported as missing.
    Db().ExecSQL("UPDATE SUBSTANCES SET OPTCOFFRECODE=3");
    EXPECT_EQ(Shown(guid), "<b>Substance :</b> \"T name\"<br>"
                           "<br><b>Value(s) missing :</b><br>"
                           " - \"Kom (L.kg-1) (Coefficient for equilibrium sorption on organic matter)\"<br>");
}

TEST_F(ErrorReportTest, NothingToReportShowsNothing)
{
    const QString guid = NewSubstance("EMPTY");
    bool result = true;
    // No model version selected: nothing is required, nothing is shown.
    EXPECT_EQ(Shown(guid, &result), "");
    EXPECT_FALSE(result);

    ASSERT_TRUE(TAttributeInfo::GetSingleton().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    const QString complete = NewMiniSubstance("FULL");
    EXPECT_EQ(Shown(complete, &result), "");
    EXPECT_FALSE(result);
    EXPECT_EQ(Shown("{00000000-0000-0000-0000-000000000000}", &result), "");
    EXPECT_FALSE(result);
    EXPECT_NE(Shown(guid, &result), ""); // the first one lacks its measured values
    EXPECT_TRUE(result);
}
