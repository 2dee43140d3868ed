// The attribute registry: selecting the host's model versions and what the
// selection requires and excludes.
#include "SubstancesFixture.h"

#include "Errors.h"

using AttributeInfoTest = SubstancesTest;

TEST_F(AttributeInfoTest, ModelVersionsAreSelectedIgnoringCaseAndBlanks)
{
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    // The test relies on the shared singleton starting with nothing selected.
    EXPECT_FALSE(info.AnySelected());
    // Quotes, surrounding blanks and lower case in the code are all accepted; the code is stored
    // upper-cased.
    EXPECT_TRUE(info.SetModelVersions(" \" model=velda/shell=ganda \";1"));
    EXPECT_EQ(info.SelectedModelVersionIDs(), QList<qint32>{1});
    EXPECT_EQ(info.SelectedModelCodes(), QStringList{"MODEL=VELDA/SHELL=GANDA"});
    EXPECT_TRUE(info.IsModelVersionSelected(1));
    EXPECT_FALSE(info.IsModelVersionSelected(2));

    // Pairs are added to the selection; the first unknown pair ends the list, the
    // pairs before it stay selected.
    EXPECT_FALSE(info.SetModelVersions("MODEL=ZOLVAR/SHELL=GANDA;1;MODEL=ZOLVAR/SHELL=GANDA;2;TEST;1"));
    // Selecting adds to what was already there, so id 1 from before is kept ahead of id 2.
    EXPECT_EQ(info.SelectedModelVersionIDs(), (QList<qint32>{1, 2}));
    EXPECT_EQ(info.GetModelCaptions(), "VELDA for Ganda, ZOLVAR for Ganda");

    // Selecting again repeats the caption, as hosts have always seen it.
    EXPECT_TRUE(info.SetModelVersions("MODEL=VELDA/SHELL=GANDA;1"));
    EXPECT_EQ(info.GetModelCaptions(), "VELDA for Ganda, ZOLVAR for Ganda, VELDA for Ganda");
    // Repeats are not filtered: selecting Velda again makes three entries.
    EXPECT_EQ(info.SelectedCount(), 3);

    info.ClearSelection();
    EXPECT_FALSE(info.AnySelected());
    // With nothing selected the captions are an empty string.
    EXPECT_EQ(info.GetModelCaptions(), "");
    // The Boolean chooses between throwing and returning false when the id is unknown, as the
    // refused cases below show.
    EXPECT_TRUE(info.SelectModelVersionByID(7, true));
    // The caption is returned as stored, with its two spaces.
    EXPECT_EQ(info.GetModelCaptions(), "MURVA for ORBA  TAVIK");
}

TEST_F(AttributeInfoTest, MalformedSelectionsAreRefused)
{
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    struct Case {
        const char* text;
        const char* message;
    };
    // A count that is not a pair gives the item count in the message; a blank-only text counts as
    // empty; a version that is not an integer gives a conversion message.
    const Case cases[] = {
        {"TEST;1;X", "TAttributeInfo.SetModelVersions : Model versions must come in pairs of code and version (3 items)"},
        {"  ", "TAttributeInfo.SetModelVersions : Empty list of model versions"},
        {"TEST;one", "'one' is not a valid integer value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf<EKaldaError>([&] { info.SetModelVersions(c.text); }), c.message) << c.text;
    // None of the refused texts leave anything selected.
    EXPECT_FALSE(info.AnySelected());

    EXPECT_FALSE(info.SetModelVersion("TEST", 2, false));
    // The message shows the code trimmed and upper-cased.
    EXPECT_EQ(MessageOf<DacError>([&] { info.SetModelVersion(" test ", 2, true); }),
              "Error in TAttributeInfo.SetModelVersion : The model TEST with version 2 is not supported by this "
              "version of KIMO");
    EXPECT_FALSE(info.SelectModelVersionByID(42, false));
    EXPECT_EQ(MessageOf<DacError>([&] { info.SelectModelVersionByID(42, true); }),
              "TdcModelVersions.LocateByItemID : Could not locate ItemID=\"42\"");
    EXPECT_FALSE(info.AnySelected());
}

TEST_F(AttributeInfoTest, RequiredAndExcludedFollowTheSelection)
{
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    // Nothing selected: nothing required, nothing excluded.
    EXPECT_FALSE(info.IsRequired("MolMass"));
    EXPECT_FALSE(info.IsValueExcluded("OptCofFreCode", "1"));

    ASSERT_TRUE(info.SetModelVersions("MODEL=ZOLVAR/SHELL=GANDA;1"));
    // Names are matched after trimming and regardless of case.
    EXPECT_TRUE(info.IsRequired(" molmass "));
    EXPECT_TRUE(info.IsRequired("KomSed"));
    EXPECT_FALSE(info.IsRequired("KomEql"));
    EXPECT_FALSE(info.IsValueExcluded("OptCofFreCode", "1")); // ZOLVAR has no sorption option

    ASSERT_TRUE(info.SetModelVersions("MODEL=VELDA/SHELL=GANDA;1"));
    // The selection now holds Zolvar and Velda; KomEql is required through Velda.
    EXPECT_TRUE(info.IsRequired("KomEql"));
    struct Case {
        const char* value;
        bool excluded;
    };
    // Velda excludes "1;2": each single value 1 and 2 is excluded, but 3, an empty value and the
    // whole text "1;2" are not.
    for (const Case c : {Case{"1", true}, Case{"2", true}, Case{"3", false}, Case{"", false}, Case{"1;2", false}})
        EXPECT_EQ(info.IsValueExcluded("OptCofFreCode", c.value), c.excluded) << c.value;
    // OptDspCrp carries no exclusion row, so nothing of it is excluded.
    EXPECT_FALSE(info.IsValueExcluded("OptDspCrp", "1"));

    // An unknown attribute name raises an assertion; RequiredForText quotes the name in its
    // message while IsRequired does not.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { info.IsRequired("NoSuchThing"); }),
              "Attribute NoSuchThing not defined in Attributes table");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { info.RequiredForText("NoSuchThing"); }),
              "Attribute \"NoSuchThing\" not defined in Attributes table");
}

