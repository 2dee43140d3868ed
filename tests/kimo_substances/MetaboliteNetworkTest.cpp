// The metabolite network: the checks on a link, loops refused, deletes.
#include "SubstancesFixture.h"

// Each test starts with three stored substances, A, B and C, whose GUIDs are kept in a, b and c;
// the tests build their networks with Link from the base fixture.
class MetaboliteNetworkTest : public SubstancesTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because NewSubstance needs it to be ready.
        SubstancesTest::SetUp();
        a = NewSubstance("A");
        b = NewSubstance("B");
        c = NewSubstance("C");
    }

    // A new, unsaved link of `parent` in a list of that parent's links.
    TdciMetabolites& NewLink(TdcMetabolites& links, const QString& parent, qint32 compartment)
    {
        // The filter and the defaults are set before Open and Insert so that the new item takes
        // them; NewLinkTakesTheListsDefaults checks this.
        links.SetParentFilter(parent);
        links.SetDefaultParentGUID(parent);
        links.SetDefaultCompartmentID(compartment);
        links.Open();
        links.Insert();
        // The reference is valid only while `links` lives and the item has not been dropped from
        // it.
        return *links.Item();
    }

    QString a, b, c;
};

TEST_F(MetaboliteNetworkTest, NewLinkTakesTheListsDefaults)
{
    TdcMetabolites links;
    TdciMetabolites& link = NewLink(links, a, KIMO_COMPARTMENT_WATER_ID);
    EXPECT_EQ(link.ItemState(), isInserted);
    EXPECT_EQ(link.get<M::ParentGuid>(), a);
    EXPECT_EQ(link.get<M::CompartmentId>(), KIMO_COMPARTMENT_WATER_ID);
    // The metabolite GUID and the fraction start empty, so a link saved without them fails the
    // checks in the next test.
    EXPECT_EQ(link.get<M::MetaboliteGuid>(), "");
    EXPECT_TRUE(IsNullFloat(link.get<M::FraPrtDau>()));
    EXPECT_EQ(link.get<M::MetaboliteId>(), 0); // the first ID of the table

    // A list with no parent filter and no defaults gives an empty parent and a null compartment.
    TdcMetabolites bare;
    bare.Open();
    bare.Insert();
    EXPECT_EQ(bare.Item()->get<M::ParentGuid>(), "");
    EXPECT_TRUE(IsNullInteger(bare.Item()->get<M::CompartmentId>()));
    // The ID count goes on across lists even though the first link was never saved: 0 went to it,
    // so this item gets 1.
    EXPECT_EQ(bare.Item()->get<M::MetaboliteId>(), 1);
    bare.DropItem(0);
}

TEST_F(MetaboliteNetworkTest, LinkChecksAndLoopRefusals)
{
    // The network is A -> B in soil and B -> C in water.
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(b, c, KIMO_COMPARTMENT_WATER_ID);
    struct Case {
        const char* what;
        QString parent;
        QString metabolite;
        qint32 compartment;
        double fraction;
        const char* message; // nullptr: saved
    };
    const char* loop = "Saving this transformation cannot take place because a circular error would be introduced.";
    const char* twice = "The metabolite cannot be saved to the database because\ranother metabolite with this code is "
                        "already in the database.";
    // Blanks count as no metabolite. Loops are found across compartments: C -> A in compartment 3
    // closes A -> B -> C even though those links lie in soil and water. The duplicate check
    // includes the compartment, so A -> B saves in compartment 2. Save does not bound the fraction
    // above, so 1.5 is stored.
    const Case cases[] = {
        {"no metabolite", a, "  ", 1, 0.5, "No metabolite choosen"},
        {"no fraction", a, c, 1, DacNullFloat(), "Fraction transformed cannot be empty"},
        {"zero fraction", a, c, 1, 0.0, "Fraction transformed must be larger than zero"},
        {"negative fraction", a, c, 1, -0.1, "Fraction transformed must be larger than zero"},
        {"formed from itself", a, a, 1, 0.5, loop},
        {"direct loop", b, a, 1, 0.5, loop},
        {"loop in another compartment", c, a, 3, 0.5, loop},
        {"same link twice", a, b, 1, 0.5, twice},
        {"same pair in another compartment", a, b, 2, 0.5, nullptr},
        {"a fraction above one is the editor's worry", a, c, 3, 1.5, nullptr},
    };
    for (const Case& t : cases) {
        TdcMetabolites links;
        TdciMetabolites& link = NewLink(links, t.parent, t.compartment);
        link.set<M::MetaboliteGuid>(t.metabolite);
        link.set<M::FraPrtDau>(t.fraction);
        // Where a message is given, Save must throw EDACStateValueError with exactly that text.
        if (t.message)
            EXPECT_EQ(MessageOf<EDACStateValueError>([&] { link.Save(); }), t.message) << t.what;
        else
            EXPECT_TRUE(link.Save()) << t.what;
        // A refused link stays inserted and is dropped from its list; a saved one has left that
        // state.
        if (link.ItemState() == isInserted)
            links.DropItem(links.GetObjectListIndex());
    }
    // Two links come from the setup and two from the cases that save.
    EXPECT_EQ(Count("METABOLITES"), 4);
}

