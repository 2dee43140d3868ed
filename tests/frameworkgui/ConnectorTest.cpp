// The connector between a grid, its edit controls and a list, driven with mouse
// and keys as a user would, on a private copy of the items test database.
#include "ConnectorWindow.h"

#include "TStringGridUtils.h"
#include "TfrmFindInGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The fixture opens the specimens list in key order, so grid rows 1 to 4 hold {A}, {B}, {C} and
// {d}, and builds a window whose connector ties the list to the grid and to the edit controls. ui
// takes the answers a test announces with Expect and keeps a transcript of the messages shown.
class ConnectorTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        specimens.OrderBy(QStringLiteral("SPECIMENGUID"));
        specimens.Open();
        window = std::make_unique<TSpecimenWindow>(specimens, ui);
        window->show();
        // The mouse helpers click at cell geometry, so the window has to be exposed and laid out
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // Every answer announced with Expect must have been used; if not, the transcript shows
        // what was asked instead.
        EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
        // The window was built on specimens, so it is destroyed before the list is closed.
        window.reset();
        specimens.Close();
        ItemsDbTest::TearDown();
    }

    DacGrid& Grid() { return *window->grdSpecimens; }
    TDACGUIConnector& Connector() { return window->connector; }

    void ClickRow(int row)
    {
        // The grid counts the title row as row 0 but model indexes do not, hence row - 1. The
        // click lands on the cell in the Code column.
        const QRect cell = Grid().visualRect(Grid().model()->index(row - 1, TSpecimenWindow::colCode));
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
    void ClickHeader(int column)
    {
        QHeaderView* header = Grid().horizontalHeader();
        // The point is the middle of the section in header viewport coordinates, so the click hits
        // that column's header.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Check boxes and radio buttons take clicks on their box and label only.
    static void ClickBox(QAbstractButton* box)
    {
        // An x of 6 lands on the indicator near the left edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void TypeInto(QLineEdit* edit, const QString& text, bool replace = false)
    {
        // The edit needs focus to receive key events. With replace, Ctrl+A followed by Backspace
        // clears the field first, so the text replaces the old value instead of being appended.
        edit->setFocus();
        if (replace) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        // Keys are sent one at a time, so the connector sees every intermediate text, as in the
        // "-" and "1.5x" cases further down.
        QTest::keyClicks(edit, text);
    }
    QStringList Column(int column)
    {
        QStringList cells;
        // The loop starts at row 1 to skip the title row.
        for (int row = 1; row < Grid().RowCount(); ++row)
            cells << Grid().Cells(column, row);
        return cells;
    }
    // The selected row, the object the connector hands out for it and the object
    // the controls show must be one and the same.
    void ExpectInStep(const QString& itemID)
    {
        const int row = Grid().Row();
        // Row 0 is the title, so a selected data row is at least 1.
        ASSERT_GE(row, 1);
        EXPECT_EQ(Grid().Cells(TSpecimenWindow::colItemID, row), itemID);
        TDACDatabaseClassItem* item = Connector().SelectedObject();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemID(), itemID);
        EXPECT_EQ(specimens.Item(), item);
        EXPECT_EQ(window->edtCode->text(), Grid().Cells(TSpecimenWindow::colCode, row));
    }
    // Returns an empty string when nothing has been shown yet.
    QString LastMessage() const { return ui.Transcript().isEmpty() ? QString() : ui.Transcript().last(); }
    // Counted through Peek, so the check adds nothing to the SQL log.
    int StoredRows() { return Peek(QStringLiteral("SELECT COUNT(*) FROM SPECIMENS")).toInt(); }

    TTestUserInterface ui;
    std::unique_ptr<TSpecimenWindow> window;
};

TEST_F(ConnectorTest, ShowsTheListWithItsHiddenItemColumnAndSelectsTheAskedRow)
{
    // Four data rows plus the title row make a RowCount of 5, and {C} is on row 3.
    Connector().Start(QStringLiteral("{C}"));
    EXPECT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(Grid().ColumnTitles(), QStringList({"ItemID", "Code", "Amount", "Active"}));
    // The ItemID column is kept at width 1: it is out of sight but still there for searches and
    // copies.
    EXPECT_EQ(Grid().columnWidth(0), 1);
    EXPECT_EQ(Column(TSpecimenWindow::colItemID), QStringList({"{A}", "{B}", "{C}", "{d}"}));
    // {B} has no amount, so its cell shows the placeholder text.
    EXPECT_EQ(Column(TSpecimenWindow::colAmount), QStringList({"2.5", "<no value given>", "-1", "0.5"}));
    EXPECT_EQ(Grid().Row(), 3);
    ExpectInStep(QStringLiteral("{C}"));
    EXPECT_EQ(Grid().HintText(), QStringLiteral("4 rows"));
    EXPECT_EQ(Connector().State(), TDACGUIConnector::csStarted);

    // An ID the list does not hold: told, and the first row instead.
    Connector().Stop();
    // Start works only from the stopped state, as the last assertion shows, so the connector is
    // stopped first.
    Connector().Start(QStringLiteral("{X}"));
    EXPECT_EQ(LastMessage(), QStringLiteral("Warning: Could not locate ItemID=\"{X}\", jumping to first record."));
    ExpectInStep(QStringLiteral("{A}"));
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { Connector().Start(); }),
              QStringLiteral("TDACGUIConnector.Start : DACGUIConnector not in stopped state"));
}

