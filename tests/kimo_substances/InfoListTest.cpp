// Info lists, completeness and checksums as the hosts read them, on a host model
// version of the tests' own (see MiniModelTest).
#include "SubstancesFixture.h"

#include "ListText.h"
#include "TSubstanceInfo.h"

namespace {

// The decimal separator each TSubstanceInfo formats floats with; the same values give different
// text and checksums under each.
const QChar kPoint = QLatin1Char('.');
const QChar kComma = QLatin1Char(',');

} // namespace

class InfoListTest : public MiniModelTest {
protected:
    void Select(const char* models)
    {
        // Clearing first makes Select replace the selection, where SetModelVersions alone adds to
        // it.
        TAttributeInfo::GetSingleton().ClearSelection();
        ASSERT_TRUE(TAttributeInfo::GetSingleton().SetModelVersions(models));
    }
    // The value of NAME in an info list ("<absent>" when there is no such item).
    static QString ItemValue(const QStringList& list, const QString& name)
    {
        // The name is the text before the first '='; section(…, 1) keeps everything after it, so a
        // value containing '=' survives whole.
        for (const QString& item : list)
            if (item.section(QLatin1Char('='), 0, 0) == name)
                return item.section(QLatin1Char('='), 1);
        // "<absent>" tells a missing item apart from an item whose value is empty.
        return QStringLiteral("<absent>");
    }
};

TEST_F(InfoListTest, RequiredOnlyListOfACompleteSubstanceForBothSeparators)
{
    Select("MODEL=MINI/SHELL=TEST;1");
    const QDateTime stamp(QDate(2011, 3, 1), QTime(14, 5, 9));
    const QString guid = NewMiniSubstance("MINI", [&](TdciSubstances& s) {
        s.set<S::Name>("Atra;zine \"X\"");
        s.set<S::CreationDate>(stamp);
        s.set<S::LastModified>(stamp.addDays(1));
        s.set<S::SubSource>(7); // not required: never listed
    });
    // The six fixed items come first in this order; dates are written day/month/year, so 1 March
    // 2011 reads 01/03/2011.
    const QStringList head{"SUBSTANCEGUID=" + guid, "SUBSTANCECODE=MINI", "NAME=Atra;zine \"X\"", "LOCKED=No",
                           "CREATIONDATE=01/03/2011", "LASTMODIFIED=02/03/2011"};
    // With required only set, the list holds just the six counted values and then the three
    // derived items; 20 is written "20." with its separator, and 1.5E-7 in exponent form.
    const QStringList point = head + QStringList{"MolMass=20.", "PreVapRef=1.5E-7", "KomEql=0.5", "OptCofFreCode=3",
                                                 "OptCntLiqTraRef=Yes", "NumDayLagTraBip=0", "INCOMPLETE=No",
                                                 "INCOMPLETE_METABS=No", "CHECKSUM=$F7E972E4"};
    // Under the comma separator the floats change and so does the checksum, which is taken over
    // the formatted text.
    const QStringList comma = head + QStringList{"MolMass=20,", "PreVapRef=1,5E-7", "KomEql=0,5", "OptCofFreCode=3",
                                                 "OptCntLiqTraRef=Yes", "NumDayLagTraBip=0", "INCOMPLETE=No",
                                                 "INCOMPLETE_METABS=No", "CHECKSUM=$C202BFB6"};
    EXPECT_EQ(TSubstanceInfo(kPoint).GetSubstanceInfoListByGUID(guid, true), point);
    EXPECT_EQ(TSubstanceInfo(kComma).GetSubstanceInfoListByGUID(guid, true), comma);

    // Crossing to the host, the name item is quoted; every other item goes bare.
    const QString text = ListTextJoin(point);
    // The name item is quoted because it holds a semicolon and quotes, and its inner quotes are
    // doubled; the items before and after it go bare.
    EXPECT_TRUE(text.startsWith("SUBSTANCEGUID=" + guid + ";SUBSTANCECODE=MINI;\"NAME=Atra;zine \"\"X\"\"\";"
                                "LOCKED=No;CREATIONDATE=01/03/2011;"))
        << text;
    // Splitting the joined text gives back the exact list, name item included.
    EXPECT_EQ(ListTextSplit(text), point);
}

