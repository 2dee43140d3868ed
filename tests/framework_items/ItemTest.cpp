/*
 * Tests a stored item end to end against the SPECIMENS and COUNTERS tables: reading typed values,
 * state changes from set, saving, inserting, cancelling, deleting and locks. sqlLog shows the
 * exact SQL each operation sends and Peek reads the table directly. Items are reached through
 * their list, whose current item Locate sets. The fixture data has four specimen rows, {A}, {B},
 * {C} and {d}, and the counters table hands out new keys from 11.
 */
#include "ItemsDbFixture.h"

using T = SpecimensTable;

namespace {

// Opens the list and makes the item with this ID current.
TdciSpecimens* Locate(TdcSpecimens& list, const QString& id)
{
    // The list is opened only once, so later calls in the same test search the same list.
    if (!list.IsOpen())
        list.Open();
    list.LocateByItemID(id, true);
    // Returns the list's current item after the search; the list keeps ownership of it.
    return list.Item();
}

} // namespace

using ItemTest = ItemsDbTest;

TEST_F(ItemTest, ReadsEveryKindOfValue)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    EXPECT_EQ(a->ItemState(), isBrowse);
    EXPECT_EQ(a->get<T::Code>(), "beta");
    EXPECT_EQ(a->get<T::Amount>(), 2.5);
    EXPECT_EQ(a->get<T::Counted>(), 3);
    EXPECT_EQ(a->get<T::Taken>(), QDateTime(QDate(2011, 3, 1), QTime(14, 5, 9)));
    EXPECT_TRUE(a->get<T::Active>());
    EXPECT_EQ(a->className(), "TdciSpecimens");

    TdciSpecimens* b = Locate(specimens, "{B}");
    // Row {B} holds database NULLs, which read as the float and integer null markers, an invalid
    // date-time and false.
    EXPECT_TRUE(IsNullFloat(b->get<T::Amount>()));
    EXPECT_TRUE(IsNullInteger(b->get<T::Counted>()));
    EXPECT_FALSE(b->get<T::Taken>().isValid());
    EXPECT_FALSE(b->get<T::Active>());
}

TEST_F(ItemTest, ChangingAValueEditsAndChangingItBackBrowses)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    // Setting a value equal to the stored one leaves the state alone.
    a->set<T::Code>("beta"); // equal: nothing happens
    EXPECT_EQ(a->ItemState(), isBrowse);
    a->set<T::Code>("BETA"); // texts compare with regard to case
    EXPECT_EQ(a->ItemState(), isEdited);
    // Going back to the value as read returns the item to isBrowse, because the state follows a
    // comparison with the stored values.
    a->set<T::Code>("beta");
    EXPECT_EQ(a->ItemState(), isBrowse);

    a->set<T::Amount>(DacNullFloat());
    EXPECT_EQ(a->ItemState(), isEdited);
    EXPECT_TRUE(IsNullFloat(a->get<T::Amount>()));
    // storedValue keeps the value as read until a save, while get returns the pending value.
    EXPECT_EQ(a->storedValue(T::Amount), DacValue(2.5));
    a->setValue(T::Amount, 2.5);
    EXPECT_EQ(a->ItemState(), isBrowse);

    // setValue checks the variant's type against the column, so the text "2.5" is refused for a
    // float column.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { a->setValue(T::Amount, QStringLiteral("2.5")); }),
              "TdciSpecimens.SetValue : Wrong value type for AMOUNT");
    // The key of a row that is already stored cannot be changed through set.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { a->set<T::SpecimenGuid>("{Z}"); }),
              "TdciSpecimens.SetValue : The key SPECIMENGUID of a stored row cannot change");
    EXPECT_EQ(a->ItemID(), "{A}");
    // None of the sets above wrote anything; changes reach the database only through Save.
    EXPECT_TRUE(sqlLog.filter("UPDATE").isEmpty());
}