TEST_F(ConnectorTest, AnEmptyListShowsAPlaceholderRowThatAnInsertReuses)
{
    // The list is reopened with a filter that matches no code, so it is empty before Start.
    specimens.Close();
    specimens.FilterAdd(QStringLiteral("CODE=%s"), {SQLTextArg(QStringLiteral("none"))});
    specimens.Open();
    Connector().Start();
    // The grid shows the title plus one placeholder row with no item behind it, so no object is
    // selected.
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), QString());
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 1), QStringLiteral("<not available>"));
    EXPECT_EQ(Connector().SelectedObject(), nullptr);
    // Only the second flag is on. With no item, every other action, Save among them, is off.
    EXPECT_EQ(Connector().ActionStatus(), (TActionStatus{false, true, false, false, false, false, false}));
    // The code edit must not accept input: it is either disabled or read-only.
    EXPECT_FALSE(window->edtCode->isEnabled() && !window->edtCode->isReadOnly());

    Grid().setFocus();
    // Insert fills the placeholder row instead of adding a row, so RowCount stays 2, and the new
    // item's default code NEW shows in both the grid and the edit.
    QTest::keyClick(&Grid(), Qt::Key_Insert);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 1), QStringLiteral("NEW"));
    EXPECT_EQ(window->edtCode->text(), QStringLiteral("NEW"));
    EXPECT_TRUE(Connector().ActionStatus().Save);
    // Cancelling without a question drops the new item, and the placeholder text comes back.
    EXPECT_TRUE(Connector().CancelChangesSelectedRow(false));
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 1), QStringLiteral("<not available>"));
}

