// Something that cannot be filled in is reported, the file is still written in
// full, and the writing then ends with the incomplete-file error so that the
// engine is not started on it.
#include "InputFixture.h"
#include "inputfile/TInputContext.h"

#include <QRegularExpression>

namespace {

struct TIncompleteCase {
    const char* name;
    QStringList setup;
    QString message;        // the box shown, as a pattern
    QStringList neighbours; // consecutive lines the file must contain
};

void PrintTo(const TIncompleteCase& c, std::ostream* os) { *os << c.name; }

class IncompleteFileTest : public ::testing::TestWithParam<TIncompleteCase> {};

TEST_P(IncompleteFileTest, WritesEverythingThenReportsTheFileIncomplete)
{
    const TIncompleteCase& c = GetParam();
    TInputFixture fixture;
    for (const QString& sql : c.setup)
        fixture.Exec(sql);
    TTestUserInterface ui;
    try {
        fixture.WriteInput(101, ui);
        FAIL() << "no error";
    } catch (const EIncompleteInputFile& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The input file of run 101 is incomplete."));
    }
    if (c.message.isEmpty()) {
        EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('\n'));
    } else {
        ASSERT_EQ(ui.Transcript().size(), 1) << ui.Transcript().join(QLatin1Char('\n'));
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.message),
                                         QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(pattern.match(ui.Transcript().first()).hasMatch()) << ui.Transcript().first();
    }
    const QStringList lines = FileLines(fixture.RunFile(QStringLiteral("101.vld")));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("* End of Kalda-VELDA input file"));
    const qsizetype at = lines.indexOf(c.neighbours.first());
    ASSERT_GE(at, 0) << c.neighbours.first();
    EXPECT_EQ(lines.mid(at, c.neighbours.size()), c.neighbours);
    // The auxiliary files are written all the same.
    EXPECT_EQ(fixture.RunDirectoryFiles(),
              QStringList({"101.bot", "101.vld", "IRR-SCHEME-DATED18.irr", "ZUIDWND.met"}));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, IncompleteFileTest,
    ::testing::Values(
        // Only the three spellings name a table; the query on no table fails.
        TIncompleteCase{"tortuosity code in other letters",
                        {"UPDATE SOILPROFILES SET TORTNAMECODE='millingtonquirk' WHERE SOILPROFILECODE='SANDLOAM'"},
                        "Error: Error in query\\.\\rSQL= \"SELECT \\.\\*\nFROM SoilProfiles INNER JOIN  ON "
                        "SoilProfiles\\.SoilProfileCode = \\.SoilProfileCode\nWHERE "
                        "SoilProfiles\\.SoilProfileCode='SANDLOAM'\", Message= \".+\"",
                        {"millingtonquirk   OptCofDifRel", "Constant          OptPnd"}},
        TIncompleteCase{"unknown sorption option",
                        {"UPDATE SUBSTANCES SET OPTCOFFRECODE='Freundlich' WHERE SUBSTANCECODE='MB'"},
                        "Error: Internal error",
                        {"Freundlich       OptCofFre_MB", "2.0              ConLiqRef_MB (mg.L-1)"}},
        // The table is written without rows.
        TIncompleteCase{"failing query of initial contents",
                        {"DROP TABLE CNTSYSNEQ"},
                        "Error: Error in query\\.\\rSQL= \"SELECT \\*\nFROM CntSysNeq\nWHERE RunID=101\nORDER BY Z\", "
                        "Message= \".*CNTSYSNEQ.*\"",
                        {"table interpolate CntSysNeq (mg.kg-1)", "end_table", "DEP-DRIFT DepositionScheme"}},
        // One box for the section and its lower-boundary file, which share the series.
        TIncompleteCase{"failing query of the groundwater series",
                        {"DROP TABLE LOCATIONLBOGROUNDWATERTS"},
                        "Error: Error in query\\.\\rSQL= \"SELECT LocationLboGroundWaterTS\\.MDate, .*\", "
                        "Message= \".*LOCATIONLBOGROUNDWATERTS.*\"",
                        {"                  ZGrwLevSta (cm)", "", "GrwLev            OptLbo"}},
        // "print_" without a name would be read as some other key.
        TIncompleteCase{"print variable missing from the dictionary",
                        {"DELETE FROM RUNPRINTVARIABLESDICTIONARY WHERE VARIABLENAME='Tem'"},
                        "",
                        {"Yes               print_FlvLiqGrwSur", "No                print_",
                         "No                print_Theta"}}));

} // namespace
