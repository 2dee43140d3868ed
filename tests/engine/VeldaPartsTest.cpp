// Parts of the stand-in engine that callers depend on without running it: the
// input line syntax and the table of output variables it shares with the
// scenario database.
#include "EngineInput.h"
#include "Errors.h"
#include "OutputVariables.h"
#include "TestSupport.h"
#include "VeldaScenario.h"

#include <QFile>

namespace {

TEST(EngineInputTest, ReadsParameterLinesTablesAndRunCharacterization)
{
    // Parameter lines put the value first and the key last. "* KEY = value" lines are run
    // characterization, and text in parentheses after a key is dropped. Keys missing from
    // VeldaInputKeys, like SomethingUnknown, are not kept. The line with odd bytes still yields
    // its key TimEnd.
    const QByteArray text = "* comment line\r\n"
                            "* RUNID = 17\r\n"
                            "* NAME = Run with blanks\r\n"
                            "KALDAVELDA        CallingProgram\r\n"
                            "01-Jan-1991       TimStart\r\n"
                            "Run of the mill   Location\n" // a bare LF is accepted
                            "35.0             KomEql_PARENT (L.kg-1)\r\n"
                            "0.5               kOMeQL_met1 (L.kg-1)\r\n"
                            "Yes               print_Theta_VPrf\r\n"
                            "1.0               SomethingUnknown\r\n"
                            "table  horizon   SoilProperties\r\n"
                            "Nr  FraSand\r\n"
                            "* a comment inside a table\r\n"
                            "1   0.6\r\n"
                            "END_TABLE\r\n"
                            "table FraPrtDau (mol.mol-1)\r\n"
                            "0.35 PARENT -> MET1\r\n"
                            "end_table\r\n"
                            "   * indented comment\r\n"
                            "\xff\xfe odd bytes TimEnd\r\n";
    TEngineInput input;
    input.Parse(text, VeldaInputKeys());

    EXPECT_EQ(input.Characterization("RUNID"), "17");
    // Lookups ignore letter case, and a characterization value keeps its inner blanks.
    EXPECT_EQ(input.Characterization("name"), "Run with blanks");
    EXPECT_EQ(input.Value("TimStart"), "01-Jan-1991");
    EXPECT_EQ(input.Value("location"), "Run of the mill");
    EXPECT_EQ(input.Value("KomEql_PARENT"), "35.0");
    // Stored as kOMeQL_met1, found as KomEql_MET1: both the key and the lookup ignore case.
    EXPECT_EQ(input.Value("KomEql_MET1"), "0.5");
    EXPECT_EQ(input.Value("print_Theta_VPrf"), "Yes");
    EXPECT_FALSE(input.Has("SomethingUnknown"));
    EXPECT_TRUE(input.Has("TimEnd"));
    // The two keys with the stem are KomEql_PARENT and KomEql_MET1.
    EXPECT_EQ(input.ParametersWithStem("KomEql").size(), 2u);

    // The words after "table" are joined with single blanks, whatever spacing the line had.
    const TInputTable* soil = input.Table("horizon SoilProperties");
    ASSERT_NE(soil, nullptr);
    EXPECT_TRUE(soil->Closed);
    // Row 0 is the header "Nr FraSand", the comment inside the table is no row, and Line is
    // counted from 1 over the whole text: "1 0.6" is the 14th line.
    ASSERT_EQ(soil->Rows.size(), 2u);
    EXPECT_EQ(soil->Rows[1].Words, QStringList({"1", "0.6"}));
    EXPECT_EQ(soil->Rows[1].Line, 14);
    // A table is found by its name without the unit, while Name keeps the unit. "end_table" in
    // lower case closes it too.
    ASSERT_NE(input.Table("FraPrtDau"), nullptr); // the unit may be left out
    EXPECT_EQ(input.Table("FraPrtDau")->Name, "FraPrtDau (mol.mol-1)");
    EXPECT_EQ(input.Table("Crops"), nullptr);
}

TEST(EngineInputTest, ParsesEngineDatesAndNumbers)
{
    // Dates are dd-Mon-yyyy; the day may have one digit and the month ignores case. 29-Feb-1991 is
    // not a real date and is refused, as are other month spellings and the ISO form.
    EXPECT_EQ(ParseEngineDate("05-Mar-1990"), QDate(1990, 3, 5));
    EXPECT_EQ(ParseEngineDate("5-mar-1990"), QDate(1990, 3, 5));
    EXPECT_EQ(ParseEngineDate("29-Feb-1991"), std::nullopt);
    EXPECT_EQ(ParseEngineDate("05-Mrz-1990"), std::nullopt);
    EXPECT_EQ(ParseEngineDate("1990-03-05"), std::nullopt);
    // Without a year 29-Feb is valid, but 31-Apr never is.
    EXPECT_EQ(ParseDayMonth("29-Feb"), std::make_pair(2, 29));
    EXPECT_EQ(ParseDayMonth("31-Apr"), std::nullopt);
    // E and d exponents are both read. A decimal comma, nan and the empty string are refused.
    EXPECT_EQ(ParseReal("1E-5"), 1e-5);
    EXPECT_EQ(ParseReal("-3.0"), -3.0);
    EXPECT_EQ(ParseReal("1.5d0"), 1.5);
    EXPECT_EQ(ParseReal("1,5"), std::nullopt);
    EXPECT_EQ(ParseReal("nan"), std::nullopt);
    EXPECT_EQ(ParseReal(""), std::nullopt);
}

// The engine computes every variable of the shared table with the flags and the
// basic unit the table gives; a change on either side shows up here.
TEST(OutputVariablesTest, EngineComputesEveryListedVariableInItsBasicUnit)
{
    QFile csv(SourceDir() + "/data/output_variables.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The table comes from the source tree. It must have more than 50 rows and as many as the
    // table built into the engine.
    const std::vector<TOutputVariable> table = ParseOutputVariables(csv.readAll());
    ASSERT_GT(table.size(), 50u);
    EXPECT_EQ(table.size(), OutputVariables().size()) << "the engine was built with another table";

    // Each row must match the engine's semantics by name, basic unit, depth flag and compound
    // flag, and the profile flag must agree with a name ending in _VPrf.
    for (const TOutputVariable& v : table) {
        const TVariableSemantics* s = FindSemantics(v.Name);
        ASSERT_NE(s, nullptr) << v.Name;
        EXPECT_EQ(QString::fromLatin1(s->Name), v.Name);
        EXPECT_EQ(QString::fromLatin1(s->Unit), v.UnitBasic) << v.Name;
        EXPECT_EQ(s->Depth, v.HasDepth) << v.Name;
        EXPECT_EQ(s->Compound, v.IsCompound) << v.Name;
        EXPECT_EQ(v.Name.endsWith("_VPrf"), v.IsVerticalProfile) << v.Name;
    }
}

TEST(OutputVariablesTest, TableParserReadsQuotedFieldsAndRejectsBrokenTables)
{
    // The quoted second field holds a comma and doubled quotes, yet stays one field. "Yes" reads
    // as true.
    const std::vector<TOutputVariable> v = ParseOutputVariables(
        "VARIABLENAME,DESCRIPTIONNORMAL,HASDEPTH,ISCOMPOUND,ISVERTPROFVARIABLE,UNITBASIC\n"
        "Theta,\"Water content, volumetric \"\"theta\"\"\",Yes,No,No,m3.m-3\n");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Name, "Theta");
    EXPECT_TRUE(v[0].HasDepth);
    EXPECT_EQ(v[0].UnitBasic, "m3.m-3");
    // Both tables lack columns of the full header, so both must throw EConvertError.
    EXPECT_THROW(ParseOutputVariables("VARIABLENAME,HASDEPTH\nTheta,Yes\n"), EConvertError);
    EXPECT_THROW(ParseOutputVariables("VARIABLENAME,HASDEPTH,ISCOMPOUND,ISVERTPROFVARIABLE\nTheta,Yes\n"),
                 EConvertError);
}

} // namespace
