/*
 * Tests of the list class on the specimens and counters tables of the fixture database: opening
 * with a filter and an order, walking and placing the cursor, finding items by ID, closing while
 * changes are pending, deleting, locking inserts and sorting in memory. Each table holds four rows
 * here: specimens {A}, {B}, {C} and {d}, and counters 1, 2, 3 and 10. Results are read through
 * IDs(), Count() and the cursor index, and through the logged SQL where the statement itself
 * matters. A filter or an order applies to the next Open only.
 */
#include "ItemsDbFixture.h"

#include <functional>

using T = SpecimensTable;
using ListTest = ItemsDbTest;

TEST_F(ListTest, OpenReadsTheRowsWithFilterAndOrderOnce)
{
    EXPECT_FALSE(specimens.IsOpen());
    EXPECT_EQ(specimens.Count(), -1);
    EXPECT_EQ(specimens.className(), "TdcSpecimens");

    // The filter keeps the two rows whose ACTIVE is No, {B} and {C}, and the descending key order
    // returns them as {C}, {B}.
    specimens.FilterAdd("ACTIVE=%s", {SQLTextArg("No")});
    specimens.OrderBy("CODE");
    specimens.OrderBy("SPECIMENGUID DESC"); // replaces the earlier order
    specimens.Open();
    EXPECT_TRUE(sqlLog.last().endsWith("FROM SPECIMENS\nWHERE ACTIVE='No'\nORDER BY SPECIMENGUID DESC"))
        << sqlLog.last();
    EXPECT_EQ(IDs(specimens), (QStringList{"{C}", "{B}"}));
    // Open leaves the cursor on the first row, at index 0.
    EXPECT_EQ(specimens.GetObjectListIndex(), 0);

    // The next Open reads everything again, in the database's order.
    specimens.Open();
    // The first Open used up the filter and the order, so this statement has no WHERE or ORDER BY.
    EXPECT_TRUE(sqlLog.last().endsWith("FROM SPECIMENS")) << sqlLog.last();
    EXPECT_EQ(specimens.Count(), 4);

    specimens.Close();
    EXPECT_FALSE(specimens.IsOpen());
    // A closed list reports -1, which sets it apart from an open list that is empty and reports 0.
    EXPECT_EQ(specimens.Count(), -1);
    specimens.Close(); // closing a closed list is harmless
}

TEST_F(ListTest, WalkingWithTheCursor)
{
    counters.OrderBy("COUNTERID");
    counters.Open();
    QStringList seen;
    // Item() is valid only while Eof() is false, so the loop reads each item before Next moves on.
    for (counters.First(); !counters.Eof(); counters.Next())
        seen << counters.Item()->get<CountersTable::Caption>();
    EXPECT_EQ(seen, (QStringList{"one", "two", "three", "ten"}));
    // After the loop the cursor is past the last item, and there Item() asserts.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { counters.Item(); }),
              "TdcCounters.Item : Cannot return item when empty or at bof or at eof");
    counters.Next(); // stays at the end
    EXPECT_TRUE(counters.Eof());

    // In COUNTERID order the rows are 1, 2, 3 and 10, so index 2 holds ID 3. Valid indexes run
    // from 0 to Count()-1, which is why 4 and -1 both fail.
    counters.SetObjectListIndex(2);
    EXPECT_EQ(counters.Item()->ItemID(), "3");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { counters.SetObjectListIndex(4); }),
              "TdcCounters.SetObjectListIndex : Internal error");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { counters.SetObjectListIndex(-1); }),
              "TdcCounters.SetObjectListIndex : Internal error");

    // The filter takes effect at the next Open. No counter is above 100, so the list opens empty,
    // with Eof already true and the index at -1.
    counters.FilterAdd("COUNTERID>%d", {100});
    counters.Open();
    EXPECT_EQ(counters.Count(), 0);
    EXPECT_TRUE(counters.Eof());
    EXPECT_EQ(counters.GetObjectListIndex(), -1);
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { counters.SetObjectListIndex(0); }),
              "TdcCounters.SetObjectListIndex : No items to set index on");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { counters.Delete(); }), "TdcCounters.Delete : No items to delete");
}