TEST_F(InfoListTest, ChecksumsOfTheCountedValues)
{
    struct Case {
        const char* what;
        const char* models;
        std::function<void(TdciSubstances&)> change;
        const char* pointText;
        const char* pointSum;
        const char* commaSum;
    };
    // pointText is the text the checksum is taken over: the counted values joined by commas. A
    // null float or option leaves an empty slot, option 1 drops KomEql and shortens the text, a
    // lone empty value is written as two quotes and gives the same sum under both separators, and
    // nothing selected gives no text and an empty checksum.
    const Case cases[] = {
        {"all six", "MODEL=MINI/SHELL=TEST;1", {}, "20.,1.5E-7,0.5,3,Yes,0", "$F7E972E4", "$C202BFB6"},
        {"a null float", "MODEL=MINI/SHELL=TEST;1", [](TdciSubstances& s) { s.set<S::PreVapRef>(DacNullFloat()); },
         "20.,,0.5,3,Yes,0", "$B19BEB2D", "$4DC28BE0"},
        {"an option that drops KomEql", "MODEL=MINI/SHELL=TEST;1",
         [](TdciSubstances& s) { s.set<S::OptCofFreCode>(1); }, "20.,1.5E-7,1,Yes,0", "$298A0645", "$6D4CAED8"},
        {"a null option", "MODEL=MINI/SHELL=TEST;1",
         [](TdciSubstances& s) { s.set<S::OptCofFreCode>(DAC_NULL_INTEGER); }, "20.,1.5E-7,,Yes,0", "$56C126BC",
         "$9444C8D0"},
        {"one float", "MODEL=ONE/SHELL=TEST;1", {}, "1.5E-7", "$D6D9A369", "$EF0D858C"},
        {"one empty value", "MODEL=ONE/SHELL=TEST;1", [](TdciSubstances& s) { s.set<S::PreVapRef>(DacNullFloat()); },
         "\"\"", "$CCF4EAC4", "$CCF4EAC4"},
        {"nothing selected", nullptr, {}, nullptr, nullptr, nullptr},
    };
    // The counter gives each case's substance a distinct code.
    int n = 0;
    for (const Case& c : cases) {
        if (c.models)
            Select(c.models);
        else
            TAttributeInfo::GetSingleton().ClearSelection();
        const QString guid = NewMiniSubstance(QStringLiteral("S%1").arg(++n), c.change);
        const auto list = Open(guid);
        const TdciSubstances& item = *list->Item();
        // A null QString stands for "no text" when no model version is selected.
        EXPECT_EQ(TSubstanceInfo(kPoint).ChecksumText(item), c.pointText ? QString::fromUtf8(c.pointText) : QString())
            << c.what;
        EXPECT_EQ(TSubstanceInfo(kPoint).GetSubstanceChecksumByGUID(guid), c.pointSum ? c.pointSum : "") << c.what;
        EXPECT_EQ(TSubstanceInfo(kComma).GetSubstanceChecksumByGUID(guid), c.commaSum ? c.commaSum : "") << c.what;
    }
}

