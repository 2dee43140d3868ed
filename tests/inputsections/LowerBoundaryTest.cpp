// Section 4a for every kind of lower boundary, with the file it writes or not.
#include "InputFixture.h"
#include "inputfile/TSectionLBO.h"

namespace {

// One lower-boundary setup for a run, together with the section body and auxiliary file it must
// produce.
struct TBoundaryCase {
    const char* name;
    int runId;
    QStringList setup; // statements run on the fixture first
    QStringList lines; // the section body
    QStringList bot;   // the lower-boundary file's lines; empty: no file
};

void PrintTo(const TBoundaryCase& c, std::ostream* os) { *os << c.name; }

class LowerBoundaryTest : public ::testing::TestWithParam<TBoundaryCase> {};

// Writes only section 4a through TSectionLBO, without the rest of the input file, into the
// fixture's run directory.
TEST_P(LowerBoundaryTest, WritesTheLinesOfItsType)
{
    const TBoundaryCase& c = GetParam();
    TInputFixture fixture;
    for (const QString& sql : c.setup)
        fixture.Exec(sql);
    TTestUserInterface ui;
    // The context collects the incompleteness flag and the messages the section raises; both must
    // stay clean for every case.
    TInputContext context(fixture.Db(), ui, fixture.RunDirectory());
    TSectionLBO section(context);
    QStringList lines;
    // WriteBody appends the body lines, so the list starts empty and holds exactly this section's
    // lines.
    section.WriteBody(lines, c.runId);
    EXPECT_EQ(lines, c.lines);
    const QString bot = fixture.RunFile(QString::number(c.runId) + QStringLiteral(".bot"));
    // With no file expected, the whole run directory must be empty, which catches any stray file
    // and not just a .bot file.
    if (c.bot.isEmpty())
        EXPECT_TRUE(fixture.RunDirectoryFiles().isEmpty()) << fixture.RunDirectoryFiles().join(QLatin1Char(' '));
    else
        EXPECT_EQ(FileLines(bot), c.bot);
    EXPECT_FALSE(context.IsIncomplete());
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// Each body line pads its value to 18 characters before the key, and each .bot row pads its level
// to 10 characters after the date.
INSTANTIATE_TEST_SUITE_P(
    Types, LowerBoundaryTest,
    ::testing::Values(
        TBoundaryCase{"Flux",
                      104,
                      {},
                      {"-200              ZGrwLevSta (cm)", "", "Flux              OptLbo",
                       "-0.1              FlvLiqLboAvg (m.a-1)", "0.05              FlvLiqLboAmp (m.a-1)",
                       "15-Nov            DayFlvLiqLboMax", "Sine              OptBotFlux"},
                      {}},
        TBoundaryCase{"FncGrwLev",
                      105,
                      {},
                      {"-90               ZGrwLevSta (cm)", "", "FncGrwLev         OptLbo",
                       "-0.0112           CofFncGrwLev (m.d-1)", "-2.5              ExpFncGrwLev (m-1)"},
                      {}},
        TBoundaryCase{"ZeroFlux needs no lines",
                      106,
                      {},
                      {"-300.25           ZGrwLevSta (cm)", "", "ZeroFlux          OptLbo"},
                      {}},
        // The type is compared with its exact spelling.
        TBoundaryCase{"grwlev in other letters is no groundwater series",
                      106,
                      {"UPDATE LOCATIONS SET LBONAMECODE='grwlev' WHERE LOCATIONCODE='LOC-ZERO'"},
                      {"-300.25           ZGrwLevSta (cm)", "", "grwlev            OptLbo"},
                      {}},
        TBoundaryCase{"GrwLev with an empty series",
                      106,
                      {"UPDATE LOCATIONS SET LBONAMECODE='GrwLev' WHERE LOCATIONCODE='LOC-ZERO'",
                       "INSERT INTO LOCATIONLBOGROUNDWATERS (LOCATIONCODE) VALUES ('LOC-ZERO')"},
                      {"-99               ZGrwLevSta (cm)", "", "GrwLev            OptLbo",
                       "106               LowerBoundaryFile"},
                      {"table GrwLev (cm)", "01-Jan-2000 -99.0     ", "31-Dec-2000 -99.0     ", "end_table"}},
        // Both ends between entries; the entries inside the period in between.
        TBoundaryCase{"GrwLev inside a longer series",
                      106,
                      {"UPDATE LOCATIONS SET LBONAMECODE='GrwLev' WHERE LOCATIONCODE='LOC-ZERO'",
                       "INSERT INTO LOCATIONLBOGROUNDWATERS (LOCATIONCODE) VALUES ('LOC-ZERO')",
                       "INSERT INTO LOCATIONLBOGROUNDWATERTS (LOCATIONCODE, MDATE, GRWLEV) VALUES ('LOC-ZERO', '2001-01-10', -130)",
                       "INSERT INTO LOCATIONLBOGROUNDWATERTS (LOCATIONCODE, MDATE, GRWLEV) VALUES ('LOC-ZERO', '2000-12-21', -110)",
                       "INSERT INTO LOCATIONLBOGROUNDWATERTS (LOCATIONCODE, MDATE, GRWLEV) VALUES ('LOC-ZERO', '2000-01-11', -80)",
                       "INSERT INTO LOCATIONLBOGROUNDWATERTS (LOCATIONCODE, MDATE, GRWLEV) VALUES ('LOC-ZERO', '1999-12-22', -100)"},
                      {"-100              ZGrwLevSta (cm)", "", "GrwLev            OptLbo",
                       "106               LowerBoundaryFile"},
                      {"table GrwLev (cm)", "01-Jan-2000 -90.0     ", "11-Jan-2000 -80.0     ", "21-Dec-2000 -110.0    ",
                       "31-Dec-2000 -120.0    ",
                       "end_table"}}));

} // namespace
