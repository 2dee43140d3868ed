/*
 * Tests the field-definition list behind record sets and the compile-time table descriptions built
 * with DAC_TABLE. Field names are trimmed and upper-cased, must be unique ignoring case, and are
 * looked up case-insensitively by name or by index. Expression fields with long names are cut and
 * numbered. Each failure is checked by the exact message, prefixed with the defining class name.
 * TrsdT gives one shared definition per declared table, and IsValidTableDef lets static_assert
 * reject faulty descriptions before the program builds.
 */
#include "TestSupport.h"

#include "FrameworkDbFixture.h"
#include "TableDef.h"
#include "TDACRecordSetDefs.h"

namespace {

// Minimal concrete subclass; its class name string prefixes every error message below.
class TrsdProbe : public TDACRecordSetDefs {
public:
    TrsdProbe() : TDACRecordSetDefs(QStringLiteral("TrsdProbe")) {}
    QString FromClause() const override { return QStringLiteral("PROBES"); }
};

} // namespace

TEST(RecordSetDefsTest, NormalFieldsAreTrimmedUpperCaseAndUnique)
{
    TrsdProbe defs;
    // Surrounding blanks are trimmed and the name stored upper-cased, so "  MolMass " becomes
    // "MOLMASS".
    defs.AddNormalField(QStringLiteral("  MolMass "), DacType::Float, foPersistent);
    defs.AddNormalField(QStringLiteral("Name"), DacType::Text, foView);
    EXPECT_EQ(defs.FieldName(0), "MOLMASS");
    EXPECT_EQ(defs.FieldType(QStringLiteral("molmass")), DacType::Float);
    EXPECT_EQ(defs.FieldOrigin(QStringLiteral("NAME")), foView);
    EXPECT_FALSE(defs.IsExpression(1));

    // The uniqueness check compares upper-cased names, so "molMASS" collides with "MOLMASS".
    EXPECT_EQ(MessageOf<DacError>([&] { defs.AddNormalField(QStringLiteral("molMASS"), DacType::Text, foPersistent); }),
              "TrsdProbe.CheckFieldNameUniqueness: Field name \"MOLMASS\" defined more than once");
    // A name of only blanks is empty once trimmed.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { defs.AddNormalField(QStringLiteral("   "), DacType::Text, foPersistent); }),
              "TrsdProbe.AddNormalField: Empty fieldname");
    // Expression fields must go through AddExpressionField, since they need an expression.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { defs.AddNormalField(QStringLiteral("X"), DacType::Text, foExpression); }),
              "TrsdProbe.AddNormalField: Field Expression cannot be defined with AddNormalField method, use "
              "AddFieldExpression.");
    // None of the rejected additions left a field behind.
    EXPECT_EQ(defs.FieldCount(), 2);
}

TEST(RecordSetDefsTest, LongExpressionNamesAreCutAndNumbered)
{
    TrsdProbe defs;
    // Seven plain fields first, so the expression field lands at index 7.
    for (int i = 0; i < 7; ++i)
        defs.AddNormalField(QStringLiteral("F%1").arg(i), DacType::Integer, foPersistent);
    const QString name35 = QStringLiteral("abcdefghijklmnopqrstuvwxyz123456789");
    ASSERT_EQ(name35.size(), 35);
    defs.AddExpressionField(name35, DacType::Text, QStringLiteral("F1||F2"));
    // The 35-character name is cut to its first 26 characters and given "_" plus the field index
    // as three digits: "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + "_007", 30 characters in all.
    EXPECT_EQ(defs.FieldName(7), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_007");
    EXPECT_EQ(defs.FieldName(7).size(), 30);
    EXPECT_EQ(defs.FieldExpression(7), "F1||F2");
    EXPECT_EQ(defs.FieldOrigin(7), foExpression);
    // Lookup by the cut name works in lower case too.
    EXPECT_TRUE(defs.IsExpression(QStringLiteral("abcdefghijklmnopqrstuvwxyz_007")));

    // A blank expression counts as empty.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { defs.AddExpressionField(QStringLiteral("E"), DacType::Text, QStringLiteral(" ")); }),
              "TrsdProbe.AddExpressionField: Empty field expression");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { defs.AddExpressionField(QString(), DacType::Text, QStringLiteral("1")); }),
              "TrsdProbe.AddExpressionField: Empty fieldname");
}