TEST_F(InfoListTest, OnlyCountedValuesMoveTheChecksum)
{
    Select("MODEL=MINI/SHELL=TEST;1");
    const TSubstanceInfo info(kPoint);
    // The checksum counts only required values that the options make relevant, so every default
    // mini substance starts from the same sum.
    const QString base = "$F7E972E4"; // of every substance NewMiniSubstance makes
    struct Case {
        const char* what;
        std::function<void(TdciSubstances&)> change;
        bool moves;
    };
    const Case cases[] = {
        {"name", [](TdciSubstances& s) { s.set<S::Name>("other"); }, false},
        {"code", [](TdciSubstances& s) { s.set<S::SubstanceCode>("OTHER"); }, false},
        {"lock", [](TdciSubstances& s) { s.set<S::Locked>(true); }, false},
        {"dates", [](TdciSubstances& s) { s.set<S::CreationDate>(QDateTime(QDate(1999, 1, 1), QTime(0, 0))); }, false},
        {"an attribute not required", [](TdciSubstances& s) { s.set<S::SlbWatRef>(33); }, false},
        {"a required attribute not relevant", [](TdciSubstances& s) { s.set<S::KsorEql>(4); }, false},
        {"a counted float", [](TdciSubstances& s) { s.set<S::MolMass>(20.5); }, true},
        {"a counted Boolean", [](TdciSubstances& s) { s.set<S::OptCntLiqTraRef>(false); }, true},
        {"a counted integer", [](TdciSubstances& s) { s.set<S::NumDayLagTraBip>(3); }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString guid = NewMiniSubstance(QStringLiteral("B%1").arg(++n));
        ASSERT_EQ(info.GetSubstanceChecksumByGUID(guid), base);
        auto list = Open(guid);
        TdciSubstances& item = *list->Item();
        c.change(item);
        // Saving first is needed because the GUID lookup reads the stored row.
        item.Save();
        EXPECT_EQ(info.GetSubstanceChecksumByGUID(guid) != base, c.moves) << c.what;
        // The checksum of the object in hand agrees with the stored one.
        EXPECT_EQ(info.Checksum(item), info.GetSubstanceChecksumByGUID(guid)) << c.what;
    }
    // Other model versions count other values.
    const QString guid = NewMiniSubstance("ONE");
    Select("MODEL=ONE/SHELL=TEST;1");
    // The same substance under ONE gives the sum of the "one float" case above: only PreVapRef is
    // counted, and the substance code does not enter the sum.
    EXPECT_EQ(info.GetSubstanceChecksumByGUID(guid), "$D6D9A369");
}

TEST_F(InfoListTest, CompletenessOfRequiredRelevantValues)
{
    Select("MODEL=MINI/SHELL=TEST;1");
    struct Case {
        const char* what;
        std::function<void(TdciSubstances&)> change;
        bool complete;
    };
    const Case cases[] = {
        {"everything given", {}, true},
        {"a required float missing", [](TdciSubstances& s) { s.set<S::MolMass>(DacNullFloat()); }, false},
        {"the chosen option's value missing", [](TdciSubstances& s) { s.set<S::KomEql>(DacNullFloat()); }, false},
        {"an excluded option whose own attributes are not required", [](TdciSubstances& s) {
             // With option 1 KomEql is no longer relevant, so its absence does not make the
             // substance incomplete.
             s.set<S::OptCofFreCode>(1);
             s.set<S::KomEql>(DacNullFloat());
         },
         true},
        {"a required option missing", [](TdciSubstances& s) { s.set<S::OptCofFreCode>(DAC_NULL_INTEGER); }, false},
        {"an attribute not required missing", [](TdciSubstances& s) { s.set<S::TemRefVap>(DacNullFloat()); }, true},
        {"a required integer missing", [](TdciSubstances& s) { s.set<S::NumDayLagTraBip>(DAC_NULL_INTEGER); },
         false},
    };
    const TSubstanceInfo info(kPoint);
    int n = 0;
    for (const Case& c : cases) {
        const QString guid = NewMiniSubstance(QStringLiteral("S%1").arg(++n), c.change);
        // SubstanceComplete and the INCOMPLETE item must agree, the item reading "No" for a
        // complete substance.
        EXPECT_EQ(info.SubstanceComplete(guid), c.complete) << c.what;
        EXPECT_EQ(ItemValue(info.GetSubstanceInfoListByGUID(guid, true), "INCOMPLETE"), c.complete ? "No" : "Yes")
            << c.what;
    }
}

TEST_F(InfoListTest, AnIncompleteMetaboliteAtAnyDepthMarksTheParent)
{
    Select("MODEL=MINI/SHELL=TEST;1");
    const QString a = NewMiniSubstance("A");
    const QString b = NewMiniSubstance("B");
    const QString c = NewMiniSubstance("C", [](TdciSubstances& s) { s.set<S::MolMass>(DacNullFloat()); });
    const QString d = NewMiniSubstance("D");
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(a, d, KIMO_COMPARTMENT_WATER_ID);
    // The network is A to B to C and A to D, with only C lacking a value.
    Link(b, c, KIMO_COMPARTMENT_SEDIMENT_ID);
    const TSubstanceInfo info(kPoint);
    struct Case {
        QString guid;
        const char* incomplete;
        const char* incompleteMetabolites;
    };
    // The missing value two levels down marks both A and B; C itself has no metabolites, so its
    // own INCOMPLETE_METABS is No.
    for (const Case& t : {Case{a, "No", "Yes"}, Case{b, "No", "Yes"}, Case{c, "Yes", "No"}, Case{d, "No", "No"}}) {
        const QStringList list = info.GetSubstanceInfoListByGUID(t.guid, true);
        EXPECT_EQ(ItemValue(list, "INCOMPLETE"), t.incomplete) << t.guid;
        EXPECT_EQ(ItemValue(list, "INCOMPLETE_METABS"), t.incompleteMetabolites) << t.guid;
    }
    EXPECT_FALSE(info.MetabolitesComplete(a));
    EXPECT_TRUE(info.MetabolitesComplete(d));

    // Metabolites count under the host's selection like any substance.
    Select("MODEL=ONE/SHELL=TEST;1");
    // Under ONE only PreVapRef counts, so C's missing MolMass no longer makes A's metabolites
    // incomplete.
    EXPECT_TRUE(info.MetabolitesComplete(a));
}

TEST_F(InfoListTest, MetaboliteListAddsTheFractionOfItsOneLink)
{
    Select("MODEL=ONE/SHELL=TEST;1");
    const QString a = NewMiniSubstance("A");
    const QString b = NewMiniSubstance("B");
    // Two links join A to B in different compartments, each with its own fraction.
    Link(a, b, KIMO_COMPARTMENT_WATER_ID, 0.25);
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID, 1);

    const QStringList ofB = TSubstanceInfo(kComma).GetSubstanceInfoListByGUID(b, true);
    // The metabolite list is B's own list with the fraction of the link in the asked compartment
    // appended, formatted with the list's separator.
    EXPECT_EQ(TSubstanceInfo(kComma).GetMetaboliteInfoListByGUID(a, b, KIMO_COMPARTMENT_WATER_ID, true),
              ofB + QStringList{"FRAPRTDAU=0,25"});
    EXPECT_EQ(TSubstanceInfo(kPoint).GetMetaboliteInfoListByGUID(a, b, KIMO_COMPARTMENT_SOIL_ID, false).last(),
              "FRAPRTDAU=1.");
    // No link in sediment, the reversed direction, and a GUID holding quotes all match nothing and
    // give an empty list rather than an error.
    EXPECT_EQ(TSubstanceInfo(kPoint).GetMetaboliteInfoListByGUID(a, b, KIMO_COMPARTMENT_SEDIMENT_ID, true),
              QStringList{});
    EXPECT_EQ(TSubstanceInfo(kPoint).GetMetaboliteInfoListByGUID(b, a, KIMO_COMPARTMENT_WATER_ID, true),
              QStringList{});
    EXPECT_EQ(TSubstanceInfo(kPoint).GetMetaboliteInfoListByGUID("x' OR '1'='1", b, KIMO_COMPARTMENT_WATER_ID, true),
              QStringList{});

    const TSubstanceInfo info(kPoint);
    struct Case {
        QString parent;
        QString metabolite;
        qint32 compartment;
        const char* message;
    };
    // Compartments outside 1..3 and GUIDs that are empty after trimming raise assertions naming
    // the check.
    for (const Case& t :
         {Case{a, b, 4, "TKIMOServer.GetMetaboliteInfoListByGUID : Compartment 4 must lie in 1..3"},
          Case{a, b, 0, "TKIMOServer.GetMetaboliteInfoListByGUID : Compartment 0 must lie in 1..3"},
          Case{" ", b, 1, "TKIMOServer.GetMetaboliteInfoListByGUID : GUID cannot be empty"},
          Case{a, "", 1, "TKIMOServer.GetMetaboliteInfoListByGUID : GUID cannot be empty"}})
        EXPECT_EQ(MessageOf<EAssertionFailed>(
                      [&] { info.GetMetaboliteInfoListByGUID(t.parent, t.metabolite, t.compartment, true); }),
                  t.message);
}

