/*
 * Tests the item state machine on a probe item that is forced into each state. The tests cover the
 * full transition table of ChangeItemState, states outside it, and how DetermineItemState moves
 * between isBrowse and isEdited. They check which states pass the operation guards and how the
 * item's ID is written for SQL.
 */
#include "ItemsTestHelpers.h"

#include <functional>

namespace {

// The order of this array gives the rows and columns of the expected table below.
const TDACItemState kStates[] = {isUnknown, isBrowse, isEdited, isInserted, isDeleted};

// What ChangeItemState(to) makes of an item in state `from`: the resulting state
// name, or the refusal's text.
QString Outcome(TDACItemState from, TDACItemState to)
{
    TProbeItem item;
    // Force puts the item straight into the given state without the checks ChangeItemState makes.
    item.Force(from);
    const QString error = MessageOf<EAssertionFailed>([&] { item.ChangeItemState(to); });
    // MessageOf's "<no exception>" text means the change was accepted, so the result is the name
    // of the state the item ended in.
    return error == QLatin1String("<no exception>") ? DacItemStateName(item.ItemState()) : error;
}

} // namespace

TEST(ItemStateTest, EveryTransitionOfTheStateTable)
{
    // Filled with the old and new state names for each refused transition.
    const QString refused =
        QStringLiteral("TdciProbes.ChangeItemState : Invalid new state (old state=%1, new state=%2");
    // Row: old state; columns: new state isUnknown ... isDeleted; "" = refused.
    const char* expected[5][5] = {
        {"", "isBrowse", "", "isInserted", ""},
        {"", "", "isEdited", "", "isDeleted"},
        {"", "isBrowse", "isEdited", "", "isDeleted"},
        {"", "isBrowse", "isInserted", "", "isDeleted"},
        {"", "", "", "", ""},
    };
    // Builds a fresh item for each of the 25 pairs, so no transition depends on an earlier one.
    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 5; ++to) {
            // Changing isInserted to isEdited is accepted but leaves the item isInserted, and
            // isBrowse to isBrowse is refused while isEdited to isBrowse is allowed.
            const QString want = *expected[from][to]
                                     ? QString::fromLatin1(expected[from][to])
                                     : refused.arg(DacItemStateName(kStates[from]), DacItemStateName(kStates[to]));
            EXPECT_EQ(Outcome(kStates[from], kStates[to]), want) << "from " << from << " to " << to;
        }
    }
}

TEST(ItemStateTest, StatesOutsideTheTable)
{
    // A new state outside the table is refused with a message that names only the old state.
    EXPECT_EQ(Outcome(isEdited, TDACItemState(5)),
              "TdciProbes.ChangeItemState : Invalid new state (old state=isEdited)");
    // An unknown old state is reported before the new state is looked at, whether or not the new
    // state is valid.
    EXPECT_EQ(Outcome(TDACItemState(7), isBrowse), "TdciProbes.ChangeItemState : Invalid old state");
    EXPECT_EQ(Outcome(TDACItemState(7), TDACItemState(9)), "TdciProbes.ChangeItemState : Invalid old state");

    TProbeItem item;
    item.Force(TDACItemState(5));
    // DetermineItemState also rejects a state it does not know instead of leaving it as it is.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { item.DetermineItemState(); }),
              "TdciProbes.DetermineItemState : internal error");
}

TEST(ItemStateTest, DetermineItemStateFollowsTheValues)
{
    TProbeItem item;
    item.Force(isBrowse);
    // With the values unchanged, a browsed item stays isBrowse.
    item.DetermineItemState();
    EXPECT_EQ(item.ItemState(), isBrowse);
    // Marking a value as changed turns isBrowse into isEdited, a repeat call keeps isEdited, and
    // restoring the flag goes back to isBrowse.
    item.unchanged = false;
    item.DetermineItemState();
    EXPECT_EQ(item.ItemState(), isEdited);
    item.DetermineItemState();
    EXPECT_EQ(item.ItemState(), isEdited);
    item.unchanged = true;
    item.DetermineItemState();
    EXPECT_EQ(item.ItemState(), isBrowse);

    // Only isBrowse and isEdited follow the values; the other states are left alone even when
    // values changed.
    for (TDACItemState quiet : {isUnknown, isInserted, isDeleted}) {
        item.Force(quiet);
        item.unchanged = false;
        item.DetermineItemState();
        EXPECT_EQ(item.ItemState(), quiet);
    }
}