TEST(RecordSetDefsTest, IndexOfNamesTheMissingField)
{
    TrsdProbe defs;
    defs.AddNormalField(QStringLiteral("CODE"), DacType::Text, foPersistent);
    EXPECT_EQ(defs.IndexOf(QStringLiteral("code")), 0);
    EXPECT_EQ(defs.IndexOf(0), 0);
    // An index outside 0..FieldCount-1 (here 1 and -1) is reported with the index as the field
    // text.
    EXPECT_EQ(MessageOf<DacError>([&] { defs.IndexOf(1); }), "TrsdProbe.IndexOf: Field \"1\" not found");
    EXPECT_EQ(MessageOf<DacError>([&] { defs.IndexOf(-1); }), "TrsdProbe.IndexOf: Field \"-1\" not found");
    // FieldName by name goes through IndexOf, so the error carries IndexOf's prefix.
    EXPECT_EQ(MessageOf<DacError>([&] { defs.FieldName(QStringLiteral("Nope")); }),
              "TrsdProbe.IndexOf: Field \"Nope\" not found");
}

// --- table descriptions --------------------------------------------------------

#define PROBE_COLS(X)                                                                                                  \
    X(ProbeId, "PROBEID", Integer)                                                                                     \
    X(MolMass, "MolMass", Float)                                                                                       \
    X(Locked, "LOCKED", Boolean)                                                                                       \
    X(ProbeCode, "PROBECODE", Text, "MODELVERSIONID||ATTRIBUTEID")
// "MolMass" is spelled mixed case, and ProbeCode takes a fourth argument, which makes it an
// expression field.
DAC_TABLE(Probe, "PROBES", ProbeId, KeyKind::Integer, PROBE_COLS)

TEST(TableDefTest, DeclaredTableBecomesItsDefinition)
{
    // The description yields the column count and maps Float to double and Boolean to bool at
    // compile time.
    static_assert(ProbeTable::ColCount == 4);
    static_assert(std::is_same_v<DacFieldType<ProbeTable, ProbeTable::MolMass>, double>);
    static_assert(std::is_same_v<DacFieldType<ProbeTable, ProbeTable::Locked>, bool>);
    // Instance returns one shared definition object, named "Trsd" plus the table name.
    const auto& defs = TrsdT<ProbeTable>::Instance();
    EXPECT_EQ(defs.className(), "TrsdProbe");
    EXPECT_EQ(defs.FieldName(ProbeTable::MolMass), "MOLMASS");
    EXPECT_EQ(defs.FieldType(ProbeTable::Locked), DacType::Boolean);
    EXPECT_TRUE(defs.IsExpression(ProbeTable::ProbeCode));
    EXPECT_EQ(defs.FieldExpression(ProbeTable::ProbeCode), "MODELVERSIONID||ATTRIBUTEID");
    EXPECT_EQ(defs.FromClause(), "PROBES");
    EXPECT_EQ(defs.TableName(), "PROBES");
    EXPECT_EQ(defs.ItemIDFieldName(), "PROBEID");
    // A declared table has no fixed WHERE condition.
    EXPECT_EQ(defs.WhereClause(), "");
    EXPECT_EQ(&defs, &TrsdT<ProbeTable>::Instance());
}

TEST(TableDefTest, FaultyDescriptionsAreRejectedAtCompileTime)
{
    // Each array breaks exactly one rule, beside one valid list.
    static constexpr FieldDef twice[] = {{"ID", DacType::Integer}, {"Code", DacType::Text}, {"CODE", DacType::Text}};
    static constexpr FieldDef good[] = {{"ID", DacType::Integer}, {"CODE", DacType::Text}};
    static constexpr FieldDef emptyExpr[] = {{"ID", DacType::Integer}, {"CODE", DacType::Text, ""}};
    static constexpr FieldDef tooLong[] = {{"ID", DacType::Integer}, {"A2345678901234567890123456789012", DacType::Text}};
    static_assert(IsValidTableDef(TableDef{"T", "T", 0, KeyKind::Integer, true, good}));
    // Rejected in order: names equal ignoring case, a key index of 2 with only two fields, an
    // empty expression, a 32-character field name, and an empty second name string.
    static_assert(!IsValidTableDef(TableDef{"T", "T", 0, KeyKind::Integer, true, twice}));
    static_assert(!IsValidTableDef(TableDef{"T", "T", 2, KeyKind::Integer, true, good}));
    static_assert(!IsValidTableDef(TableDef{"T", "T", 0, KeyKind::Integer, true, emptyExpr}));
    static_assert(!IsValidTableDef(TableDef{"T", "T", 0, KeyKind::Integer, true, tooLong}));
    static_assert(!IsValidTableDef(TableDef{"T", "", 0, KeyKind::Integer, true, good}));
    // The checks all ran at compile time; the test body only records success.
    SUCCEED();
}
