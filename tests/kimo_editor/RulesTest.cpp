// The editor's descriptor table and the metabolites window's rules, without windows.
#include "TestSupport.h"

#include "DACValues.h"
#include "SubstanceFamilies.h"
#include "TfrmMainDescriptors.h"
#include "TfrmMetabolitesRules.h"

#include <QSet>

namespace {

// Returns the column names, in SubstanceControls() order, of the controls governed by `option`
// that SubstanceControlShown shows for the value. Controls without an option are skipped.
QStringList ShownWith(const char* option, qint32 value)
{
    QStringList shown;
    for (const TSubstanceControl& control : SubstanceControls())
        if (control.option && QLatin1String(control.option) == QLatin1String(option) &&
            SubstanceControlShown(control, value))
            shown << QString::fromLatin1(control.column);
    return shown;
}

// Each control must name an existing TdciSubstances column whose name round-trips exactly from
// index back to name. No column may appear twice, and a control's option must also be a column.
TEST(SubstanceControlsTest, EveryRowNamesADistinctColumn)
{
    QSet<int> columns;
    for (const TSubstanceControl& control : SubstanceControls()) {
        const int column = TdciSubstances::ColumnIndex(QString::fromLatin1(control.column));
        ASSERT_GE(column, 0) << control.column;
        // Exact spelling: it is the control's name and the attribute's.
        EXPECT_EQ(TdciSubstances::ColumnName(column), QString::fromLatin1(control.column));
        EXPECT_FALSE(columns.contains(column)) << control.column;
        columns.insert(column);
        if (control.option) {
            EXPECT_GE(TdciSubstances::ColumnIndex(QString::fromLatin1(control.option)), 0) << control.option;
        }
    }
}

TEST(SubstanceControlsTest, OptionValuesShowTheirGroups)
{
    struct Case {
        const char* option;
        qint32 value;
        QStringList shown;
        const char* caption;
    };
    // Each option value shows its own controls and caption. OptCofFreCode 2 shows four controls
    // under " Kom, pH-dependent ", while a null or unknown value shows none with an empty caption.
    // OptDspCrp 2 and 3 share " Specified ", but 3 drops DT50VolCrp. OptCntLiqTraRef shows its
    // control for 0, not for 1. Captions keep their leading and trailing spaces.
    const Case cases[] = {
        {"OptCofFreCode", 1, {"KsorEql"}, " Kf, user defined "},
        {"OptCofFreCode", 2, {"KomEqlAcid", "KomEqlBase", "PhCorrection", "PKA"}, " Kom, pH-dependent "},
        {"OptCofFreCode", 3, {"KomEql"}, " Kom, pH-independent "},
        {"OptCofFreCode", DAC_NULL_INTEGER, {}, ""},
        {"OptDspCrp", 1, {"DT50DspCrp"}, " Lumped "},
        {"OptDspCrp", 2, {"DT50PenCrp", "DT50TraCrp", "DT50VolCrp"}, " Specified "},
        {"OptDspCrp", 3, {"DT50PenCrp", "DT50TraCrp"}, " Specified "},
        {"OptDspCrp", 4, {}, ""},
        {"OptCntLiqTraRef", 1, {}, ""},
        {"OptCntLiqTraRef", 0, {"CntLiqTraRef"}, ""},
        {"OptTraBip", 0, {}, ""},
        {"OptTraBip", 1, {"DT50TraBip"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownWith(c.option, c.value), c.shown) << c.option << " " << c.value;
        EXPECT_EQ(OptionGroupCaption(QString::fromLatin1(c.option), c.value), QString::fromUtf8(c.caption))
            << c.option << " " << c.value;
    }
}

TEST(MetaboliteRulesTest, WarningsAfterASave)
{
    const QString single = QStringLiteral("Fraction transformed larger than 1, this seldom occurs.");
    const QString sum = QStringLiteral(
        "Sum of fraction transformed of all metabolites of the substance is larger than 1, this seldom occurs.");
    struct Case {
        double saved;
        QList<double> fractions;
        QStringList warnings;
    };
    // MetaboliteSaveWarnings takes the saved fraction and all fractions of the parent. It warns
    // singly when the saved value is above 1 and of the sum when the total is above 1. Exactly 1.0
    // warns of nothing. Null fractions are not counted: 0.5 plus a null gives no warning, and a
    // null saved value gives none.
    const Case cases[] = {
        {0.7, {0.7}, {}},
        {0.4, {0.7, 0.4}, {sum}},
        {1.2, {1.2}, {single}},
        {1.2, {1.2, 0.1}, {single, sum}},
        {1.0, {0.5, 0.5}, {}},
        {0.5, {0.5, DacNullFloat()}, {}},
        {DacNullFloat(), {DacNullFloat()}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetaboliteSaveWarnings(c.saved, c.fractions), c.warnings) << c.saved << " " << c.fractions.size();
}

TEST(MetaboliteRulesTest, CopyNoteNamesTheField)
{
    EXPECT_EQ(MetaboliteCopyNote(KIMO_METABOLITE_LABEL),
              QStringLiteral("A copy is made but not yet saved to the database.\r\rPlease fill in a Metabolite: that "
                             "has not yet\rbeen used in this transformation scheme."));
    QStringList names;
    // The pages come in the order soil, water, sediment with compartment ids 1, 2 and 3. Id 2 is
    // the COMPARTMENTID the window tests clear for water.
    for (const TCompartmentPage& page : MetaboliteCompartmentPages())
        names << QString::number(page.compartmentID) + QLatin1Char('=') + QString::fromLatin1(page.itemName);
    EXPECT_EQ(names, QStringList({QStringLiteral("1=Metabolite in soil compartment item"),
                                  QStringLiteral("2=Metabolite in water compartment item"),
                                  QStringLiteral("3=Metabolite in sediment compartment item")}));
}

} // namespace