TEST_F(ListTest, CursorOperationsOnAClosedList)
{
    // Each operation must assert that the list is not open and name itself in the message. Insert
    // reports _CanInsert, so it reaches that check before any check of its own.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"First", [&] { specimens.First(); }},
        {"Next", [&] { specimens.Next(); }},
        {"Eof", [&] { specimens.Eof(); }},
        {"LocateByItemID", [&] { specimens.LocateByItemID("{A}", false); }},
        {"GetObjectListIndex", [&] { specimens.GetObjectListIndex(); }},
        {"SetObjectListIndex", [&] { specimens.SetObjectListIndex(0); }},
        {"_CanInsert", [&] { specimens.CanInsert(); }},
        {"_CanInsert", [&] { specimens.Insert(); }},
        {"Delete", [&] { specimens.Delete(); }},
    };
    for (const auto& [name, run] : operations)
        EXPECT_EQ(MessageOf<EAssertionFailed>(run),
                  QStringLiteral("TdcSpecimens.%1 : Objectlist not assigned").arg(QLatin1String(name)));
    // On a closed list Item() gives its usual empty-or-eof message, not the message about the list
    // not being assigned.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { specimens.Item(); }),
              "TdcSpecimens.Item : Cannot return item when empty or at bof or at eof");
}

TEST_F(ListTest, LocatingComparesIDsExactly)
{
    // With no order the list stays in database order, and {C} sits at index 2.
    specimens.Open();
    EXPECT_TRUE(specimens.LocateByItemID("{C}", false));
    EXPECT_EQ(specimens.GetObjectListIndex(), 2);
    // Another letter case is another ID; the cursor stays.
    EXPECT_FALSE(specimens.LocateByItemID("{c}", false));
    // A failed locate leaves the cursor where it was.
    EXPECT_FALSE(specimens.LocateByItemID("{D}", false));
    EXPECT_EQ(specimens.GetObjectListIndex(), 2);
    EXPECT_TRUE(specimens.LocateByItemID("{d}", false));
    // When the second argument is true, a miss throws a DacError instead of returning false.
    EXPECT_EQ(MessageOf<DacError>([&] { specimens.LocateByItemID("{c}", true); }),
              "TdcSpecimens.LocateByItemID : Could not locate ItemID=\"{c}\"");
    // An ID made only of spaces counts as empty and asserts.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { specimens.LocateByItemID("  ", false); }), "Empty ItemID string");
}

TEST_F(ListTest, LocatingInAnEmptyListFindsNothing)
{
    specimens.FilterAdd("CODE=%s", {SQLTextArg("none")});
    specimens.Open();
    ASSERT_EQ(specimens.Count(), 0);
    // Locating in an empty list returns false and leaves the index at -1.
    EXPECT_FALSE(specimens.LocateByItemID("{A}", false));
    EXPECT_EQ(specimens.GetObjectListIndex(), -1);
    EXPECT_EQ(MessageOf<DacError>([&] { specimens.LocateByItemID("{A}", true); }),
              "TdcSpecimens.LocateByItemID : Could not locate ItemID=\"{A}\"");
}

TEST_F(ListTest, CloseRefusesWhileAnItemHasUnsavedChanges)
{
    specimens.Open();
    specimens.LocateByItemID("{B}", true);
    specimens.Item()->set<T::Counted>(5);
    const QString refusal = "TdcSpecimens.Close : Record with ID={B} cannot be closed";
    // Close refuses while the current item holds a change that has not been saved. Open refuses
    // for the same reason, and the list stays open with the value still in place.
    EXPECT_EQ(MessageOf<DacError>([&] { specimens.Close(); }), refusal);
    EXPECT_EQ(MessageOf<DacError>([&] { specimens.Open(); }), refusal); // re-reading would lose the change
    EXPECT_TRUE(specimens.IsOpen());
    EXPECT_EQ(specimens.Item()->get<T::Counted>(), 5);
    specimens.Item()->Save();
    // Once the item is saved it is unchanged, and Close goes through.
    specimens.Close();

    specimens.Open();
    specimens.Insert();
    const QString id = specimens.Item()->ItemID();
    EXPECT_EQ(MessageOf<DacError>([&] { specimens.Close(); }),
              QStringLiteral("TdcSpecimens.Close : Record with ID=%1 cannot be closed").arg(id));
    // CancelChanges returns false for an item that was just inserted, so that row has to be
    // dropped by its index before the list can close.
    EXPECT_FALSE(specimens.Item()->CancelChanges());
    specimens.DropItem(specimens.GetObjectListIndex());
    specimens.Close();

    // A list freed with unsaved changes drops them without an error.
    {
        TdcSpecimens scratchList;
        scratchList.SetDatabase(&db);
        scratchList.Open();
        scratchList.Insert();
    }
    // The inserted item of the destroyed list was never written, so the table still holds its four
    // rows.
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM SPECIMENS").toInt(), 4);
}

