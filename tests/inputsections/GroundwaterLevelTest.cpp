// The groundwater level at a date, from the series of the fixture location
// LOC-GRW: 01-Dec-1999 -150, 11-Jan-2000 -130, 30-Jun-2000 -120.5,
// 31-Dec-2000 -160, 01-Mar-2001 -100.
#include "inputfile/AuxiliaryFiles.h"
#include "InputFixture.h"

namespace {

struct TLevelCase {
    const char* name;
    const char* location;
    QDate date;
    double level;
};

void PrintTo(const TLevelCase& c, std::ostream* os) { *os << c.name; }

class GroundwaterLevelTest : public ::testing::TestWithParam<TLevelCase> {};

TEST_P(GroundwaterLevelTest, InterpolatesLinearlyInDays)
{
    const TLevelCase& c = GetParam();
    TInputFixture fixture;
    TTestUserInterface ui;
    TInputContext context(fixture.Db(), ui, fixture.RunDirectory());
    EXPECT_DOUBLE_EQ(GroundwaterLevelAt(context, QLatin1String(c.location), c.date), c.level);
    EXPECT_FALSE(context.IsIncomplete());
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Series, GroundwaterLevelTest,
    ::testing::Values(
        TLevelCase{"no entry before: the first later level", "LOC-GRW", QDate(1999, 1, 1), -150},
        TLevelCase{"no entry after: the last earlier level", "LOC-GRW", QDate(2002, 1, 1), -100},
        TLevelCase{"exact hit on the first entry", "LOC-GRW", QDate(1999, 12, 1), -150},
        TLevelCase{"exact hit on an inner entry", "LOC-GRW", QDate(2000, 6, 30), -120.5},
        TLevelCase{"exact hit on the last entry", "LOC-GRW", QDate(2001, 3, 1), -100},
        // 92 of 184 days from -120.5 towards -160.
        TLevelCase{"half way", "LOC-GRW", QDate(2000, 9, 30), -140.25},
        // 31 of 41 days from -150 towards -130, across the year end.
        TLevelCase{"across the year end", "LOC-GRW", QDate(2000, 1, 1), -150 + 31 * 20.0 / 41},
        // One day after 29 Feb: the leap day counts.
        TLevelCase{"leap year days", "LOC-GRW", QDate(2000, 3, 1), -130 + 50 * 9.5 / 171},
        TLevelCase{"empty series", "LOC-DIR", QDate(2000, 1, 1), -99.0},
        TLevelCase{"code of no location", "NOWHERE", QDate(2000, 1, 1), -99.0}));

} // namespace
