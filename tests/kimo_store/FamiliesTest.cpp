/*
 * Tests the substance list families on a fresh copy of the database template. Each test opens
 * lists (the Tdc classes), changes rows through their items (the Tdci classes), and checks the
 * outcome three ways: through the lists, through direct SQL with the fixture's Rows, or through
 * the statements the database reports to the SQL monitor. SetUp installs the monitor after the
 * fixture connects, and TearDown removes it before the fixture disconnects, so sqlLog holds the
 * statements of one test in order. NewSubstance and Link each insert and save one row.
 */
#include "KimoStoreFixture.h"

#include <QRegularExpression>

#include <algorithm>

using S = SubstancesTable;
using M = MetabolitesTable;

class FamiliesTest : public KimoStoreTest {
protected:
    void SetUp() override
    {
        KimoStoreTest::SetUp();
        // The lambda captures this, so TearDown clears it again before the connection is taken
        // down.
        Db().SetSQLMonitor([this](const QString& sql) { sqlLog << sql; });
    }
    void TearDown() override
    {
        // The monitor is removed before the base TearDown disconnects and destroys the connection
        // singleton.
        Db().SetSQLMonitor(nullptr);
        KimoStoreTest::TearDown();
    }

    // Inserts and saves a substance with this code; its GUID.
    QString NewSubstance(TdcSubstances& list, const QString& code)
    {
        list.Insert();
        TdciSubstances* item = list.Item();
        item->set<S::SubstanceCode>(code);
        item->set<S::Name>(code + QStringLiteral(" name"));
        // EXPECT rather than ASSERT, since ASSERT_* cannot be used in a function returning a
        // value; a failed save still returns the item's GUID.
        EXPECT_TRUE(item->Save());
        return item->ItemID();
    }

    // Inserts and saves one metabolite row from parent to metabolite in the given compartment,
    // with a fixed FraPrtDau of 0.5 that no test here reads.
    void Link(TdcMetabolites& list, const QString& parent, const QString& metabolite, qint32 compartment)
    {
        list.Insert();
        TdciMetabolites* item = list.Item();
        item->set<M::ParentGuid>(parent);
        item->set<M::MetaboliteGuid>(metabolite);
        item->set<M::CompartmentId>(compartment);
        item->set<M::FraPrtDau>(0.5);
        EXPECT_TRUE(item->Save());
    }

    // Statements reported since SetUp; a test clears it before one step to see only that step's
    // SQL.
    QStringList sqlLog;
};

// On the untouched template the two user tables start empty and the other lists hold the rows the
// template ships with.
TEST_F(FamiliesTest, EveryListOpensOnTheTemplate)
{
    EXPECT_EQ(TrsdSubstances::Instance().className(), "TrsdSubstances");
    EXPECT_EQ(TrsdAttributesPerModel::Instance().ItemIDFieldName(), "ATTRIBUTEPERMODELCODE");

    TdcSubstances substances;
    TdcMetabolites metabolites;
    TdcAttributes attributes;
    TdcModelVersions versions;
    TdcAttributesPerModel perModel;
    TdcCompartments compartments;
    TdcSysDBInfo info;
    struct Expected {
        TDACDatabaseClass* list;
        const char* name;
        int count;
    };
    // Each entry reaches its list through the common base class, so one loop checks the class name
    // and count of all seven.
    const Expected lists[] = {{&substances, "TdcSubstances", 0},          {&metabolites, "TdcMetabolites", 0},
                              {&attributes, "TdcAttributes", 76},         {&versions, "TdcModelVersions", 8},
                              {&perModel, "TdcAttributesPerModel", 186},  {&compartments, "TdcCompartments", 3},
                              {&info, "TdcSysDBInfo", 1}};
    for (const Expected& e : lists) {
        e.list->Open();
        EXPECT_EQ(e.list->className(), e.name);
        EXPECT_EQ(e.list->Count(), e.count) << e.name;
    }
    EXPECT_EQ(info.Item()->get<SysDBInfoTable::DbVersion>(), 32);

    // The computed key of the attributes per model.
    perModel.FilterAdd("MODELVERSIONID=%d", {1});
    perModel.FilterAdd("ATTRIBUTEID=%d", {26});
    perModel.Open();
    ASSERT_EQ(perModel.Count(), 1);
    EXPECT_EQ(perModel.Item()->ItemID(), "126");
    EXPECT_EQ(perModel.Item()->className(), "TdciAttributesPerModel");
    EXPECT_EQ(perModel.Item()->get<AttributesPerModelTable::ExcludeValues>(), "1;2");

    // The plug-in never writes these three tables.
    EXPECT_FALSE(perModel.CanInsert());
    EXPECT_FALSE(perModel.Item()->CanEdit());
    EXPECT_FALSE(compartments.CanInsert());
    EXPECT_FALSE(info.CanInsert());
    // Attributes, unlike the three lists above, accept inserts.
    EXPECT_TRUE(attributes.CanInsert());
}

