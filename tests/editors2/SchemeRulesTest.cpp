// Application parameters, irrigation panels, substance option groups and the copy
// of one application row.
#include "DataModuleFixtures.h"

#include "editors/ManagementSchemeRules.h"
#include "editors/SubstanceRules.h"

#include <QDate>

// Each case gives a type code, whether ApplicationParameterField knows it, and for known codes the
// parameter field's visibility and label. The mixed-case codes such as APPSOLSUR and appsolinj
// expect the lookup to ignore case. Both an unrelated code and the empty code must give no field
// at all.
TEST(ApplicationParameterTest, TypesDecideLabelAndVisibility)
{
    struct Case {
        const char* type;
        bool known;
        bool visible;
        const char* label;
    };
    const Case cases[] = {
        {"AppCrpLAI", true, false, ""},
        {"APPSOLSUR", true, false, ""},
        {"appsolinj", true, true, "Depth (m):"},
        {"AppSolTil", true, true, "Depth (m):"},
        {"AppCrpUsr", true, true, "Fraction intercepted(-):"},
        {"AppOther", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        const auto field = ApplicationParameterField(QString::fromLatin1(c.type));
        // ASSERT_EQ leaves the whole test on the first mismatch, so the field is never
        // dereferenced when the lookup unexpectedly found nothing.
        ASSERT_EQ(field.has_value(), c.known) << c.type;
        if (!field)
            continue;
        EXPECT_EQ(field->visible, c.visible) << c.type;
        EXPECT_EQ(field->label, QString::fromLatin1(c.label)) << c.type;
    }
}

// The irrigations are shown only in Browse and only for types outside the automatic and "no"
// types, and an empty type counts as shown. Edit and Insert always give the save-first note,
// whatever the type. The copy button is enabled exactly when the irrigations are shown.
TEST(IrrigationPanelTest, StateAndTypeDecideWhatShows)
{
    // Each note is a two-line list, and the window test sees it joined with a newline as "can have
    // \nno irrigations", so the trailing space of the first part is part of the expected text.
    const QStringList noIrrigations{QStringLiteral("This irrigation scheme can have "), QStringLiteral("no irrigations")};
    const QStringList saveFirst{QStringLiteral("Irrigations will only be shown after"),
                                QStringLiteral("you have saved your changes")};
    struct Case {
        TDatasetState state;
        const char* type;
        bool shown;
        QStringList note;
    };
    const Case cases[] = {
        {TDatasetState::Browse, "Sprinkler_Auto", false, noIrrigations},
        {TDatasetState::Browse, "no", false, noIrrigations},
        {TDatasetState::Browse, "SURFACE_AUTO", false, noIrrigations},
        {TDatasetState::Browse, "sprinkler_weekly", false, noIrrigations},
        {TDatasetState::Browse, "Sprinkler_Fixed", true, {}},
        {TDatasetState::Browse, "", true, {}},
        {TDatasetState::Edit, "Sprinkler_Fixed", false, saveFirst},
        {TDatasetState::Insert, "NO", false, saveFirst},
    };
    for (const auto& c : cases) {
        const TIrrigationPanel panel = IrrigationPanel(c.state, QString::fromLatin1(c.type));
        EXPECT_EQ(panel.irrigationsShown, c.shown) << c.type;
        EXPECT_EQ(panel.copyEnabled, c.shown) << c.type;
        EXPECT_EQ(panel.note, c.note) << c.type;
    }
    // Inactive is none of the handled states, so IrrigationPanel throws EKaldaError, and the check
    // is on that exception's generic message.
    EXPECT_EQ(MessageOf<EKaldaError>([] { IrrigationPanel(TDatasetState::Inactive, QStringLiteral("NO")); }),
              QStringLiteral("Internal error"));
}

// Sorption option names map to the three groups ignoring case, and any other name is an internal
// error. The crop-process option decides the enabled DT50 columns: Lumped enables one and
// SPECIFIED three of the four in CropProcessColumns, and any other value enables none.
// LiquidContentEnabled answers true for No and false for yes.
TEST(SubstanceRulesTest, OptionsDecideGroupsAndFields)
{
    EXPECT_EQ(SorptionGroup(QStringLiteral("pH-independent")), TSorptionGroup::PhIndependent);
    EXPECT_EQ(SorptionGroup(QStringLiteral("PH-DEPENDENT")), TSorptionGroup::PhDependent);
    EXPECT_EQ(SorptionGroup(QStringLiteral("UserDefined")), TSorptionGroup::UserDefined);
    EXPECT_EQ(MessageOf<EKaldaError>([] { SorptionGroup(QStringLiteral("Langmuir")); }), QStringLiteral("Internal error"));

    EXPECT_EQ(EnabledCropProcessColumns(QStringLiteral("Lumped")), QStringList{QStringLiteral("DT50DSPCRP")});
    EXPECT_EQ(EnabledCropProcessColumns(QStringLiteral("SPECIFIED")),
              (QStringList{QStringLiteral("DT50PENCRP"), QStringLiteral("DT50VOLCRP"), QStringLiteral("DT50TRACRP")}));
    EXPECT_TRUE(EnabledCropProcessColumns(QStringLiteral("other")).isEmpty());
    EXPECT_EQ(CropProcessColumns().size(), 4);

    EXPECT_TRUE(LiquidContentEnabled(QStringLiteral("No")));
    EXPECT_FALSE(LiquidContentEnabled(QStringLiteral("yes")));
}

class ApplicationRowCopyTest : public DataModuleTest {
protected:
    // Positions the application schemes at the given code, then opens or refreshes both
    // application datasets so that they hold that scheme's rows. The absolute dataset is returned
    // because most of the copy tests move within it.
    TDataset& OpenScheme(const QString& scheme)
    {
        OpenAt(QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"), scheme);
        TDataset& abs = T(QStringLiteral("ApplicationsAbsolute"));
        abs.OpenOrRefresh();
        T(QStringLiteral("ApplicationsRelative")).OpenOrRefresh();
        return abs;
    }
};

// The 20 April 1991 row of DEMO_ABS is copied to 21 April with the same type, dosage and
// parameter. It is posted at once, so the dataset is back in Browse, the scheme grows from three
// rows to four, and no message is shown.
TEST_F(ApplicationRowCopyTest, AbsoluteRowIsCopiedOneDayLater)
{
    TDataset& abs = OpenScheme(QStringLiteral("DEMO_ABS"));
    ASSERT_TRUE(abs.Locate(QStringLiteral("MDATE"), QDate(1991, 4, 20)));
    CopyApplicationRow(*dm, QStringLiteral("ApplicationsAbsolute"));

    EXPECT_EQ(abs.State(), TDatasetState::Browse);
    EXPECT_EQ(abs.RecordCount(), 4);
    // Doubles concatenated into text come back with sixteen decimals, hence 0.5000000000000000 for
    // a dosage of 0.5.
    EXPECT_EQ(Column(QStringLiteral("SELECT APPLICATIONTYPECODE || '/' || DOSAGE || '/' || APPLICATIONPARAMETER FROM "
                                    "APPLICATIONSABSOLUTE WHERE APPLICATIONSCHEMECODE = 'DEMO_ABS' AND MDATE = "
                                    "'1991-04-21'")),
              QStringList{QStringLiteral("AppSolTil/0.5000000000000000/0.1000000000000000")});
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('\n'));
}

// Copying the row at day -5 inserts one at -4, so relative rows move by one day just as absolute
// dates do. The scheme's other row, at 30, is untouched.
TEST_F(ApplicationRowCopyTest, RelativeRowMovesItsPeriodByOneDay)
{
    OpenScheme(QStringLiteral("DEMO_REL"));
    TDataset& rel = T(QStringLiteral("ApplicationsRelative"));
    ASSERT_TRUE(rel.Locate(QStringLiteral("DATERELATIVE"), -5));
    CopyApplicationRow(*dm, QStringLiteral("ApplicationsRelative"));
    EXPECT_EQ(Column(QStringLiteral("SELECT DATERELATIVE FROM APPLICATIONSRELATIVE WHERE APPLICATIONSCHEMECODE = "
                                    "'DEMO_REL' ORDER BY DATERELATIVE")),
              (QStringList{QStringLiteral("-5"), QStringLiteral("-4"), QStringLiteral("30")}));
}

// The first copy already fills 21 April, so copying 20 April a second time collides with it. The
// post fails with EDatabaseError, the new row stays pending in Insert and the table keeps four
// rows. Cancel then drops the pending row.
TEST_F(ApplicationRowCopyTest, CopyOntoATakenDateStaysPending)
{
    TDataset& abs = OpenScheme(QStringLiteral("DEMO_ABS"));
    ASSERT_TRUE(abs.Locate(QStringLiteral("MDATE"), QDate(1991, 4, 20)));
    CopyApplicationRow(*dm, QStringLiteral("ApplicationsAbsolute"));
    ASSERT_TRUE(abs.Locate(QStringLiteral("MDATE"), QDate(1991, 4, 20)));
    EXPECT_TRUE(Outcome([&] { CopyApplicationRow(*dm, QStringLiteral("ApplicationsAbsolute")); })
                    .startsWith(QStringLiteral("EDatabaseError")));
    EXPECT_EQ(abs.State(), TDatasetState::Insert);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSABSOLUTE WHERE APPLICATIONSCHEMECODE = 'DEMO_ABS'")), 4);
    abs.Cancel();
}

// With LOCKED set to Yes the copy stops with EAbort after the predefined-record message, and the
// scheme keeps its three rows.
TEST_F(ApplicationRowCopyTest, RowsOfAPredefinedSchemeAreNotCopied)
{
    Exec(QStringLiteral("UPDATE APPLICATIONSCHEMES SET LOCKED = 'Yes' WHERE APPLICATIONSCHEMECODE = 'DEMO_ABS'"));
    OpenScheme(QStringLiteral("DEMO_ABS"));
    EXPECT_EQ(Outcome([&] { CopyApplicationRow(*dm, QStringLiteral("ApplicationsAbsolute")); }), QStringLiteral("EAbort"));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Record is locked because it is a predefined record")});
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSABSOLUTE WHERE APPLICATIONSCHEMECODE = 'DEMO_ABS'")), 3);
}