TEST_F(ListTest, DeleteKeepsTheCursorOnAnItem)
{
    counters.OrderBy("COUNTERID");
    counters.Open();
    counters.SetObjectListIndex(1); // "2"
    // Delete keeps the index: removing "2" at index 1 puts "3" under the cursor.
    counters.Delete();
    EXPECT_EQ(IDs(counters), (QStringList{"1", "3", "10"}));
    EXPECT_EQ(counters.Item()->ItemID(), "3");
    // Deleting the item at the last index moves the cursor back by one, onto "3" again. Two more
    // deletes empty the list, set the index to -1 and remove every row from the table.
    counters.SetObjectListIndex(2); // the last one
    counters.Delete();
    EXPECT_EQ(counters.Item()->ItemID(), "3");
    counters.Delete();
    counters.Delete();
    EXPECT_EQ(counters.Count(), 0);
    EXPECT_EQ(counters.GetObjectListIndex(), -1);
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM COUNTERS").toInt(), 0);
}

TEST_F(ListTest, InsertsRefusedByTheListLock)
{
    specimens.Open();
    EXPECT_TRUE(specimens.CanInsert());
    // The list lock stops inserts only: CanInsert turns false, and Insert throws without adding a
    // row.
    specimens.SetLocked(true);
    EXPECT_FALSE(specimens.CanInsert());
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { specimens.Insert(); }), "The list of items is locked for inserts");
    EXPECT_EQ(specimens.Count(), 4);
}

TEST_F(ListTest, SortingByColumn)
{
    specimens.Open();
    specimens.LocateByItemID("{C}", true);
    // Each call sorts the open list in memory and returns the IDs in their new order.
    const auto sorted = [&](int column, bool ascending) {
        specimens.SortByColumn(column, ascending);
        return IDs(specimens);
    };
    // Texts without regard to case ("" first).
    EXPECT_EQ(sorted(T::Code, true), (QStringList{"{d}", "{B}", "{A}", "{C}"}));
    EXPECT_EQ(sorted(T::Code, false), (QStringList{"{C}", "{A}", "{B}", "{d}"}));
    // Numbers by value, null first; dates likewise.
    EXPECT_EQ(sorted(T::Amount, true), (QStringList{"{B}", "{C}", "{d}", "{A}"}));
    EXPECT_EQ(sorted(T::Counted, true), (QStringList{"{B}", "{d}", "{A}", "{C}"}));
    EXPECT_EQ(sorted(T::Taken, true).first(), "{B}");
    EXPECT_EQ(sorted(T::Taken, true).at(2), "{C}");
    EXPECT_EQ(sorted(T::Taken, false).first(), "{A}");
    // Booleans false before true.
    const QStringList byActive = sorted(T::Active, true);
    // The two false rows, {B} and {C}, must come first. Only the set is compared, because their
    // order between themselves is not fixed.
    EXPECT_EQ(QSet<QString>(byActive.begin(), byActive.begin() + 2), (QSet<QString>{"{B}", "{C}"}));
    // The current item stays current.
    EXPECT_EQ(specimens.Item()->ItemID(), "{C}");
    // ColCount is one past the last column, so the sort asserts.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { specimens.SortByColumn(T::ColCount, true); }),
              "TdcSpecimens.SortByColumn : internal error");
}

TEST_F(ListTest, SortingByItemID)
{
    // Integer IDs sort as numbers.
    counters.Open();
    // Compared as numbers, 10 comes last; compared as text it would come before 2.
    counters.SortByItemID(true);
    EXPECT_EQ(IDs(counters), (QStringList{"1", "2", "3", "10"}));
    counters.SortByItemID(false);
    EXPECT_EQ(IDs(counters), (QStringList{"10", "3", "2", "1"}));
    // Text IDs without regard to case.
    specimens.Open();
    specimens.SortByItemID(true);
    EXPECT_EQ(IDs(specimens), (QStringList{"{A}", "{B}", "{C}", "{d}"}));
}