TEST_F(AttributeInfoTest, RequiredForTextGroupsCaptionsByModelCode)
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    struct Case {
        const char* attribute;
        const char* text;
    };
    // Captions of every version requiring the attribute, in ascending id order, each followed by
    // "and higher"; an attribute no version requires gives an empty string.
    const Case cases[] = {
        {"KomSed", "ZOLVAR for Ganda and higher, ORBA ZOLVAR and higher, ZOLVAR for VARNAK and higher"},
        {"ExpTemTra", "MURVA/TOLKA for ORBA TAVIK and higher, MURVA for ORBA  TAVIK and higher"},
        {"Q10FacTraSol", "MURVA for ORBA  TAVIK and higher"},
        {"SubSource", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.RequiredForText(c.attribute), c.text) << c.attribute;
}

TEST_F(AttributeInfoTest, AttributesByNameAndFixedInfoNames)
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    // The name lookup ignores case; Locked is a fixed column with no attribute row, hence -1.
    EXPECT_EQ(info.AttributeIDByName("OPTCOFFRECODE"), 26);
    EXPECT_EQ(info.AttributeIDByName("Locked"), -1);
    ASSERT_NE(info.AttributeByID(201), nullptr);
    EXPECT_EQ(info.AttributeByID(201)->get<AttributesTable::Name>(), "PfTra");
    // No attribute row has id 1, so the lookup gives nullptr.
    EXPECT_EQ(info.AttributeByID(1), nullptr);
    // A label is either the caption alone or the caption followed by the description in
    // parentheses.
    EXPECT_EQ(info.RangeCheckLabel(*info.AttributeByName("MolEntVap")), "Molar enthalpy of vaporisation");
    EXPECT_EQ(info.RangeCheckLabel(*info.AttributeByName("MolMass")), "Molar mass (Molar mass of the substance)");

    // Fixed info names are matched regardless of case and include the three derived items
    // INCOMPLETE, INCOMPLETE_METABS and CHECKSUM.
    for (const char* name : {"SUBSTANCEGUID", "SubstanceCode", "name", "LOCKED", "CREATIONDATE", "LASTMODIFIED",
                             "INCOMPLETE", "incomplete_metabs", "CHECKSUM"})
        EXPECT_TRUE(TAttributeInfo::IsFixedInfoName(name)) << name;
    // Attribute names, the metabolite fraction item, a shortened INCOMPLETE_METABS and the empty
    // string are not fixed names.
    for (const char* name : {"MolMass", "FRAPRTDAU", "INCOMPLETE_METAB", ""})
        EXPECT_FALSE(TAttributeInfo::IsFixedInfoName(name)) << name;
}