// With false LocateByItemID only answers false; with true it throws a DacError that names the list
// class and the ID it searched for.
TEST_F(FamiliesTest, LocatingInTheEmptySubstanceListAnswersNotFound)
{
    TdcSubstances substances;
    substances.Open();
    EXPECT_FALSE(substances.LocateByItemID("{00000000-0000-0000-0000-000000000000}", false));
    EXPECT_EQ(MessageOf<DacError>([&] { substances.LocateByItemID("{X}", true); }),
              "TdcSubstances.LocateByItemID : Could not locate ItemID=\"{X}\"");
}

TEST_F(FamiliesTest, SubstanceRowsRoundTripEveryColumn)
{
    TdcSubstances substances;
    substances.Open();
    substances.Insert();
    TdciSubstances* item = substances.Item();
    // The GUID exists right after Insert, before Save: braced uppercase hex in 8-4-4-4-12 groups,
    // mirrored in SubstanceGuid.
    const QString guid = item->ItemID();
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(guid)
                    .hasMatch())
        << guid;
    EXPECT_EQ(item->get<S::SubstanceGuid>(), guid);
    EXPECT_EQ(item->className(), "TdciSubstances");

    item->set<S::SubstanceCode>("ABC");
    // A non-ASCII letter and single quotes test the quoting of text values in the generated SQL.
    item->set<S::Name>(QString::fromUtf8("Fl\u00FCor 'quoted'"));
    item->set<S::CreationDate>(QDateTime(QDate(2011, 3, 1), QTime(14, 5, 9)));
    item->set<S::MolMass>(291.26);
    item->set<S::PreVapRef>(1.5E-7);
    item->set<S::OptCofFreCode>(3);
    item->set<S::OptCntLiqTraRef>(true);
    item->set<S::Q10FacTraSol>(2.58);
    item->set<S::NumDayLagTraBip>(0);
    ASSERT_TRUE(item->Save());
    // Only the start of the column list is checked: the key, code and name, then LOCKED,
    // CREATIONDATE and LASTMODIFIED ahead of the first number column.
    EXPECT_TRUE(sqlLog.last().startsWith("INSERT INTO SUBSTANCES (SUBSTANCEGUID,SUBSTANCECODE,NAME,LOCKED,"
                                         "CREATIONDATE,LASTMODIFIED,MOLMASS,"))
        << sqlLog.last();

    // A second list reads the row back from the database instead of from the item held in
    // substances.
    TdcSubstances reread;
    reread.Open();
    ASSERT_TRUE(reread.LocateByItemID(guid, false));
    const TdciSubstances* back = reread.Item();
    for (int col = 0; col < S::ColCount; ++col)
        EXPECT_TRUE(DacValuesEqual(back->value(col), item->value(col))) << TdciSubstances::ColumnName(col);
    // Options never set read as the null integer, Booleans as false.
    EXPECT_TRUE(IsNullInteger(back->get<S::OptDspCrp>()));
    EXPECT_TRUE(IsNullFloat(back->get<S::KomEql>()));
    EXPECT_FALSE(back->get<S::OptTraBip>());
    EXPECT_FALSE(back->get<S::Locked>());
}

