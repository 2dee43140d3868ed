/*
 * Drives CheckRange through a table of bounds and values and compares the exact message each case
 * raises. The tests also check that a blank caption is rejected. Empty expected text means the
 * call must return without throwing. MessageOf turns any exception of the given type into its
 * message, and into "<no exception>" when nothing was thrown.
 */
#include "ItemsTestHelpers.h"

namespace {

// One CheckRange call: the unit and the two bounds, each with its inclusive flag, the value
// tested, and the expected message.
struct RangeCase {
    const char* unit;
    bool upperInclusive;
    double upper;
    bool lowerInclusive;
    double lower;
    double value;
    const char* message; // "" when the value passes
};

} // namespace

TEST(CheckRangeTest, MessagesInTheirOrder)
{
    // The null float doubles as a "no bound" marker in the bound columns and as an empty value in
    // the value column.
    const double null = DacNullFloat();
    const RangeCase cases[] = {
        // Upper bound, inclusive and exclusive, with and without a unit.
        {"%", true, 100, true, 0, 150, "The value 150 for X must be less than or equal to the upper bound of 100 %."},
        {"%", true, 100, true, 0, 100, ""},
        {"%", false, 100, true, 0, 100, "The value 100 for X must be less than the upper bound of 100 %."},
        {"", false, 100, true, 0, 99.5, ""},
        {"  ", true, 100, true, 0, 100.5,
         "The value 100.5 for X must be less than or equal to the upper bound of 100."},
        // Lower bound, inclusive and exclusive.
        {"d", true, 100, true, 0, 0, ""},
        {"d", true, 100, true, 0, -1, "The value -1 for X must be equal or greater than the lower bound of 0 d."},
        {"d", true, 100, false, 0, 0, "The value 0 for X must be greater than the lower bound of 0 d."},
        {"", true, 100, false, 0, 1E-300, ""},
        // Numbers in the general format: exponents without "+" or leading zeros.
        {"d", true, null, true, 1E-6, 1.5E-7,
         "The value 1.5E-7 for X must be equal or greater than the lower bound of 1E-6 d."},
        {"Pa", true, 1E15, true, null, 2E15,
         "The value 2E15 for X must be less than or equal to the upper bound of 1E15 Pa."},
        // The lower bound is checked first; a null bound is not checked at all.
        {"", true, 5, true, 10, 7, "The value 7 for X must be equal or greater than the lower bound of 10."},
        {"", true, null, true, null, -1E300, ""},
        // A null value, whatever the bounds; the unit is not added.
        {"%", true, 100, true, 0, null, "The value for X cannot be empty."},
        {"%", true, null, true, null, null, "The value for X cannot be empty."},
    };
    TProbeItem item;
    // One item serves all cases, since CheckRange only throws or returns and the cases do not
    // depend on each other.
    for (const RangeCase& c : cases) {
        const QString got = MessageOf<EDACStateValueError>([&] {
            item.CheckRange(QStringLiteral("X"), QString::fromUtf8(c.unit), c.upperInclusive, c.upper,
                            c.lowerInclusive, c.lower, c.value);
        });
        // An empty expected message is turned into MessageOf's "<no exception>" text, so passing
        // and failing cases use one comparison.
        EXPECT_EQ(got, *c.message ? QString::fromUtf8(c.message) : QStringLiteral("<no exception>"))
            << "value " << c.value << " unit '" << c.unit << "'";
    }
}

TEST(CheckRangeTest, CaptionIsRequiredAndWrittenAsGiven)
{
    TProbeItem item;
    // A caption of only whitespace counts as empty and raises an assertion instead of a range
    // error; the prefix "TdciProbes." is the probe item's class name.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { item.CheckRange(" ", "%", true, 1, true, 0, 5); }),
              "TdciProbes.CheckRange: Caption cannot be empty.");
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] {
                  // A caption containing "%" and parentheses appears in the message unchanged,
                  // with the unit after the bound; 5 against the inclusive lower bound 10 fails
                  // first.
                  item.CheckRange(QStringLiteral("Molar mass (of 100% pure substance)"), QStringLiteral("g.mol-1"),
                                  true, 10000, true, 10, 5);
              }),
              "The value 5 for Molar mass (of 100% pure substance) must be equal or greater than the lower bound of "
              "10 g.mol-1.");
}
