/*
 * Tests the text formatting helpers: general and real number text, padded fields, English dates,
 * printf-style patterns, SQL quoting and file-name checks. Number output is checked in two ways. A
 * fixed table pins known cases. A large generated set is compared with the C library's "%.*g",
 * rewritten into the expected exponent style by ReferenceGeneral.
 */
#include "Errors.h"
#include "Format.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>
#include <limits>

// One row per value. It holds the text that GeneralFloat, RealText and RealFieldRight must each
// give for it.
struct RealCase {
    double value;
    const char* general;  // "as text"
    const char* realText; // with the ".0" rule
    const char* right;    // RealFieldRight exponent form
};

TEST(FormatTest, RealTextsTable)
{
    // The ".0" suffix of RealText shows only for integral values up to 2147483647; 2147483648 gets
    // none. -0.0 prints as "0", and 0.1 + 0.2 shows as "0.3" because of the 15-digit rounding.
    // Exponents have no leading zeros in the general text, while RealFieldRight widens them to
    // four digits: 1e-5 gives "1E-5" and "1E-0005".
    const RealCase cases[] = {
        {1.0, "1", "1.0", "1"},
        {-3.0, "-3", "-3.0", "-3"},
        {90.0, "90", "90.0", "90"},
        {0.2, "0.2", "0.2", "0.2"},
        {0.1 + 0.2, "0.3", "0.3", "0.3"},
        {1e-5, "1E-5", "1E-5", "1E-0005"},
        {1.5e-7, "1.5E-7", "1.5E-7", "1.5E-0007"},
        {0.0001, "0.0001", "0.0001", "0.0001"},
        {1e15, "1E15", "1E15", "1E0015"},
        {123456789012345.0, "123456789012345", "123456789012345", "123456789012345"},
        {2147483647.0, "2147483647", "2147483647.0", "2147483647"},
        {2147483648.0, "2147483648", "2147483648", "2147483648"},
        {-0.0, "0", "0.0", "0"},
        {0.0, "0", "0.0", "0"},
        {1.23456789012345678, "1.23456789012346", "1.23456789012346", "1.23456789012346"},
        {-12.5, "-12.5", "-12.5", "-12.5"},
        {1234.5678, "1234.5678", "1234.5678", "1234.5678"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.general);
        EXPECT_EQ(GeneralFloat(c.value), QString::fromLatin1(c.general));
        EXPECT_EQ(RealText(c.value), QString::fromLatin1(c.realText));
        // Width 1 is shorter than any expected text, so the field holds the bare number plus the
        // one blank that follows a full field; trimmed() removes that blank.
        EXPECT_EQ(RealFieldRight(c.value, 1).trimmed(), QString::fromLatin1(c.right));
    }
}

// The C library's "%.*g" turned into the general format: upper-case E, no "+",
// exponent without leading zeros but at least `minExponentDigits` long.
static QString ReferenceGeneral(double value, int digits, int minExponentDigits)
{
    char text[64];
    // For 1e-5 this gives "1e-05". The exponent is split off, its sign kept apart and "05"
    // stripped to "5", giving "1E-5", or "1E-0005" when four digits are asked for.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    QString s = QString::fromLatin1(text);
    const int e = s.indexOf(QLatin1Char('e'));
    // No exponent part: only the sign of zero needs changing, since the general format prints -0.0
    // as "0".
    if (e < 0)
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    QString exponent = s.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    // The C exponent always starts with a sign character. Only its kind is kept, in `negative`, so
    // a "+" never reaches the result.
    exponent.remove(0, 1);
    // Stops at one digit so an exponent is never stripped to nothing.
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return s.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) +
           exponent.rightJustified(minExponentDigits, QLatin1Char('0'));
}