TEST_F(ItemTest, SaveWritesTheChangedColumnsOnly)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    a->set<T::Amount>(0.00001);
    a->set<T::Active>(false);
    sqlLog.clear();
    EXPECT_TRUE(a->Save());
    // Save first checks that exactly one row exists for the key, then updates only the two changed
    // columns, with 0.00001 written as '1E-5' and false as the fixture's 'No'.
    EXPECT_EQ(sqlLog, (QStringList{"SELECT COUNT(*) AS MVALUE FROM SPECIMENS WHERE SPECIMENGUID='{A}'",
                                   "UPDATE SPECIMENS SET AMOUNT='1E-5',ACTIVE='No' WHERE SPECIMENGUID='{A}'"}));
    EXPECT_EQ(a->ItemState(), isBrowse);
    EXPECT_TRUE(a->IsUnchanged());
    // After a successful save the stored values take the new ones, so the item counts as unchanged
    // again.
    EXPECT_EQ(a->storedValue(T::Amount), DacValue(0.00001));
    EXPECT_EQ(Peek("SELECT ACTIVE FROM SPECIMENS WHERE SPECIMENGUID='{A}'").toString(), "No");
    // checksRun counts calls of the item's validation, which Save runs once.
    EXPECT_EQ(a->checksRun, 1);
}

TEST_F(ItemTest, SaveOfAnUnchangedItemWritesNothingButRunsTheChecks)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    sqlLog.clear();
    // Save returns false when there is nothing to write, yet the checks still run and no SQL is
    // sent.
    EXPECT_FALSE(a->Save());
    EXPECT_EQ(a->checksRun, 1);
    EXPECT_TRUE(sqlLog.isEmpty());

    // The stored row with an empty code fails its check even unchanged.
    TdciSpecimens* d = Locate(specimens, "{d}");
    // The check covers the whole item, not only changed values, so a stored row with an empty code
    // cannot be saved even when untouched.
    EXPECT_FALSE(d->CanSave());
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { d->Save(); }), "Code cannot be empty");
    EXPECT_TRUE(sqlLog.isEmpty());
}

TEST_F(ItemTest, RefusedSaveKeepsStateAndValues)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    // A code of only spaces counts as empty for the check.
    a->set<T::Code>("  ");
    a->set<T::Counted>(8);
    // The failed check throws before any SQL, so the item keeps its isEdited state and its pending
    // value 8, while the row still holds 3.
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { a->Save(); }), "Code cannot be empty");
    EXPECT_EQ(a->ItemState(), isEdited);
    EXPECT_EQ(a->get<T::Counted>(), 8);
    EXPECT_EQ(Peek("SELECT COUNTED FROM SPECIMENS WHERE SPECIMENGUID='{A}'").toInt(), 3);
    // Corrected, the same item saves.
    a->set<T::Code>("b2");
    EXPECT_TRUE(a->Save());
    // Both the corrected code and the earlier count of 8 are written by the one successful save.
    EXPECT_EQ(Peek("SELECT CODE || '/' || COUNTED FROM SPECIMENS WHERE SPECIMENGUID='{A}'").toString(), "b2/8");
}