TEST_F(InfoListTest, WithoutSelectionNothingCountsAndUnknownGUIDsGiveNothing)
{
    const QString guid = NewSubstance("NEW1", [](TdciSubstances& s) {
        s.set<S::OptCntLiqTraMea>(DAC_NULL_INTEGER);
        s.set<S::CreationDate>(QDateTime(QDate(2012, 1, 9), QTime(23, 59, 59)));
    });
    const TSubstanceInfo info(kPoint);
    const QStringList list = info.GetSubstanceInfoListByGUID(guid, true);
    // With nothing selected no attribute is listed: 6 fixed items plus the three derived ones,
    // with an empty checksum.
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.mid(6), (QStringList{"INCOMPLETE=No", "INCOMPLETE_METABS=No", "CHECKSUM="}));

    // The full list names all attributes in column order, spelled as the columns.
    const QStringList full = info.GetSubstanceInfoListByGUID(guid, false);
    // The full list holds every column, 6 fixed and 76 attributes, then the three derived items.
    ASSERT_EQ(full.size(), 6 + 76 + 3);
    for (int col = 0; col < S::ColCount; ++col)
        EXPECT_TRUE(full[col].startsWith(TdciSubstances::ColumnName(col) + "=")) << full[col];
    // Index 6 is the first attribute column, MolMass; a null float gives an empty value.
    EXPECT_EQ(full[6], "MolMass=");                 // a null float
    EXPECT_EQ(ItemValue(full, "OptCntLiqTraMea"), ""); // a null integer
    EXPECT_EQ(ItemValue(full, "OptTraBip"), "No");
    // Defaults are formatted as 20 to "20.", 0.0001 kept in fixed form and 4.3E-5 in exponent
    // form.
    EXPECT_EQ(ItemValue(full, "TemRefVap"), "20.");
    EXPECT_EQ(ItemValue(full, "FacWasCrp"), "0.0001");
    EXPECT_EQ(ItemValue(full, "CofDifWatRef"), "4.3E-5");
    EXPECT_EQ(ItemValue(full, "CREATIONDATE"), "09/01/2012");
    // A second constructor argument replaces the default day/month/year date format.
    EXPECT_EQ(ItemValue(TSubstanceInfo(kPoint, "yyyy-MM-dd").GetSubstanceInfoListByGUID(guid, false), "CREATIONDATE"),
              "2012-01-09");
    // Nothing required means nothing missing, so the substance counts as complete.
    EXPECT_TRUE(info.SubstanceComplete(guid));

    const QString unknown = "{00000000-0000-0000-0000-000000000000}";
    EXPECT_EQ(info.GetSubstanceInfoListByGUID(unknown, true), QStringList{});
    EXPECT_EQ(info.GetSubstanceChecksumByGUID(unknown), "");
    // An unknown GUID gives empty results and complete metabolites, but SubstanceComplete fails to
    // locate it and throws.
    EXPECT_TRUE(info.MetabolitesComplete(unknown));
    EXPECT_EQ(MessageOf<DacError>([&] { info.SubstanceComplete(unknown); }),
              "TdcSubstances.LocateByItemID : Could not locate ItemID=\"" + unknown + "\"");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { info.GetSubstanceInfoListByGUID("  ", true); }),
              "TKIMOServer.GetSubstanceInfoListByGUID : GUID cannot be empty");
}