TEST_F(ConnectorTest, EditsThroughTheControlsAndAsksBeforeTheRowChanges)
{
    Connector().Start(QStringLiteral("{A}"));
    // A single key already changes the item: {A}'s "beta" becomes "betax" in the grid cell, and
    // the item turns isEdited.
    TypeInto(window->edtCode, QStringLiteral("x"));
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 1), QStringLiteral("betax"));
    EXPECT_EQ(specimens.ItemAt(0)->ItemState(), isEdited);
    EXPECT_EQ(Connector().ActionStatus(), (TActionStatus{true, false, true, true, false, false, false}));

    // Cancel: the selection stays, so do the changes.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::Cancel);
    // Clicking another row asks to save first. The Cancel announced above keeps the selection on
    // row 1.
    ClickRow(2);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(window->edtCode->text(), QStringLiteral("betax"));

    // Yes: stored, and the move happens.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::Yes);
    ClickRow(2);
    ExpectInStep(QStringLiteral("{B}"));
    // Yes writes the row before the move: the stored CODE is the typed text, and the item is back
    // in browse.
    EXPECT_EQ(Peek(QStringLiteral("SELECT CODE FROM SPECIMENS WHERE SPECIMENGUID='{A}'")).toString(),
              QStringLiteral("betax"));
    EXPECT_EQ(specimens.ItemAt(0)->ItemState(), isBrowse);

    // No: reverted, row repainted, and the cursor key's move happens.
    TypeInto(window->edtCode, QStringLiteral("y"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::No);
    Grid().setFocus();
    // The down key triggers the same question. With No, the "y" typed into {B} is dropped, row 2
    // shows "Alpha" again, and the move to {C} goes ahead.
    QTest::keyClick(&Grid(), Qt::Key_Down);
    ExpectInStep(QStringLiteral("{C}"));
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 2), QStringLiteral("Alpha"));
    EXPECT_EQ(specimens.ItemAt(1)->ItemState(), isBrowse);
}

TEST_F(ConnectorTest, EveryWayOfMovingTheSelectionAsksFirst)
{
    Connector().Start(QStringLiteral("{A}"));
    // A pending edit on {A} makes each move below ask first.
    TypeInto(window->edtCode, QStringLiteral("x"));
    Grid().setFocus();
    // The helper announces a Cancel, runs the move, then checks that the row stayed at 1 and that
    // the answer was used, which shows the move did ask.
    const auto refuse = [&](const char* how, const std::function<void()>& move) {
        ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::Cancel);
        move();
        EXPECT_EQ(Grid().Row(), 1) << how;
        EXPECT_TRUE(ui.AllConsumed()) << how;
    };
    refuse("right button", [&] {
        // Model index 2 is grid row 3, so the right click aims at {C}.
        const QRect cell = Grid().visualRect(Grid().model()->index(2, TSpecimenWindow::colCode));
        QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, cell.center());
    });
    refuse("page down", [&] { QTest::keyClick(&Grid(), Qt::Key_PageDown); });
    refuse("ctrl+end", [&] { QTest::keyClick(&Grid(), Qt::Key_End, Qt::ControlModifier); });
    refuse("tab past the row end", [&] {
        // Active is the last column, so a Tab from there would leave the row.
        Grid().setCurrentCell(0, TSpecimenWindow::colActive);
        QTest::keyClick(&Grid(), Qt::Key_Tab);
    });

    // Neither dragging nor typing a letter moves it at all.
    const QPoint first = Grid().visualRect(Grid().model()->index(0, TSpecimenWindow::colCode)).center();
    const QPoint third = Grid().visualRect(Grid().model()->index(2, TSpecimenWindow::colCode)).center();
    // A drag from row 1 to row 3 and a typed letter get no announced answer, and the row must stay
    // at 1.
    QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, first);
    QTest::mouseMove(Grid().viewport(), third);
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, third);
    QTest::keyClicks(&Grid(), QStringLiteral("g"));
    EXPECT_EQ(Grid().Row(), 1);
    ExpectInStep(QStringLiteral("{A}"));
    // Passing false cancels without asking, so no answer has to be announced.
    EXPECT_TRUE(Connector().CancelChangesSelectedRow(false));
}