TEST_F(MetaboliteNetworkTest, ChangingAStoredLinkIsCheckedToo)
{
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(b, c, KIMO_COMPARTMENT_SOIL_ID);
    TdcMetabolites links;
    // Only B -> C has B as its parent.
    links.SetParentFilter(b);
    links.Open();
    ASSERT_EQ(links.Count(), 1);
    TdciMetabolites& link = *links.Item();
    // Pointing B at A would close A -> B -> A. CanSave reports the refusal without throwing.
    link.set<M::MetaboliteGuid>(a);
    EXPECT_FALSE(link.CanSave());
    link.set<M::MetaboliteGuid>(c);
    // The stored link still reports isBrowse after its fields are set.
    EXPECT_EQ(link.ItemState(), isBrowse);
    link.set<M::FraPrtDau>(0.9);
    EXPECT_TRUE(link.Save());
}

TEST_F(MetaboliteNetworkTest, LoopsStoredByOtherMeansEndTheWalk)
{
    // A -> B -> C -> B, written past the checks.
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(b, c, KIMO_COMPARTMENT_SOIL_ID);
    // The raw insert skips the checks and stores the loop C -> B.
    Db().ExecSQL("INSERT INTO METABOLITES VALUES (99, " + QuotedSQL(c) + ", " + QuotedSQL(b) + ", 1, 0.5)");
    const QString d = NewSubstance("D");
    // The walk from A visits B, C and B again. It must still end, and since it never reaches D the
    // answer is true; from A it does reach C, hence false below.
    EXPECT_TRUE(substances.NoTransformationCycle(d, a));
    EXPECT_FALSE(substances.NoTransformationCycle(c, a));
    // A parent of blanks counts as empty.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { substances.NoTransformationCycle(" ", a); }),
              "TdcSubstances.NoTransformationCycle : Empty parent GUID");
}

TEST_F(MetaboliteNetworkTest, DeletingASubstanceTakesEveryLinkItIsPartOf)
{
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(b, c, KIMO_COMPARTMENT_WATER_ID);
    Link(a, c, KIMO_COMPARTMENT_SEDIMENT_ID);
    substances.Open();
    // Deleting B removes A -> B and B -> C and leaves only A -> C.
    ASSERT_TRUE(substances.LocateByItemID(b, false));
    substances.Delete();
    EXPECT_EQ(TdcMetabolites::MetaboliteGUIDs(Db(), a), QStringList{c});
    EXPECT_EQ(Count("METABOLITES"), 1);
    EXPECT_EQ(Count("SUBSTANCES"), 2);
}

TEST_F(MetaboliteNetworkTest, LinksOfALockedSubstanceAreLocked)
{
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Db().ExecSQL("UPDATE SUBSTANCES SET LOCKED='YES' WHERE SUBSTANCEGUID=" + QuotedSQL(a));
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(a, false));
    TdcMetabolites& links = substances.Item()->GetMetabolites();
    links.Open();
    ASSERT_EQ(links.Count(), 1);
    // The links of a locked substance refuse an insert, an edit and a delete.
    EXPECT_TRUE(links.Locked());
    EXPECT_FALSE(links.CanInsert());
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { links.Item()->set<M::FraPrtDau>(0.1); }),
              "This list of items is locked for editing");
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { links.Delete(); }), "This list of items is locked for deleting");

    // An unlocked substance in a locked list: the links are locked as well.
    ASSERT_TRUE(substances.LocateByItemID(b, false));
    // Locking the list of substances locks B's links even though B itself is not locked; unlocking
    // the list frees them again.
    substances.SetLocked(true);
    EXPECT_TRUE(substances.Item()->GetMetabolites().Locked());
    substances.SetLocked(false);
    EXPECT_FALSE(substances.Item()->GetMetabolites().Locked());
}

TEST_F(MetaboliteNetworkTest, MetaboliteListsKeepTheirFiltersForEveryOpen)
{
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(a, c, KIMO_COMPARTMENT_WATER_ID);
    Link(b, c, KIMO_COMPARTMENT_WATER_ID);
    TdcMetabolites water;
    water.SetParentFilter(a);
    water.SetCompartmentFilter(KIMO_COMPARTMENT_WATER_ID);
    // The second Open must apply both filters again and find the same single row.
    for (int round = 0; round < 2; ++round) {
        water.Open();
        ASSERT_EQ(water.Count(), 1) << round;
        EXPECT_EQ(water.Item()->get<M::MetaboliteGuid>(), c);
    }
    // Without a compartment, every metabolite of A is returned: B (soil) and C (water).
    EXPECT_EQ(TdcMetabolites::MetaboliteGUIDs(Db(), a), (QStringList{b, c}));
    EXPECT_EQ(TdcMetabolites::MetaboliteGUIDs(Db(), a, KIMO_COMPARTMENT_SOIL_ID), QStringList{b});
    // A GUID that could change the statement is only ever a value.
    EXPECT_EQ(TdcMetabolites::MetaboliteGUIDs(Db(), "x' OR '1'='1"), QStringList{});
}
