// The transformation tree of a substance and the compound list walked from it.
#include "InputFixture.h"
#include "inputfile/TMetaboliet.h"

namespace {

struct TTreeCase {
    const char* name;
    QStringList transformations; // "IN>OUT", inserted in this order
    QStringList compounds;       // expected list, or empty when a cycle is expected
    // When not empty, building the tree must throw ETransformationCycle with exactly this text,
    // and compounds is not checked.
    QString cycleError;
};

// Lets GoogleTest print a case by its name when it reports a failing parameter.
void PrintTo(const TTreeCase& c, std::ostream* os) { *os << c.name; }

class MetabolietTest : public ::testing::TestWithParam<TTreeCase> {
protected:
    // Substances with just the columns the database requires.
    static void AddSubstances(const TInputFixture& fixture, const QStringList& codes)
    {
        // Each code serves as both SUBSTANCECODE and NAME, and FACWASCRP is set to 1 for every
        // substance.
        for (const QString& code : codes)
            fixture.Exec(QStringLiteral("INSERT INTO SUBSTANCES (SUBSTANCECODE, NAME, FACWASCRP) VALUES ('%1', '%1', 1)")
                             .arg(code));
    }
};

TEST_P(MetabolietTest, WalksDepthFirstOnceEach)
{
    const TTreeCase& c = GetParam();
    TInputFixture fixture(false);
    AddSubstances(fixture, {"PAR", "MA", "MB", "MC", "end"});
    // Each transformation gets a different FRAPRTDAU: 0.1 for the first row, 0.2 for the second
    // and so on. This test checks only order and cycles, not the fractions.
    double fraction = 0.1;
    for (const QString& t : c.transformations) {
        // codes[0] is the substance formed from, codes[1] the one formed; every case string holds
        // exactly one '>'.
        const QStringList codes = t.split(QLatin1Char('>'));
        fixture.Exec(QStringLiteral("INSERT INTO SUBSTANCETRANSFORMATIONS (SUBSTANCECODEIN, SUBSTANCECODEOUT, FRAPRTDAU) "
                                    "VALUES ('%1', '%2', %3)")
                         .arg(codes[0], codes[1])
                         .arg(fraction));
        fraction += 0.1;
    }
    if (!c.cycleError.isEmpty()) {
        // The cycle is reported from the constructor, so FAIL is reached only when construction
        // returns normally.
        try {
            TMetaboliet tree(fixture.Db(), QStringLiteral("PAR"));
            FAIL() << "no cycle reported";
        } catch (const ETransformationCycle& e) {
            EXPECT_EQ(e.Message(), c.cycleError);
        }
        // A cycle case has no compound list to compare.
        return;
    }
    const TMetaboliet tree(fixture.Db(), QStringLiteral("PAR"));
    EXPECT_EQ(tree.CompoundList(), c.compounds);
}

// A cycle message lists the path from PAR down to the first code met a second time on that path.
// In the "nothing listed below end" case MA is formed only from end, so it never appears in the
// list.
INSTANTIATE_TEST_SUITE_P(
    Schemes, MetabolietTest,
    ::testing::Values(
        TTreeCase{"without metabolites", {}, {"PAR"}, {}},
        // Breadth-first would give PAR MA MC MB.
        TTreeCase{"depth first", {"PAR>MA", "PAR>MC", "MA>MB"}, {"PAR", "MA", "MB", "MC"}, {}},
        // MC forms from MA and from MB: listed once, where it is met first.
        TTreeCase{"two paths", {"PAR>MA", "PAR>MB", "MB>MC", "MA>MC"}, {"PAR", "MA", "MC", "MB"}, {}},
        TTreeCase{"children in stored order", {"PAR>MC", "PAR>MA"}, {"PAR", "MC", "MA"}, {}},
        TTreeCase{"nothing listed below end", {"PAR>end", "end>MA", "PAR>MB"}, {"PAR", "end", "MB"}, {}},
        TTreeCase{"back to the root", {"PAR>MA", "MA>PAR"}, {},
                  "Transformation scheme of PAR contains a cycle: PAR -> MA -> PAR"},
        TTreeCase{"cycle below the root", {"PAR>MA", "MA>MB", "MB>MC", "MC>MA"}, {},
                  "Transformation scheme of PAR contains a cycle: PAR -> MA -> MB -> MC -> MA"},
        TTreeCase{"forms itself", {"PAR>PAR"}, {}, "Transformation scheme of PAR contains a cycle: PAR -> PAR"}));

// Uses the default fixture's own scheme. PAR has three children, and the first of them is MA,
// which forms MB.
TEST(MetabolietTreeTest, KeepsFractionsAndLeavesLeavesWithoutChildren)
{
    TInputFixture fixture;
    const TMetaboliet tree(fixture.Db(), QStringLiteral("PAR"));
    EXPECT_EQ(tree.Code(), QStringLiteral("PAR"));
    // The root has no parent to be formed from, so its fraction is 0.
    EXPECT_EQ(tree.Fraction(), 0.0);
    ASSERT_NE(tree.Children(), nullptr);
    ASSERT_EQ(tree.Children()->size(), 3u);
    const TMetaboliet& ma = *tree.Children()->at(0);
    EXPECT_EQ(ma.Code(), QStringLiteral("MA"));
    EXPECT_DOUBLE_EQ(ma.Fraction(), 0.35);
    ASSERT_NE(ma.Children(), nullptr);
    EXPECT_EQ(ma.Children()->at(0)->Code(), QStringLiteral("MB"));
    EXPECT_DOUBLE_EQ(ma.Children()->at(0)->Fraction(), 0.5);
    // A leaf has a null Children(), not an empty list, so the child list must be checked before it
    // is read.
    EXPECT_EQ(tree.Children()->at(2)->Children(), nullptr);
}

// A cycle found while the input file is written ends the writing.
TEST(MetabolietTreeTest, CycleStopsTheInputFile)
{
    TInputFixture fixture;
    // Per the expected message, the seeded scheme already runs PAR -> MA -> MB, so MB -> PAR
    // closes the loop.
    fixture.Exec(QStringLiteral(
        "INSERT INTO SUBSTANCETRANSFORMATIONS (SUBSTANCECODEIN, SUBSTANCECODEOUT, FRAPRTDAU) VALUES ('MB', 'PAR', 1)"));
    TTestUserInterface ui;
    try {
        // The cycle exception is expected to leave WriteInput uncaught.
        fixture.WriteInput(101, ui);
        FAIL() << "the input file was written";
    } catch (const ETransformationCycle& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Transformation scheme of PAR contains a cycle: PAR -> MA -> MB -> PAR"));
    }
}

} // namespace