TEST_F(ConnectorTest, UnreadableNumbersTurnRedBlockSavingAndAreDiscardedOnlyWhenTheUserAgrees)
{
    Connector().Start(QStringLiteral("{A}"));
    // Each text replaces the whole field, and valid says whether it reads as a number. A comma
    // decimal, a lone sign or point, and trailing letters fail; an empty field, a signed number
    // and an exponent form pass.
    const struct {
        const char* typed;
        bool valid;
    } cases[] = {{"-", false}, {"+", false}, {".", false}, {"1.5x", false}, {"1,5", false},
                 {"", true},   {"-3", true},  {"+4.5", true}, {"1E-5", true}};
    for (const auto& c : cases) {
        TypeInto(window->edtAmount, QString::fromLatin1(c.typed), true);
        // InvalidInput and the red base colour of the edit both follow the text typed last.
        EXPECT_EQ(Connector().InvalidInput(), !c.valid) << c.typed;
        EXPECT_EQ(window->edtAmount->palette().color(QPalette::Base) == TDACGUIConnector::InvalidColor(), !c.valid)
            << c.typed;
    }
    // The last case, 1E-5, was valid, so the item holds it. Alternative 2 of the value is read as
    // a double; any other alternative gives 0, so the check fails instead of throwing
    // bad_variant_access.
    EXPECT_DOUBLE_EQ(specimens.ItemAt(0)->value(SpecimensTable::Amount).index() == 2
                         ? std::get<double>(specimens.ItemAt(0)->value(SpecimensTable::Amount))
                         : 0,
                     1E-5);

    TypeInto(window->edtAmount, QStringLiteral("-"), true);
    // Compared with the flags of a plain edit in the earlier test, only the third flag differs: it
    // goes off while the amount cannot be read.
    EXPECT_EQ(Connector().ActionStatus(), (TActionStatus{true, false, false, true, false, false, false}));
    // Moving while the input cannot be read asks its own question. Cancel keeps row 1 and the "-".
    ui.Expect(TMsgKind::Confirmation, TDACGUIConnector::InvalidInputQuestion(), TAnswer::Cancel);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(window->edtAmount->text(), QStringLiteral("-"));

    // OK discards every change to {A}, including the valid 1E-5 typed earlier, since the grid
    // shows 2.5 again. The move to {B} then goes ahead.
    ui.Expect(TMsgKind::Confirmation, TDACGUIConnector::InvalidInputQuestion(), TAnswer::OK);
    ClickRow(2);
    ExpectInStep(QStringLiteral("{B}"));
    EXPECT_FALSE(Connector().InvalidInput());
    EXPECT_EQ(specimens.ItemAt(0)->ItemState(), isBrowse);
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colAmount, 1), QStringLiteral("2.5"));
}

TEST_F(ConnectorTest, ALockedItemRefusesEditsAndDeletes)
{
    // The lock comes from IsLocked, which returns the row's PROTECTED value.
    Connector().Start(QStringLiteral("{C}"));
    // The predefined row carries the lock, the others do not.
    EXPECT_FALSE(Grid().CellIcon(TSpecimenWindow::colCode, 3).isNull());
    EXPECT_TRUE(Grid().CellIcon(TSpecimenWindow::colCode, 2).isNull());
    EXPECT_TRUE(window->edtCode->isReadOnly());
    // The edit is read-only, so typing leaves "gamma" untouched.
    TypeInto(window->edtCode, QStringLiteral("z"));
    EXPECT_EQ(window->edtCode->text(), QStringLiteral("gamma"));
    EXPECT_FALSE(Connector().ActionStatus().Delete);

    // The click on the check box reaches the connector, which reports the lock and leaves both the
    // box unchecked and the item in browse.
    ClickBox(window->cbActive);
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: This record is locked for editing"));
    EXPECT_FALSE(window->cbActive->isChecked());
    EXPECT_EQ(specimens.ItemAt(2)->ItemState(), isBrowse);

    // Delete key: nothing happens, nothing asked.
    Grid().setFocus();
    // With Delete off no question is shown, so no answer is announced.
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(StoredRows(), 4);
    // Called directly, the delete asserts instead.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { Connector().DeleteSelectedRow(false); }),
              QStringLiteral("TDACGUIConnector.DeleteSelectedRow : Delete not allowed"));
}

