/*
 * Checks the null markers for floats and integers, how values turn into display text, and how
 * DacValuesEqual compares values of the same or different kinds. The tests need no database.
 */
#include "TestSupport.h"

#include "DACValues.h"

#include <cmath>

TEST(ValuesTest, NullMarkersAreRecognisedByBitPatternOnly)
{
    EXPECT_TRUE(IsNullFloat(DacNullFloat()));
    // The null float is the double whose bit pattern equals 2, so only that exact pattern counts
    // as null, and arithmetic zero does not.
    EXPECT_EQ(std::bit_cast<uint64_t>(DacNullFloat()), 2u);
    EXPECT_FALSE(IsNullFloat(0.0));
    EXPECT_FALSE(IsNullFloat(-0.0));
    EXPECT_FALSE(IsNullFloat(std::nextafter(0.0, 1.0))); // the smallest denormal is another number
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int, so
    // -2147483648 would not be an int expression.
    EXPECT_TRUE(IsNullInteger(-2147483647 - 1));
    EXPECT_FALSE(IsNullInteger(0));
}

TEST(ValuesTest, DisplayTexts)
{
    EXPECT_EQ(DacFloatToDisplay(DacNullFloat()), "<no value given>");
    EXPECT_EQ(DacFloatToDisplay(0.0), "0");
    // The general format drops the "+" and the leading zeros of the exponent, so 1.5e-7 shows as
    // "1.5E-7".
    EXPECT_EQ(DacFloatToDisplay(1.5e-7), "1.5E-7");
    EXPECT_EQ(DacIntegerToDisplay(DAC_NULL_INTEGER), "<no value given>");
    EXPECT_EQ(DacIntegerToDisplay(-5), "-5");
}

TEST(ValuesTest, EqualityTreatsNullsAsEqualAndZeroAsAValue)
{
    EXPECT_TRUE(DacValuesEqual(DacNullFloat(), DacNullFloat()));
    EXPECT_FALSE(DacValuesEqual(DacNullFloat(), 0.0));
    EXPECT_FALSE(DacValuesEqual(0.0, DacNullFloat()));
    EXPECT_TRUE(DacValuesEqual(QDateTime(), QDateTime()));
    EXPECT_FALSE(DacValuesEqual(QDateTime(), QDateTime(QDate(2011, 3, 1), QTime(0, 0))));
    // Text comparison respects letter case.
    EXPECT_FALSE(DacValuesEqual(QStringLiteral("abc"), QStringLiteral("ABC")));
    // Values of different kinds never compare equal, even when 1 and true would convert to each
    // other.
    EXPECT_FALSE(DacValuesEqual(qint32(1), true));
    EXPECT_TRUE(IsNullValue(DacNullValue(DacType::Integer)));
    EXPECT_TRUE(IsNullValue(DacNullValue(DacType::DateTime)));
    EXPECT_FALSE(IsNullValue(DacValue(0.0)));
}