// Checks 15-digit general formatting against the reference over random bit patterns, typed-looking
// decimals, values around every power of ten and the extreme doubles, each with exponent widths 1
// and 4.
TEST(FormatTest, GeneralFloatAgreesWithRoundingToFifteenDigits)
{
    std::vector<double> values;
    // A fixed seed keeps the generated values the same on every run, so a failure can be repeated.
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 20000; ++i) {
        // any finite double, including subnormals
        double v;
        const quint64 bits = random();
        // Reinterpreting random 64-bit patterns reaches every exponent, subnormals included; NaN
        // and infinity are dropped by the check below.
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
        // values as typed: a few decimals, any size
        const double typed = double(qint64(random() % 2000001) - 1000000) / std::pow(10.0, int(random() % 9));
        values.push_back(typed * std::pow(10.0, int(random() % 41) - 20));
    }
    // Around each power of ten, rounding to 15 digits can carry into the next decade. For example,
    // p * 9.999999999999995 may round up to 10p and change the exponent, and nextafter probes the
    // neighbours of p itself.
    for (int k = -30; k <= 30; ++k) {
        const double p = std::pow(10.0, k);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 0.999999999999999,
                         p * 9.99999999999999, p * 9.999999999999995, p * 1.000000000000005, p * 123456789012345.0,
                         p * 1234567890123456.0})
            values.push_back(v);
    }
    // The smallest subnormal, smallest normal and largest finite doubles, plus values sitting on a
    // 15-digit rounding boundary.
    for (double v : {0.1 + 0.2, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 999999999999999.5,
                     99999999999999.95, 0.000099999999999999995})
        values.push_back(v);
    int mismatches = 0;
    for (double v : values) {
        for (int minExponentDigits : {1, 4}) {
            const QString expected = ReferenceGeneral(v, 15, minExponentDigits);
            const QString actual = GeneralFloat(v, 15, minExponentDigits);
            // Every mismatch is counted, but only the first ten are printed. std::hexfloat shows
            // the exact bits of the failing value.
            if (actual != expected && ++mismatches <= 10)
                ADD_FAILURE() << std::hexfloat << v << ": " << actual.toStdString() << " instead of "
                              << expected.toStdString();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A field shorter than its text never truncates. At or past the width, exactly one blank follows.
// Shorter text is padded on the right, or on the left for PadLeft and the *Right fields; PadLeft
// also falls back to a trailing blank once the text fills the field.
TEST(FormatTest, FieldWidthsAtAndPastTheField)
{
    // shorter than the field: padded; at or past it: one blank follows
    EXPECT_EQ(PadRight("abc", 5), "abc  ");
    EXPECT_EQ(PadRight("abcd", 5), "abcd ");
    EXPECT_EQ(PadRight("abcde", 5), "abcde ");
    EXPECT_EQ(PadRight("abcdef", 5), "abcdef ");
    EXPECT_EQ(PadLeft("abcd", 5), " abcd");
    EXPECT_EQ(PadLeft("abcde", 5), "abcde ");
    EXPECT_EQ(PadRight(QString(18, 'x'), 18), QString(18, 'x') + " ");
    EXPECT_EQ(IntField(30, 18), "30                ");
    // RealField uses the RealText form, so 1.0 shows as "1.0".
    EXPECT_EQ(RealField(1.0, 6), "1.0   ");
    EXPECT_EQ(RealField(0.25, 4), "0.25 ");
    EXPECT_EQ(YesNoField(true, 18), "Yes               ");
    EXPECT_EQ(YesNoField(false, 2), "No ");
    EXPECT_EQ(IntFieldRight(2005, 6), "  2005");
    EXPECT_EQ(RealFieldRight(-3.5, 8), "    -3.5");
}

TEST(FormatTest, DatesAreEnglishWhateverTheLocale)
{
    // A German default locale would give German month names if the formatter followed the locale.
    // The expected texts prove that it does not.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(DateText(QDate(1990, 3, 5)), "05-Mar-1990");
    EXPECT_EQ(DateText(QDate(2010, 12, 31)), "31-Dec-2010");
    EXPECT_EQ(DateField(QDate(2001, 10, 1), 18), "01-Oct-2001       ");
    EXPECT_EQ(ShortDateText(QDate(2001, 10, 1)), "01/10/2001");
    // The C locale is restored before the throwing check. The EXPECT macros above do not leave the
    // test, so this line is always reached.
    QLocale::setDefault(QLocale::c());
    // An invalid (null) date cannot be formatted and raises EConvertError.
    EXPECT_THROW(DateText(QDate()), EConvertError);
}

TEST(FormatTest, PrintfPatterns)
{
    struct Case {
        QString pattern;
        std::vector<FormatArg> args;
        QString expected;
    };
    // Width and "-" pad like C. "%.2d" zero-fills the digits after the sign ("-05"), "%x" gives
    // upper-case hex, plain "%f" gives two decimals, "%g" uses the upper-case general form, and
    // "%%" is a literal percent.
    const std::vector<Case> cases = {
        {"%s.%s: failed", {"TDACDatabase", "Connect"}, "TDACDatabase.Connect: failed"},
        {"%-18s|", {"abc"}, "abc               |"},
        {"%5s|", {"ab"}, "   ab|"},
        {"%d files", {12}, "12 files"},
        {"%.2d", {5}, "05"},
        {"%.2d", {-5}, "-05"},
        {"%4d|", {7}, "   7|"},
        {"%x", {255}, "FF"},
        {"%.8x", {48879}, "0000BEEF"},
        {"%f", {3.14159}, "3.14"},
        {"%10.2f|", {-2.5}, "     -2.50|"},
        {"%.0f", {2.5}, "2"},
        {"%g", {0.1}, "0.1"},
        {"%g", {1e-5}, "1E-5"},
        {"100%%", {}, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(Format(c.pattern, c.args), c.expected);
    }
    // A wrong argument type, too few arguments and an unknown conversion letter each raise
    // EConvertError.
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
}

TEST(FormatTest, SqlQuotingAndCodes)
{
    // Embedded single quotes are doubled, and even an empty string gets its enclosing quotes.
    EXPECT_EQ(QuotedSQL("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuotedSQL(""), "''");
    // Only ASCII letters change case; "ä" is left as it is.
    EXPECT_EQ(UpperAscii("Sprinkler_auto ä"), "SPRINKLER_AUTO ä");
    EXPECT_TRUE(IsYes(" yes"));
    EXPECT_FALSE(IsYes("No"));
    // Refused: empty names, "." and "..", anything with a forward or backward slash, and control
    // characters. Dots and blanks inside a name are accepted.
    for (const char* bad : {"", ".", "..", "../x", "/tmp/x", "a\\b", "a\nb"})
        EXPECT_FALSE(IsPlainFileName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"DEBILT", "Irr.1", "x y"})
        EXPECT_TRUE(IsPlainFileName(QString::fromLatin1(good))) << good;
}
