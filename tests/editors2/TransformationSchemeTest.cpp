// The checks of a transformation scheme before its editor closes, and the list of
// substances it may transform into.
#include "DataModuleFixtures.h"

#include "editors/TransformationScheme.h"

namespace {

// The check texts; the transcript prefixes each one with "Warning: " or "Error: ".
const QString kSame = QStringLiteral("Input and output substance cannot be the same");
const QString kZero = QStringLiteral("Fraction transformed less or equal zero.");
const QString kAboveOne = QStringLiteral("Fraction transformed greater than one; this seldom occurs.");
const QString kSumAboveOne = QStringLiteral("Sum of fractions greater than one; this seldom occurs.");

// Builds a row from the input code, the output code and the fraction. The input defaults to ABC,
// so Row("ABC", ...) describes a substance turning into itself.
TTransformationRow Row(const char* out, double fraction, const char* in = "ABC")
{
    return {QString::fromLatin1(in), QString::fromLatin1(out), fraction};
}

} // namespace

// Warnings never stop the close, and an error closes only when ignored. The same-substance check
// runs over all rows before the zero check: in "itself, cancelled" the 0.0 row comes first, yet
// only kSame appears. An ignored error closes at once, so ABC at 2.0 gives no above-one warning.
// 0.2+0.4+0.3+0.1 is not exactly 1.0 as doubles, yet gives no warning, so the sum tolerates
// rounding. A cancelled zero stops the checks, so -1.0 and the sum of 1.5 add nothing.
TEST(TransformationCheckTest, FindingsAnswersAndClosing)
{
    struct Case {
        const char* name;
        QList<TTransformationRow> rows;
        QList<std::pair<QString, TAnswer>> questions; // errors asked Cancel or Ignore
        QStringList messages;                         // every message, in order
        bool closes;
    };
    const Case cases[] = {
        {"empty scheme", {}, {}, {}, true},
        {"plain scheme", {Row("M1", 0.35), Row("M2", 0.5)}, {}, {}, true},
        {"exactly one", {Row("M1", 1.0)}, {}, {}, true},
        {"rounding only", {Row("M1", 0.2), Row("M2", 0.4), Row("M3", 0.3), Row("M4", 0.1)}, {}, {}, true},
        {"sum above one", {Row("M1", 0.6), Row("M2", 0.5)}, {}, {QStringLiteral("Warning: ") + kSumAboveOne}, true},
        {"fraction above one",
         {Row("M1", 1.5)},
         {},
         {QStringLiteral("Warning: ") + kAboveOne, QStringLiteral("Warning: ") + kSumAboveOne},
         true},
        {"itself, cancelled",
         {Row("M1", 0.0), Row("ABC", 0.5)},
         {{kSame, TAnswer::Cancel}},
         {QStringLiteral("Error: ") + kSame},
         false},
        {"itself, ignored", {Row("ABC", 2.0)}, {{kSame, TAnswer::Ignore}}, {QStringLiteral("Error: ") + kSame}, true},
        {"zero, cancelled",
         {Row("M1", 1.5), Row("M2", 0.0), Row("M3", -1.0)},
         {{kZero, TAnswer::Cancel}},
         {QStringLiteral("Warning: ") + kAboveOne, QStringLiteral("Error: ") + kZero},
         false},
        {"negative, ignored", {Row("M1", -0.1)}, {{kZero, TAnswer::Ignore}}, {QStringLiteral("Error: ") + kZero}, true},
    };
    for (const auto& c : cases) {
        TTestUserInterface ui;
        for (const auto& [text, answer] : c.questions)
            ui.Expect(TMsgKind::Error, text, answer);
        EXPECT_EQ(TransformationSchemeMayClose(ui, c.rows), c.closes) << c.name;
        EXPECT_EQ(ui.Transcript(), c.messages) << c.name;
        // Every expected question must have been asked, so a check that skipped an error fails
        // here even when the close answer matches.
        EXPECT_TRUE(ui.AllConsumed()) << c.name;
    }
}

class MetaboliteListTest : public DataModuleTest {};

// MetaboliteListSql gives SQL text that lists metabolites other than the given code, and an order
// clause can be appended to it. DEMO gets both MET1 and MET2, and MET1 gets only MET2. The quoted
// code matches no substance, so it excludes nothing.
TEST_F(MetaboliteListTest, OnlyOtherMetabolitesMayBeFormed)
{
    EXPECT_EQ(Column(MetaboliteListSql(QStringLiteral("DEMO")) + QStringLiteral(" order by SubstanceCode")),
              (QStringList{QStringLiteral("MET1"), QStringLiteral("MET2")}));
    EXPECT_EQ(Column(MetaboliteListSql(QStringLiteral("MET1"))), QStringList{QStringLiteral("MET2")});
    // A code with a quote is a value, not SQL.
    EXPECT_EQ(Column(MetaboliteListSql(QStringLiteral("X' or ''='")) + QStringLiteral(" order by SubstanceCode")),
              (QStringList{QStringLiteral("MET1"), QStringLiteral("MET2")}));
}

// With DEMO current, TransformationRows reads its transformation dataset into plain rows: a single
// transformation to MET1 with fraction 0.35.
TEST_F(MetaboliteListTest, RowsAreReadFromTheSubstancesScheme)
{
    OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
    TDataset& transformations = T(QStringLiteral("SubstanceTransformations"));
    transformations.OpenOrRefresh();
    const QList<TTransformationRow> rows = TransformationRows(transformations);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].codeIn, QStringLiteral("DEMO"));
    EXPECT_EQ(rows[0].codeOut, QStringLiteral("MET1"));
    EXPECT_DOUBLE_EQ(rows[0].fraction, 0.35);
}