TEST(ItemStateTest, StateGuardsPassOnlyForBrowseEditedAndInserted)
{
    // One guard check: the text expected after the class-name prefix, the call that should raise
    // it, and whether the call is an operation that only begins with the guard.
    struct Guard {
        const char* text;
        std::function<void(TProbeItem&)> run;
        bool composite = false; // an operation that starts with the guard
    };
    const Guard guards[] = {
        {"CheckItemStateForCancelChanges : Wrong state for cancelling object changes",
         [](TProbeItem& i) { i.CheckItemStateForCancelChanges(); }},
        {"CheckItemStateForRead : Wrong state for reading object properties",
         [](TProbeItem& i) { i.CheckItemStateForRead(); }},
        {"CheckItemStateForUpdate : Wrong state for updating object properties",
         [](TProbeItem& i) { i.CheckItemStateForUpdate(); }},
        {"CheckItemStateForDelete : Wrong state for deleting object",
         [](TProbeItem& i) { i.CheckItemStateForDelete(); }},
        {"CheckItemStateForSave : Wrong state for saving object", [](TProbeItem& i) { i.CheckItemStateForSave(); }},
        {"CheckItemStateForDetails : Wrong state for getting details",
         [](TProbeItem& i) { i.CheckItemStateForDetails(); }},
        {"CheckItemStateForIsLocked : Wrong state for getting lock state",
         [](TProbeItem& i) { i.CheckItemStateForIsLocked(); }},
        // The operations that start with one of the guards.
        {"CheckItemStateForUpdate : Wrong state for updating object properties",
         [](TProbeItem& i) { i.CheckEdit(); }, true},
        {"CheckItemStateForDelete : Wrong state for deleting object", [](TProbeItem& i) { i.CanDelete(); }, true},
        {"CheckItemStateForSave : Wrong state for saving object", [](TProbeItem& i) { i.Save(); }, true},
        {"CheckItemStateForIsLocked : Wrong state for getting lock state", [](TProbeItem& i) { i.IsLocked(); }, true},
        {"CheckItemStateForCancelChanges : Wrong state for cancelling object changes",
         [](TProbeItem& i) { i.CancelChanges(); }, true},
    };
    for (const Guard& guard : guards) {
        for (TDACItemState state : kStates) {
            TProbeItem item;
            item.Force(state);
            // Each guard accepts exactly isBrowse, isEdited and isInserted.
            const bool passes = state == isBrowse || state == isEdited || state == isInserted;
            // Composite operations are checked only in refused states, because once their guard
            // passes they go on to work that this free-standing item does not set up.
            if (passes && !guard.composite) {
                EXPECT_EQ(MessageOf<EAssertionFailed>([&] { guard.run(item); }), "<no exception>")
                    << guard.text << " in " << DacItemStateName(state);
            } else if (!passes) {
                EXPECT_EQ(MessageOf<EAssertionFailed>([&] { guard.run(item); }),
                          QStringLiteral("TdciProbes.") + QLatin1String(guard.text))
                    << "in " << DacItemStateName(state);
            }
        }
    }
}

TEST(ItemStateTest, ItemIDLiteralByKeyKind)
{
    TProbeItem text(KeyKind::Text);
    text.SetID(QStringLiteral("{it's}"));
    // A text key is quoted, and its embedded single quote is doubled.
    EXPECT_EQ(text.PrepareItemIDForDB(), "'{it''s}'");

    TProbeItem number(KeyKind::Integer);
    number.SetID(QStringLiteral("42"));
    // An integer key is written bare.
    EXPECT_EQ(number.PrepareItemIDForDB(), "42");

    // A key kind the item does not know makes PrepareItemIDForDB raise an assertion instead of
    // returning text.
    TProbeItem unknown(KeyKind(2));
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { unknown.PrepareItemIDForDB(); }),
              "TdciProbes.PrepareItemIDForDB : Unknown Field Type for converting ID");
}

TEST(ItemStateTest, FreeStandingItemWithoutLocksCanBeEditedAndDeleted)
{
    TProbeItem item;
    item.Force(isBrowse);
    // With no list and no record lock, CanEdit and CanDelete are true and IsLocked is false.
    EXPECT_TRUE(item.CanEdit());
    EXPECT_TRUE(item.CanDelete());
    EXPECT_FALSE(item.IsLocked());
}