TEST_F(ItemTest, InsertedItemStaysInsertedUntilSavedWithItsKey)
{
    specimens.Open();
    const int index = specimens.Insert();
    // The new item is added after the four fixture rows, at index 4, and becomes the current item.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(specimens.GetObjectListIndex(), 4);
    TdciSpecimens* item = specimens.Item();
    EXPECT_EQ(item->ItemState(), isInserted);
    const QString id = item->ItemID();
    // A new item receives a generated key starting with "{NEW-" and the code "NEW", with its
    // number columns null.
    EXPECT_TRUE(id.startsWith("{NEW-"));
    EXPECT_EQ(item->get<T::Code>(), "NEW");
    EXPECT_TRUE(IsNullFloat(item->get<T::Amount>()));
    EXPECT_TRUE(IsNullInteger(item->get<T::Counted>()));

    item->set<T::Amount>(20.0);
    item->set<T::Taken>(QDateTime(QDate(2012, 1, 9), QTime(0, 0)));
    // Setting values on an inserted item keeps it isInserted instead of making it isEdited.
    EXPECT_EQ(item->ItemState(), isInserted);
    sqlLog.clear();
    EXPECT_TRUE(item->Save());
    // An inserted item is saved with a single INSERT of every column, with no existence check
    // first; the null count becomes NULL and the date is written as 'YYYY/MM/DD'.
    EXPECT_EQ(sqlLog, (QStringList{"INSERT INTO SPECIMENS (SPECIMENGUID,CODE,AMOUNT,COUNTED,TAKEN,ACTIVE,PROTECTED) "
                                   "VALUES('" + id + "','NEW','20',NULL,'2012/01/09','No','No')"}));
    EXPECT_EQ(item->ItemState(), isBrowse);

    // Reopening reads the rows again from the database, so finding the new key proves the row was
    // stored.
    specimens.Open();
    EXPECT_TRUE(specimens.LocateByItemID(id, false));
    EXPECT_EQ(specimens.Item()->get<T::Amount>(), 20.0);
    EXPECT_EQ(specimens.Item()->get<T::Taken>(), QDateTime(QDate(2012, 1, 9), QTime(0, 0)));
}

TEST_F(ItemTest, NewIntegerKeysComeFromTheIDTable)
{
    counters.Open();
    counters.Insert();
    // Integer keys are taken from the ID table in turn: 11 for the first insert and 12 for the
    // next.
    EXPECT_EQ(counters.Item()->ItemID(), "11");
    EXPECT_EQ(counters.Item()->get<CountersTable::CounterId>(), 11);
    counters.Item()->set<CountersTable::Caption>("eleven");
    sqlLog.clear();
    counters.Item()->Save();
    // The integer key is written unquoted in the INSERT.
    EXPECT_EQ(sqlLog.last(), "INSERT INTO COUNTERS (COUNTERID,CAPTION) VALUES(11,'eleven')");
    counters.Insert();
    EXPECT_EQ(counters.Item()->ItemID(), "12");
    EXPECT_EQ(counters.Item()->className(), "TdciCounters");
}

TEST_F(ItemTest, CancelChangesRestoresTheValuesAsRead)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    // Nothing to cancel: the item simply stays as read.
    EXPECT_TRUE(a->CancelChanges());
    EXPECT_EQ(a->ItemState(), isBrowse);

    a->set<T::Code>("x");
    a->set<T::Counted>(DAC_NULL_INTEGER);
    // Both pending values go back to the stored ones, and the state returns to isBrowse.
    EXPECT_TRUE(a->CancelChanges());
    EXPECT_EQ(a->ItemState(), isBrowse);
    EXPECT_EQ(a->get<T::Code>(), "beta");
    EXPECT_EQ(a->get<T::Counted>(), 3);

    // An inserted item keeps its initial values and is left to its list.
    specimens.Insert();
    TdciSpecimens* fresh = specimens.Item();
    fresh->set<T::Code>("changed");
    // For an inserted item CancelChanges returns false, keeps the initial values and state, and
    // leaves removal to the list.
    EXPECT_FALSE(fresh->CancelChanges());
    EXPECT_EQ(fresh->ItemState(), isInserted);
    EXPECT_EQ(fresh->get<T::Code>(), "NEW");
    // Dropping the new item brings the count back to 4 and moves the current index to the last
    // remaining row, 3.
    specimens.DropItem(specimens.GetObjectListIndex());
    EXPECT_EQ(specimens.Count(), 4);
    EXPECT_EQ(specimens.GetObjectListIndex(), 3);
}