TEST_F(ConnectorTest, InsertAndDeleteKeepGridRowAndListCursorTogether)
{
    Connector().Start(QStringLiteral("{B}"));
    Grid().setFocus();
    // The new row is appended as grid row 5 after the four existing rows, making RowCount 6, and
    // the cursor moves to the new item.
    QTest::keyClick(&Grid(), Qt::Key_Insert);
    EXPECT_EQ(Grid().RowCount(), 6);
    EXPECT_EQ(Grid().Row(), 5);
    const QString newID = specimens.Item()->ItemID();
    ExpectInStep(newID);
    // Code is typed and then cleared, so the item is left edited with an empty Code.
    TypeInto(window->edtCode, QStringLiteral("1"));

    // Saving a row that fails its check: told, and the row keeps its changes.
    TypeInto(window->edtCode, QString(), true);
    // Yes tries to save. CheckSave throws on the empty Code, the error is shown, and the move to
    // the first row is abandoned with the item still inserted.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::Yes);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Code cannot be empty"));
    EXPECT_EQ(Grid().Row(), 5);
    EXPECT_EQ(specimens.Item()->ItemState(), isInserted);

    // No: the new row goes, nothing was written.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::No);
    // No drops the unsaved new item, so there are four data rows and four stored rows again, and
    // Ctrl+Home reaches {A}.
    QTest::keyClick(&Grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(specimens.Count(), 4);
    ExpectInStep(QStringLiteral("{A}"));
    EXPECT_EQ(StoredRows(), 4);

    // An insert saved through the connector.
    QTest::keyClick(&Grid(), Qt::Key_Insert);
    TypeInto(window->edtCode, QStringLiteral("kept"), true);
    // SaveSelectedRow saves without asking, and the new row stays selected.
    EXPECT_TRUE(Connector().SaveSelectedRow());
    EXPECT_EQ(StoredRows(), 5);
    ExpectInStep(specimens.Item()->ItemID());

    // Delete asks; Cancel keeps the row; OK deletes it and selects the next one.
    ClickRow(2);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this specimen ?"),
              TAnswer::Cancel);
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(StoredRows(), 5);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this specimen ?"), TAnswer::OK);
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(StoredRows(), 4);
    // {B} on row 2 is gone, so {C} moves up into row 2 and is selected.
    EXPECT_EQ(Grid().Row(), 2);
    ExpectInStep(QStringLiteral("{C}"));

    // The last row deleted: the one before it is selected.
    QTest::keyClick(&Grid(), Qt::Key_End, Qt::ControlModifier);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this specimen ?"), TAnswer::OK);
    // The rows are now {A}, {C}, {d} and the saved new item. Deleting that last row leaves three
    // data rows and selects {d}.
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Grid().RowCount(), 4);
    ExpectInStep(QStringLiteral("{d}"));
}

TEST_F(ConnectorTest, CancelAsksAndRevertsTheRow)
{
    Connector().Start(QStringLiteral("{d}"));
    // The code of {d} is empty, so "abc" is the whole text.
    TypeInto(window->edtCode, QStringLiteral("abc"), true);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you want to cancel the changes to this specimen?"),
              TAnswer::Cancel);
    // With true the cancel asks first. Cancel makes it return false, and the text stays.
    EXPECT_FALSE(Connector().CancelChangesSelectedRow(true));
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 4), QStringLiteral("abc"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you want to cancel the changes to this specimen?"),
              TAnswer::OK);
    EXPECT_TRUE(Connector().CancelChangesSelectedRow(true));
    // OK restores the empty code of {d} in both the edit and the grid.
    EXPECT_EQ(window->edtCode->text(), QString());
    EXPECT_EQ(Grid().Cells(TSpecimenWindow::colCode, 4), QString());
    EXPECT_EQ(specimens.Item()->ItemState(), isBrowse);
}

