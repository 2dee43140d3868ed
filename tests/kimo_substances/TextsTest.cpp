// Texts the plug-in's hosts read and store: float texts, list text, checksums and
// the option captions. No database involved.
#include "CRC32.h"
#include "Errors.h"
#include "ListText.h"
#include "TOptionCodeLists.h"
#include "TSubstanceInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// gtest compares std::string with the expected const char* texts and prints them on failure.
std::string S8(const QString& s) { return s.toStdString(); }

} // namespace

TEST(InfoFloatText, GeneralFormatWithTheHostSeparatorAlwaysPresent)
{
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    // The separator appears even for whole numbers ("20."), and an exponent appears once a number
    // is as small as 1E-5 or as large as 1E15. Negative zero prints as "0.". Digits are rounded to
    // 15 significant places first, so 999999999999999.9 becomes 1E15 and 0.1 + 0.2 becomes "0.3".
    const Case cases[] = {
        {20, "20.", "20,"},
        {0.5, "0.5", "0,5"},
        {0.0001, "0.0001", "0,0001"},
        {0.00001, "1.E-5", "1,E-5"},
        {1.5e-7, "1.5E-7", "1,5E-7"},
        {1e15, "1.E15", "1,E15"},
        {-3, "-3.", "-3,"},
        {0.0, "0.", "0,"},
        {-0.0, "0.", "0,"},
        {999999999999999.9, "1.E15", "1,E15"}, // rounded to 15 digits first
        {123456789012345.0, "123456789012345.", "123456789012345,"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {-2.5e-12, "-2.5E-12", "-2,5E-12"},
        {6.02214076e23, "6.02214076E23", "6,02214076E23"},
        {291.26, "291.26", "291,26"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S8(InfoFloatText(c.value, QLatin1Char('.'))), c.point) << c.value;
        EXPECT_EQ(S8(InfoFloatText(c.value, QLatin1Char(','))), c.comma) << c.value;
    }
}

TEST(ListText, ItemsWithBlanksQuotesOrSeparatorsAreQuoted)
{
    struct Case {
        QStringList items;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ";"},
        {{"a", "", "b"}, "a;;b"},
        {{"NAME=Atrazine"}, "NAME=Atrazine"},
        {{"NAME=Atra;zine"}, "\"NAME=Atra;zine\""},
        {{"NAME=say \"hi\""}, "\"NAME=say \"\"hi\"\"\""},
        {{"NAME=\"quoted\""}, "\"NAME=\"\"quoted\"\"\""},
        {{"NAME=two words", "CODE=X"}, "\"NAME=two words\";CODE=X"},
        {{"tab\there"}, "\"tab\there\""},
        {{"MODEL=VELDA/SHELL=GANDA", "1"}, "MODEL=VELDA/SHELL=GANDA;1"},
        // Letters beyond ASCII are ordinary characters.
        {{QString::fromUtf8("NAME=Fl\u00FCor\u00E9")}, "NAME=Fl\u00FCor\u00E9"},
    };
    for (const Case& c : cases) {
        const QString text = ListTextJoin(c.items);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << S8(c.items.join('|'));
        // Every case must also read back to the same items, so the writer and the reader are
        // checked against each other.
        EXPECT_EQ(ListTextSplit(text), c.items) << c.text;
    }
    // Inside checksums the separator is ",": a comma quotes, a semicolon does not.
    EXPECT_EQ(ListTextJoin({"1,5E-7", "a;b", ""}, QLatin1Char(',')), "\"1,5E-7\",a;b,");
    EXPECT_EQ(ListTextSplit("\"1,5E-7\",a;b,", QLatin1Char(',')), (QStringList{"1,5E-7", "a;b", ""}));
}

TEST(ListText, ReaderEndsBareItemsAtBlanksAndSkipsLeadingOnes)
{
    struct Case {
        const char* text;
        QStringList items;
    };
    const Case cases[] = {
        {"  a;b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"a;", {"a", ""}},
        {"a; ", {"a"}},
        {"a ; b", {"a", "b"}},
        {"\"a;b\"c", {"a;b", "c"}},
        {"\"unterminated", {"unterminated"}},
        {"\" lead\";x", {" lead", "x"}},
        {" MODEL=VELDA/SHELL=GANDA ; 1 ", {"MODEL=VELDA/SHELL=GANDA", "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListTextSplit(QString::fromUtf8(c.text)), c.items) << c.text;
}

TEST(Checksum, UninvertedZipCrcInHexadecimalWithoutLeadingZeros)
{
    EXPECT_EQ(CalcCRC32FromString("abc"), "$CADBBE3D");
    EXPECT_EQ(CalcCRC32FromString("No"), "$DD1F342");   // seven digits
    EXPECT_EQ(CalcCRC32FromString("\"\""), "$CCF4EAC4"); // one empty counted value
    // The standard CRC-32 of "123456789" is CBF43926; the plug-in keeps its complement.
    EXPECT_EQ(CRC32Register("123456789"), ~0xCBF43926u);
    // Texts are hashed as their UTF-8 bytes.
    EXPECT_EQ(CRC32Register(QString::fromUtf8("\u00B0C").toUtf8()), CRC32Register("\xC2\xB0" "C"));
    try {
        // An empty text throws EAssertion instead of returning a checksum; the exact message is
        // checked as well.
        CalcCRC32FromString(QString());
        FAIL() << "an empty text has no checksum";
    } catch (const EAssertion& error) {
        EXPECT_EQ(error.Message(), "CalcCRC32FromString : cannot calculate CRC32 from empty string");
    }
}

TEST(OptionCodeLists, NullEntryFirstThenTheCodes)
{
    const TOptCofFreCode sorption;
    ASSERT_EQ(sorption.Count(), 4);
    EXPECT_EQ(sorption.ItemCaption(0), "<no value given>");
    EXPECT_EQ(sorption.ItemCode(0), QString::number(std::numeric_limits<qint32>::min()));
    EXPECT_EQ(sorption.ItemCaptionByItemCode("3"), "Kom, pH-independent");
    EXPECT_TRUE(sorption.IsKfUserDefined(1));
    EXPECT_TRUE(sorption.IsKomPhIndependent(3));
    EXPECT_FALSE(sorption.IsKomPhDependent(3));

    const TOptDspCrp canopy;
    EXPECT_EQ(canopy.ItemCaptionByItemCode("2"), "Specified");
    EXPECT_TRUE(canopy.IsCalculated(canopy.ItemIndexByItemCode("3")));
    const TOptCntLiqTraMea moisture;
    EXPECT_EQ(moisture.Count(), 3);
    EXPECT_EQ(moisture.ItemCaptionByItemCode("2"), "Relative to field capacity");

    try {
        // Looking up an unknown code throws; it does not return an index.
        sorption.ItemIndexByItemCode("4");
        FAIL() << "code 4 is not a sorption option";
    } catch (const EAssertion& error) {
        EXPECT_EQ(error.Message(), "TOptCofFreCode.ItemIndexByItemCode : Cannot locate itemcode \"4\"");
    }
    // Index 4 is one past the last entry of the four-entry sorption list.
    EXPECT_THROW(sorption.ItemCaption(4), EAssertion);
}