TEST_F(ItemTest, DeletingRemovesTheRowOnlyWhenItWasStored)
{
    specimens.Open();
    specimens.Insert();
    TdciSpecimens* fresh = specimens.Item();
    sqlLog.clear();
    // An item that was never stored only changes to isDeleted, with no SQL.
    fresh->Delete();
    EXPECT_EQ(fresh->ItemState(), isDeleted);
    EXPECT_TRUE(sqlLog.isEmpty());

    TdciSpecimens* a = Locate(specimens, "{A}");
    a->set<T::Code>("edited");
    // Deleting a stored item with pending edits still checks that the row exists, then deletes it;
    // the edits are not written.
    a->Delete();
    EXPECT_EQ(sqlLog, (QStringList{"SELECT COUNT(*) AS MVALUE FROM SPECIMENS WHERE SPECIMENGUID='{A}'",
                                   "DELETE FROM SPECIMENS WHERE SPECIMENGUID='{A}'"}));
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM SPECIMENS").toInt(), 3);

    // A deleted item can no longer be read, changed or deleted.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { a->get<T::Code>(); }),
              "TdciSpecimens.CheckItemStateForRead : Wrong state for reading object properties");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { a->set<T::Code>("again"); }),
              "TdciSpecimens.CheckItemStateForUpdate : Wrong state for updating object properties");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { a->Delete(); }),
              "TdciSpecimens.CheckItemStateForDelete : Wrong state for deleting object");
}

TEST_F(ItemTest, RefusedDeleteLeavesTheItemAsItWas)
{
    TdciSpecimens* a = Locate(specimens, "{A}");
    // Another path removed the row already.
    db.ExecSQL("DELETE FROM SPECIMENS WHERE SPECIMENGUID='{A}'");
    // The existence check finds no row and throws before the DELETE, so the item is neither
    // removed nor marked deleted.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { a->Delete(); }),
              "TDACSaver.AssertRecordExists: Expected exactly one record in SPECIMENS with SPECIMENGUID='{A}', "
              "found 0");
    EXPECT_EQ(a->ItemState(), isBrowse);
}

TEST_F(ItemTest, LocksRefuseEditsAndDeletes)
{
    // A lock situation: the row to use, whether the whole list is locked, and the messages
    // expected for an edit and a delete.
    struct LockCase {
        const char* id;
        bool listLocked;
        const char* editText;
        const char* deleteText;
    };
    const LockCase cases[] = {
        {"{A}", true, "This list of items is locked for editing", "This list of items is locked for deleting"},
        {"{C}", false, "This record is locked for editing", "This record is locked for deleting"},
        {"{C}", true, "This list of items is locked for editing", "This list of items is locked for deleting"},
    };
    for (const LockCase& c : cases) {
        // Each case starts from an unlocked list before locating its row, and the list lock is
        // then set to the case's value.
        specimens.SetLocked(false);
        TdciSpecimens* item = Locate(specimens, c.id);
        specimens.SetLocked(c.listLocked);
        EXPECT_FALSE(item->CanEdit()) << c.id;
        EXPECT_FALSE(item->CanDelete()) << c.id;
        // The refused edit and delete raise state-value errors, both on the item and through the
        // list's own Delete.
        EXPECT_EQ(MessageOf<EDACStateValueError>([&] { item->set<T::Counted>(99); }), c.editText);
        EXPECT_EQ(MessageOf<EDACStateValueError>([&] { item->Delete(); }), c.deleteText);
        EXPECT_EQ(MessageOf<EDACStateValueError>([&] { specimens.Delete(); }), c.deleteText);
        // Refusals leave the item in isBrowse.
        EXPECT_EQ(item->ItemState(), isBrowse);
    }
    // Row {C} carries a record lock of its own; when the list is locked too, the list message
    // takes precedence.
    EXPECT_TRUE(Locate(specimens, "{C}")->IsLocked());
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM SPECIMENS").toInt(), 4);
    // No refused delete removed anything from the table or from the list.
    EXPECT_EQ(specimens.Count(), 4);

    specimens.SetLocked(false);
    // With the list unlocked, an item without a record lock can be edited and deleted again.
    EXPECT_TRUE(Locate(specimens, "{A}")->CanEdit());
    EXPECT_TRUE(Locate(specimens, "{A}")->CanDelete());
}