TEST_F(ConnectorTest, SortingByAHeaderKeepsTheSelectedObject)
{
    Connector().Start(QStringLiteral("{A}"));
    // The order is ascending and ignores case: "", Alpha, beta, gamma. That puts {A} ("beta") on
    // row 3, and it stays selected.
    ClickHeader(TSpecimenWindow::colCode);
    EXPECT_EQ(Column(TSpecimenWindow::colCode), QStringList({"", "Alpha", "beta", "gamma"}));
    ExpectInStep(QStringLiteral("{A}"));
    EXPECT_EQ(Grid().Row(), 3);
    // A second click on the same header reverses the order.
    ClickHeader(TSpecimenWindow::colCode);
    EXPECT_EQ(Column(TSpecimenWindow::colCode), QStringList({"gamma", "beta", "Alpha", ""}));
    ExpectInStep(QStringLiteral("{A}"));
    // Numbers as numbers.
    ClickHeader(TSpecimenWindow::colAmount);
    // Only the first three cells are compared.
    EXPECT_EQ(Column(TSpecimenWindow::colAmount).mid(0, 3), QStringList({"-1", "0.5", "2.5"}));
    ExpectInStep(QStringLiteral("{A}"));

    // Pending changes are settled first; refusing keeps the order.
    TypeInto(window->edtCode, QStringLiteral("q"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::Cancel);
    // Cancel keeps the amount order, and no busy state is left behind.
    ClickHeader(TSpecimenWindow::colCode);
    EXPECT_EQ(Column(TSpecimenWindow::colAmount).mid(0, 3), QStringList({"-1", "0.5", "2.5"}));
    EXPECT_EQ(ui.BusyDepth(), 0);

    // A refill after a save keeps the user's sort.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::Yes);
    // Yes saves "betaq", and the grid is then sorted by code.
    ClickHeader(TSpecimenWindow::colCode);
    ExpectInStep(QStringLiteral("{A}"));
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Insert);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the specimen ?"), TAnswer::No);
    // No drops the inserted row. The column still reads ascending, with the saved "betaq" of {A}
    // in third place.
    QTest::keyClick(&Grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Column(TSpecimenWindow::colCode), QStringList({"", "Alpha", "betaq", "gamma"}));
}

TEST_F(ConnectorTest, FindsForwardAndBackwardWithoutWrappingAround)
{
    TfrmFindInGrid find;
    // The connector opens this find window on Ctrl+F and on Search(true).
    Connector().SetFindWindow(&find);
    Connector().Start(QStringLiteral("{A}"));

    // Ctrl+F opens the window; the user types and goes forward.
    QTimer::singleShot(0, [&] {
        // The timer fires inside the modal find window opened below.
        QTest::keyClicks(find.findChild<QComboBox*>("cbxSearchString"), "GAM");
        QTest::mouseClick(find.findChild<QPushButton*>("btnForward"), Qt::LeftButton);
    });
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_F, Qt::ControlModifier);
    // Forward from {A}, ignoring case and matching any part of a field, the first match is "gamma"
    // of {C}, and the Code column becomes current.
    ExpectInStep(QStringLiteral("{C}"));
    EXPECT_EQ(Grid().currentColumn(), TSpecimenWindow::colCode);

    // Without asking, the last search is repeated; nothing after the last match.
    Connector().Search(false);
    EXPECT_EQ(LastMessage(), QStringLiteral("Information: Search string 'GAM' not found"));
    ExpectInStep(QStringLiteral("{C}"));

    // Backward, case-sensitive, whole field, one column.
    struct Case {
        const char* text;
        bool caseSensitive;
        bool whole;
        const char* column;
        const char* found; // nullptr: not found
    } cases[] = {
        {"alpha", false, true, "Code", "{B}"}, {"alpha", true, false, "Code", nullptr},
        {"alp", false, true, "Code", nullptr}, {"bet", false, false, "<all columns>", "{A}"},
        {"{B}", true, true, "ItemID", "{B}"},  {"Yes", true, true, "Active", "{A}"},
    };
    // Each case starts from {d} and searches backward, so {d} itself is never tested: "Yes"
    // matches {A} even though {d} is Active too. "alpha" finds "Alpha" of {B} only when case is
    // ignored; "alp" fails as a whole field; "bet" over all columns finds {A}; and the hidden
    // ItemID column can be searched.
    for (const Case& c : cases) {
        Connector().SelectRowFromItemID(QStringLiteral("{d}"));
        // The timer fires inside Search(true) during this iteration, so capturing c by reference
        // holds.
        QTimer::singleShot(0, [&] {
            auto* search = find.findChild<QComboBox*>("cbxSearchString");
            search->setEditText(QString());
            QTest::keyClicks(search, c.text);
            find.findChild<QComboBox*>("cbxLookIn")->setCurrentText(c.column);
            find.findChild<QCheckBox*>("cbCaseSensitive")->setChecked(c.caseSensitive);
            ClickBox(find.findChild<QRadioButton*>(c.whole ? "rbWholeField" : "rbAnyPartOfField"));
            QTest::mouseClick(find.findChild<QPushButton*>("btnBackward"), Qt::LeftButton);
        });
        // The transcript is cleared so that a found case leaves it empty.
        ui.ClearTranscript();
        Connector().Search(true);
        EXPECT_EQ(LastMessage(), c.found ? QString() : QStringLiteral("Information: Search string '%1' not found").arg(c.text))
            << c.text;
        ExpectInStep(QString::fromLatin1(c.found ? c.found : "{d}"));
    }

    // Backward from the first row finds nothing.
    Connector().GotoFirstRow();
    find.findChild<QCheckBox*>("cbCaseSensitive")->setChecked(false);
    // Search(false) repeats the last search, backward for "Yes". From the first row there is
    // nothing before it, and the search does not wrap around to {d}.
    Connector().Search(false);
    EXPECT_EQ(LastMessage(), QStringLiteral("Information: Search string 'Yes' not found"));
    ExpectInStep(QStringLiteral("{A}"));

    // Cancel ends the search quietly.
    QTimer::singleShot(0, [&] { QTest::keyClick(&find, Qt::Key_Escape); });
    Connector().Search(true);
    ExpectInStep(QStringLiteral("{A}"));
}