TEST_F(FamiliesTest, LinksGoWithTheSubstanceOnEitherSide)
{
    TdcSubstances substances;
    substances.Open();
    const QString a = NewSubstance(substances, "A");
    const QString b = NewSubstance(substances, "B");
    const QString c = NewSubstance(substances, "C");

    TdcMetabolites links;
    links.Open();
    Link(links, a, b, KIMO_COMPARTMENT_SOIL_ID);
    Link(links, b, c, KIMO_COMPARTMENT_WATER_ID);
    Link(links, a, c, KIMO_COMPARTMENT_SEDIMENT_ID);
    // Metabolite IDs count from 0 in insertion order, so the A->C link has ID 2, the row expected
    // to survive.
    EXPECT_EQ(links.ItemAt(0)->ItemID(), "0");
    EXPECT_EQ(links.ItemAt(2)->ItemID(), "2");

    // The metabolites of one parent are found by PARENTGUID alone.
    TdcMetabolites ofA;
    ofA.FilterAdd("PARENTGUID=%s", {SQLTextArg(a)});
    ofA.Open();
    EXPECT_EQ(ofA.Count(), 2);

    ASSERT_TRUE(substances.LocateByItemID(b, false));
    sqlLog.clear();
    substances.Delete();
    // The log shows one DELETE, on SUBSTANCES only; the two links of B go without any DELETE on
    // METABOLITES that the monitor sees.
    EXPECT_EQ(sqlLog.filter("DELETE"), (QStringList{"DELETE FROM SUBSTANCES WHERE SUBSTANCEGUID='" + b + "'"}));
    // A->B (B as metabolite) and B->C (B as parent) are gone, A->C stays.
    EXPECT_EQ(Rows("SELECT METABOLITEID FROM METABOLITES"), (QList<QVariantList>{{2}}));
}

TEST_F(FamiliesTest, LockedSubstanceRefusesChanges)
{
    TdcSubstances substances;
    substances.Open();
    const QString guid = NewSubstance(substances, "LOCK");
    // The lock is written by direct SQL as 'YES', not the connection's "Yes", yet the item still
    // reads it as locked.
    Db().ExecSQL("UPDATE SUBSTANCES SET LOCKED='YES' WHERE SUBSTANCEGUID=" + QuotedSQL(guid));
    // Reopening reloads the rows so the list sees the change made outside it.
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(guid, false));
    TdciSubstances* item = substances.Item();
    EXPECT_TRUE(item->IsLocked());
    EXPECT_FALSE(item->CanEdit());
    EXPECT_FALSE(item->CanDelete());
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { item->set<S::Name>("x"); }), "This record is locked for editing");
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { substances.Delete(); }), "This record is locked for deleting");
}

TEST_F(FamiliesTest, IntegerIDsSortNumerically)
{
    TdcAttributes attributes;
    attributes.Open();
    // Sorting by name first makes sure SortByItemID really reorders instead of keeping the load
    // order.
    attributes.SortByColumn(AttributesTable::Name, true); // any other order first
    attributes.SortByItemID(true);
    QList<int> ids;
    for (int i = 0; i < attributes.Count(); ++i)
        ids << attributes.ItemAt(i)->ItemID().toInt();
    QList<int> numeric = ids;
    std::sort(numeric.begin(), numeric.end());
    EXPECT_EQ(ids, numeric);
    // IDs compare as numbers: 7 comes first and 305 last, where a text order would put "305" ahead
    // of "7".
    EXPECT_EQ(ids.first(), 7);
    EXPECT_EQ(ids.last(), 305);

    attributes.SortByItemID(false);
    EXPECT_EQ(attributes.ItemAt(0)->ItemID(), "305");
    // Index 75 is the last of the 76 attribute rows.
    EXPECT_EQ(attributes.ItemAt(75)->ItemID(), "7");

    // Names sort without regard to case.
    attributes.SortByColumn(AttributesTable::Name, true);
    QStringList names;
    for (int i = 0; i < attributes.Count(); ++i)
        names << attributes.ItemAt(i)->get<AttributesTable::Name>().toLower();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}