TEST_F(InfoListTest, RelevanceFollowsTheOptions)
{
    substances.Insert();
    // The cases are applied in turn to the same unsaved item, so options set by earlier cases stay
    // in force for later ones.
    TdciSubstances& item = *substances.Item();
    struct Case {
        std::function<void(TdciSubstances&)> set;
        QStringList relevant;
        QStringList irrelevant;
    };
    // Names not spelled exactly as an option-dependent attribute, such as ktraBip or the
    // lower-case dt50trabip, count as relevant, while DT50TraBip is irrelevant once OptTraBip is
    // false.
    const Case cases[] = {
        {[](TdciSubstances& s) { s.set<S::OptCofFreCode>(1); }, {"KsorEql"}, {"KomEql", "PKA", "PhCorrection"}},
        {[](TdciSubstances& s) { s.set<S::OptCofFreCode>(2); },
         {"KomEqlAcid", "KomEqlBase", "PhCorrection", "PKA"},
         {"KsorEql", "KomEql"}},
        {[](TdciSubstances& s) { s.set<S::OptCofFreCode>(DAC_NULL_INTEGER); }, {}, {"KsorEql", "KomEql", "PKA"}},
        {[](TdciSubstances& s) { s.set<S::OptDspCrp>(2); },
         {"DT50PenCrp", "DT50TraCrp", "DT50VolCrp"},
         {"DT50DspCrp"}},
        {[](TdciSubstances& s) { s.set<S::OptDspCrp>(3); }, {"DT50PenCrp", "DT50TraCrp"}, {"DT50VolCrp", "DT50DspCrp"}},
        {[](TdciSubstances& s) { s.set<S::OptCntLiqTraRef>(false); }, {"CntLiqTraRef"}, {}},
        {[](TdciSubstances& s) { s.set<S::OptTraBip>(true); }, {"DT50TraBip"}, {}},
        {[](TdciSubstances& s) { s.set<S::OptTraBip>(false); }, {"MolMass", "ktraBip", "dt50trabip"}, {"DT50TraBip"}},
    };
    for (const Case& c : cases) {
        c.set(item);
        for (const QString& name : c.relevant)
            EXPECT_TRUE(item.IsRelevant(name)) << name;
        for (const QString& name : c.irrelevant)
            EXPECT_FALSE(item.IsRelevant(name)) << name;
    }
    // The inserted, never-saved item is dropped from the list before the test ends.
    substances.DropItem(substances.GetObjectListIndex());
}