TEST_F(ConnectorTest, CopiesRowsToTheClipboardWithTheItemColumn)
{
    Connector().Start(QStringLiteral("{B}"));
    // A copied row includes the hidden ItemID column. Cells are separated by tabs, each row ends
    // in CRLF, and a missing amount appears as its placeholder text.
    Connector().CopySelectedRowToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("{B}\tAlpha\t<no value given>\tNo\r\n"));
    // Copying all rows puts the title row first.
    Connector().CopyAllRowsToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("ItemID\tCode\tAmount\tActive\r\n{A}\tbeta\t2.5\tYes\r\n{B}\tAlpha\t<no value given>\tNo\r\n"
                             "{C}\tgamma\t-1\tNo\r\n{d}\t\t0.5\tYes\r\n"));
    // Rows 0 to 4 exist, counting the title row, so 5 is past the end.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { TStringGridUtils::RowsText(Grid(), 0, 5); }),
              QStringLiteral("TStringGridUtils.RowsText : Illegal row index (5)"));
}

TEST_F(ConnectorTest, ConfigurationMistakesAreNamed)
{
    // This connector has no name, no grid and no grid setter, so its questions fall back to
    // "item".
    TDACGUIConnector bare(QString(), ui);
    EXPECT_EQ(bare.SaveQuestion(), QStringLiteral("Save the item ?"));
    EXPECT_EQ(bare.DeleteQuestion(), QStringLiteral("Do you really want to delete this item ?"));
    EXPECT_EQ(bare.CancelQuestion(), QStringLiteral("Do you want to cancel the changes to this item?"));
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { bare.Start(); }),
              QStringLiteral("TDACGUIConnector.Start : No InitGridSetter defined"));
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { bare.SetGrid(nullptr); }),
              QStringLiteral("TDACGUIConnector.SetGrid : Object not assigned"));
    // 3 is not a known connector state.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { bare.SetState(3); }),
              QStringLiteral("TDACGUIConnector.SetState : internal error"));
    Connector().Start();
    // This runs on the started connector of the window, where rows 0 to 4 exist.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { Connector().ItemIDOfRowIndex(5); }),
              QStringLiteral("TDACGUIConnector.ItemIDOfRowIndex : Illegal row index (5)"));
}

} // namespace
