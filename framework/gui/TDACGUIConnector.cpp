/*
 * Ties a DacGrid, a TDACDatabaseClass list and a window's edit controls together. Setters supply
 * the grid, list and window routines, and Start checks them, builds the grid once, fills one row
 * per list item and hooks the grid's callbacks. From then on, row moves, sorts and key presses
 * arrive through Guarded, so an exception becomes an error message. Three pieces of state are
 * shared by every path. m_state set to csBusy mutes control-change events while the connector
 * itself writes controls. m_invalidInput, raised by ReadFloat/ReadInteger, blocks saving.
 * m_actionStatus is rebuilt by SetActionStatus after each action and pushed to
 * OnActionStatusChanged.
 */
#include "TDACGUIConnector.h"

#include "TStringGridUtils.h"
#include "TfrmFindInGrid.h"
#include "WholeNumber.h"

#include "DACErrors.h"
#include "DACValues.h"
#include "SlotGuard.h"
#include "TDACDatabaseClass.h"
#include "TDACDatabaseClassItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <cmath>
#include <string>

namespace {

// True only for a non-null item that is edited or inserted; a null item counts as unchanged, so
// paths with no selected object skip the save question.
bool IsChanged(const TDACDatabaseClassItem* item)
{
    return item && (item->ItemState() == isEdited || item->ItemState() == isInserted);
}

} // namespace

// The three questions are built once here; a blank or all-space name becomes "item", so "" gives
// "Save the item ?", while a non-blank name is used untrimmed.
TDACGUIConnector::TDACGUIConnector(const QString& itemName, IUserInterface& ui, QObject* parent)
    : QObject(parent), m_ui(ui)
{
    const QString name = itemName.trimmed().isEmpty() ? QStringLiteral("item") : itemName;
    m_saveQuestion = Format(QStringLiteral("Save the %s ?"), {name});
    m_deleteQuestion = Format(QStringLiteral("Do you really want to delete this %s ?"), {name});
    m_cancelQuestion = Format(QStringLiteral("Do you want to cancel the changes to this %s?"), {name});
}

TDACGUIConnector::~TDACGUIConnector()
{
    // The window may be half gone already: it is told nothing more.
    OnActionStatusChanged = nullptr;
    // Stop still removes the grid callbacks that capture this; m_grid is a QPointer, so a grid
    // already destroyed reads as null and DetachGridEvents returns at once.
    Stop();
}

// className() is virtual, so a subclass's errors carry its own class name together with the
// operation and text.
QString TDACGUIConnector::Msg(const char* operation, const QString& text) const
{
    return DacObjectMessage(className(), QString::fromLatin1(operation), text);
}

// Every precondition check in the class goes through here and throws EAssertionFailed, so an
// operation stops before it changes anything past the failed check.
void TDACGUIConnector::Assert(bool condition, const char* operation, const QString& text) const
{
    if (!condition)
        throw EAssertionFailed(Msg(operation, text));
}

void TDACGUIConnector::AssertGrid(const char* operation) const
{
    Assert(m_grid, operation, QStringLiteral("No Grid defined"));
}

void TDACGUIConnector::AssertList(const char* operation) const
{
    Assert(m_list, operation, QStringLiteral("No ObjectList defined"));
    // This check must follow the null check: it dereferences m_list, and the throw above keeps it
    // from running when the list is missing.
    Assert(m_list->IsOpen(), operation, QStringLiteral("ObjectList is not open"));
}

void TDACGUIConnector::AssertRoutines(const char* operation) const
{
    // The InitGridSetter is checked only in Start, because only InitGrid calls it.
    Assert(bool(m_populateGridRow), operation, QStringLiteral("No PopulateGridRow defined"));
    Assert(bool(m_interchange), operation, QStringLiteral("No ObjectControlsInterchange defined"));
}

// --- configuration ------------------------------------------------------------------------

void TDACGUIConnector::SetGrid(DacGrid* grid)
{
    // Each setter throws on a null pointer or empty routine and then keeps the previous value.
    Assert(grid, "SetGrid", QStringLiteral("Object not assigned"));
    m_grid = grid;
}

void TDACGUIConnector::SetInitGridSetter(TInitGridSetter routine)
{
    Assert(bool(routine), "SetInitGridSetter", QStringLiteral("Object not assigned"));
    m_initGridSetter = std::move(routine);
}

void TDACGUIConnector::SetPopulateGridRow(TPopulateGridRow routine)
{
    Assert(bool(routine), "SetPopulateGridRow", QStringLiteral("Object not assigned"));
    m_populateGridRow = std::move(routine);
}

void TDACGUIConnector::SetObjectControlsInterchange(TObjectControlsInterchange routine)
{
    Assert(bool(routine), "SetObjectControlsInterchange", QStringLiteral("Object not assigned"));
    m_interchange = std::move(routine);
}

void TDACGUIConnector::SetObjectList(TDACDatabaseClass* list)
{
    Assert(list, "SetObjectList", QStringLiteral("Object not assigned"));
    m_list = list;
}

// Not range-checked here; InitGrid widens the grid when the column lies past its last one.
void TDACGUIConnector::SetGridColumnItemID(int column) { m_itemIDColumn = column; }

// --- state and life -------------------------------------------------------------------------

void TDACGUIConnector::SetState(int state)
{
    // Only 0 to 2 pass (stopped, started, busy); the value is stored in the uint8_t state.
    Assert(state >= csStopped && state <= csBusy, "SetState", QStringLiteral("internal error"));
    m_state = uint8_t(state);
}

// Runs once per connector, guarded by m_gridInitialised, so a later Stop and Start keep the
// window's grid layout.
void TDACGUIConnector::InitGrid()
{
    DacGrid& grid = *m_grid;
    // Header plus one placeholder data row, which PrepareUserControls later resizes.
    grid.SetRowCount(2);
    // For example, an ID column of 5 in a 3-column grid makes the grid 6 columns wide.
    if (grid.ColCount() <= m_itemIDColumn)
        grid.SetColCount(m_itemIDColumn + 1);
    QFont bold = grid.horizontalHeader()->font();
    bold.setBold(true);
    grid.horizontalHeader()->setFont(bold);
    grid.verticalHeader()->setDefaultSectionSize(18);
    grid.verticalHeader()->setMinimumSectionSize(1);
    grid.horizontalHeader()->setFixedHeight(21);
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid.horizontalHeader()->setSortIndicatorShown(true);
    QPalette palette = grid.palette();
    const QColor selection(249, 211, 211);
    const QColor selectionText = grid.palette().color(QPalette::WindowText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, selectionText);
    }
    grid.setPalette(palette);
    grid.SetCells(m_itemIDColumn, 0, QStringLiteral("ItemID"));
    // One pixel wide: the ID column stays out of sight yet holds the IDs every row lookup reads.
    grid.SetColWidth(m_itemIDColumn, 1);
    // The item-ID column is for the connector, not for the user to widen.
    grid.horizontalHeader()->setSectionResizeMode(m_itemIDColumn, QHeaderView::Fixed);
    grid.SelectRow(1);
    // Later code assumes a data row is selected; the check throws if the grid refused the
    // selection.
    Assert(grid.Row() == 1, "InitGrid", QStringLiteral("internal error"));
    // Called last so the window's own settings override the defaults set above.
    m_initGridSetter();
    m_gridInitialised = true;
}

void TDACGUIConnector::Start(const QString& itemID)
{
    // Start may only follow a stop; a second Start without Stop throws here.
    Assert(m_state == csStopped, "Start", QStringLiteral("DACGUIConnector not in stopped state"));
    Assert(bool(m_initGridSetter), "Start", QStringLiteral("No InitGridSetter defined"));
    AssertGrid("Start");
    AssertList("Start");
    AssertRoutines("Start");
    if (!m_gridInitialised)
        InitGrid();
    // Cleared before filling so the selections made while filling raise no save question;
    // AttachGridEvents sets it again afterwards.
    m_grid->OnBeforeRowChange = nullptr;
    PrepareUserControls(itemID);
    AttachGridEvents();
    SetActionStatus(SelectedObject());
    // Set last: until now ControlChangeEventHandler ignores control changes, because it acts only
    // in csStarted.
    m_state = csStarted;
}

void TDACGUIConnector::Stop()
{
    // An all-false status tells the window to disable every action; this may be called when
    // already stopped.
    m_actionStatus = TActionStatus();
    if (OnActionStatusChanged)
        OnActionStatusChanged(m_actionStatus);
    DetachGridEvents();
    m_state = csStopped;
}

void TDACGUIConnector::AttachGridEvents()
{
    // allow is preset to false so an exception inside the guarded call blocks the move instead of
    // letting it through.
    m_grid->OnBeforeRowChange = [this](int oldRow, int newRow, bool& allow) {
        allow = false;
        Guarded([&] { BeforeRowChange(oldRow, newRow, allow); });
    };
    m_grid->OnBeforeSort = [this](int column, bool& allow) {
        allow = false;
        Guarded([&] { BeforeSort(column, allow); });
    };
    m_grid->OnAfterSort = [this](int column) { Guarded([&] { AfterSort(column); }); };
    m_grid->OnKeyReleased = [this](QKeyEvent* event) { Guarded([&] { KeyReleased(event); }); };
    // Counts rows below the header, e.g. RowCount 11 gives "10 rows".
    m_grid->OnHint = [this] { return Format(QStringLiteral("%d rows"), {m_grid->RowCount() - 1}); };
}

void TDACGUIConnector::DetachGridEvents()
{
    // Returns early when no grid was set or the grid has been destroyed.
    if (!m_grid)
        return;
    m_grid->OnBeforeRowChange = nullptr;
    m_grid->OnBeforeSort = nullptr;
    m_grid->OnAfterSort = nullptr;
    m_grid->OnKeyReleased = nullptr;
    m_grid->OnHint = nullptr;
}

// --- filling the grid ----------------------------------------------------------------------

void TDACGUIConnector::ClearGrid(const QString& text)
{
    DacGrid& grid = *m_grid;
    // Only cells that exist are cleared, text and icon alike.
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColCount(); ++column) {
            if (QTableWidgetItem* cell = grid.item(row - 1, column)) {
                cell->setText(QString());
                cell->setIcon(QIcon());
            }
        }
    }
    // Row 1 shows the status text in every visible column while its ID cell stays empty, so it
    // maps to no object.
    for (int column = 0; column < grid.ColCount(); ++column)
        if (column != m_itemIDColumn)
            grid.SetCells(column, 1, text);
}

void TDACGUIConnector::PrepareUserControls(const QString& itemID)
{
    // With items, the grid gets one row per item plus the header, e.g. 3 items give RowCount 4 and
    // data rows 1 to 3, painted in the list's order while its cursor walks First to Eof.
    if (m_list->HasItems()) {
        ClearGrid(QStringLiteral("<filling...>"));
        m_grid->SetRowCount(m_list->Count() + 1);
        int row = 1;
        for (m_list->First(); !m_list->Eof(); m_list->Next(), ++row) {
            for (int column = 0; column < m_grid->ColCount(); ++column)
                m_grid->SetCells(column, row, QString());
            RepaintRow(row, m_list->Item());
        }
        // Without a sort by the user the rows keep the list's own order.
        if (m_sortColumn >= 0)
            m_grid->SortRows(m_sortColumn, m_grid->SortOrder());
    } else {
        m_grid->SetRowCount(2);
        ClearGrid(QStringLiteral("<not available>"));
    }
    // Also shows the chosen row's object in the controls and recomputes the action status.
    SelectRowFromItemID(itemID);
}

void TDACGUIConnector::RepaintRow(int row, TDACDatabaseClassItem* item)
{
    // The ID cell is written even for a null item, so a cleared row maps to no object; the
    // window's painter runs only for a real item.
    m_grid->SetCells(m_itemIDColumn, row, item ? item->ItemID() : QString());
    if (item)
        m_populateGridRow(row, item);
}

void TDACGUIConnector::ShowObject(TDACDatabaseClassItem* item)
{
    // While the window routine sets control values, their change signals find csBusy and are
    // ignored; the rollback restores the previous state even if the routine throws.
    const QScopedValueRollback<uint8_t> busy(m_state, csBusy);
    m_interchange(icObjectToControls, item);
}

QString TDACGUIConnector::CurrentListItemID() const
{
    if (!m_list->HasItems())
        return {};
    const int index = m_list->GetObjectListIndex();
    // A negative index (no current item) falls back to the first item.
    return m_list->ItemAt(index >= 0 ? index : 0)->ItemID();
}

void TDACGUIConnector::RevertChanges(int row, TDACDatabaseClassItem* item)
{
    // An edited object gets its stored values back and is shown and repainted in place, without
    // rebuilding the grid.
    if (item->ItemState() == isEdited) {
        item->CancelChanges();
        ShowObject(item);
        RepaintRow(row, item);
        return;
    }
    // A new object never reached the database: it only leaves the list.
    for (int i = 0; i < m_list->Count(); ++i) {
        if (m_list->ItemAt(i) == item) {
            m_list->DropItem(i);
            break;
        }
    }
    PrepareUserControls(CurrentListItemID());
}

// --- rows and objects ----------------------------------------------------------------------

int TDACGUIConnector::SelectedRowIndex() const
{
    AssertGrid("SelectedRowIndex");
    // May be below 1 when no row is selected; callers test row >= 1 before looking up an object.
    return m_grid->Row();
}

QString TDACGUIConnector::ItemIDOfRowIndex(int row) const
{
    AssertGrid("ItemIDOfRowIndex");
    // Data rows only: with RowCount 5, rows 1 to 4 pass, and the header row 0 throws.
    Assert(row >= 1 && row <= m_grid->RowCount() - 1, "ItemIDOfRowIndex",
           Format(QStringLiteral("Illegal row index (%d)"), {row}));
    return m_grid->Cells(m_itemIDColumn, row);
}

TDACDatabaseClassItem* TDACGUIConnector::ObjectFromItemID(const QString& itemID) const
{
    AssertList("ObjectFromItemID");
    // A blank ID, as in a placeholder row, gives null without touching the list.
    if (itemID.trimmed().isEmpty())
        return nullptr;
    // Moves the list's cursor to the found item, which DeleteSelectedRow relies on before it calls
    // Delete.
    m_list->LocateByItemID(itemID, true);
    return m_list->Item();
}

TDACDatabaseClassItem* TDACGUIConnector::ObjectFromRowIndex(int row) const
{
    return ObjectFromItemID(ItemIDOfRowIndex(row));
}

TDACDatabaseClassItem* TDACGUIConnector::SelectedObject() const
{
    const int row = SelectedRowIndex();
    // No selected data row gives null without any lookup.
    return row >= 1 ? ObjectFromRowIndex(row) : nullptr;
}

void TDACGUIConnector::SelectRowFromItemID(const QString& itemID)
{
    AssertGrid("SelectRowFromItemID");
    AssertList("SelectRowFromItemID");
    int row = 1;
    // The ID column is searched only for a non-blank ID and a list of more than one item;
    // otherwise row 1 is taken directly. The first matching row wins.
    if (!itemID.trimmed().isEmpty() && m_list->Count() > 1) {
        int found = 0;
        for (int r = 1; r < m_grid->RowCount() && !found; ++r)
            if (m_grid->Cells(m_itemIDColumn, r) == itemID)
                found = r;
        if (!found)
            m_ui.Message(TMsgKind::Warning,
                         Format(QStringLiteral("Could not locate ItemID=\"%s\", jumping to first record."), {itemID}),
                         TButtons::OK);
        // A missing ID warns the user and falls back to row 1.
        row = found ? found : 1;
    }
    m_grid->SelectRow(row);
    TDACDatabaseClassItem* item = ObjectFromRowIndex(row);
    ShowObject(item);
    SetActionStatus(item);
}

// Going through the row's ID runs the same select, show and status path as any other selection.
void TDACGUIConnector::GotoFirstRow() { SelectRowFromItemID(ItemIDOfRowIndex(1)); }

void TDACGUIConnector::GotoLastRow() { SelectRowFromItemID(ItemIDOfRowIndex(m_grid->RowCount() - 1)); }

// --- actions -------------------------------------------------------------------------------

bool TDACGUIConnector::SaveSelectedRow() { return SaveSelectedRow(false, m_saveQuestion, TButtons::YesNoCancel); }

bool TDACGUIConnector::SaveSelectedRow(bool ask) { return SaveSelectedRow(ask, m_saveQuestion, TButtons::YesNoCancel); }

bool TDACGUIConnector::SaveSelectedRow(bool ask, const QString& question, TButtons buttons)
{
    // The question must be non-blank only when it will be asked.
    Assert(!ask || !question.trimmed().isEmpty(), "SaveSelectedRow", QStringLiteral("Empty question string"));
    AssertGrid("SaveSelectedRow");
    AssertList("SaveSelectedRow");
    AssertRoutines("SaveSelectedRow");
    // An unreadable number reached the object as a null: saving would put that
    // null over the stored value. Whoever wants the row saved - closing, a reload,
    // a copy - gets the invalid-input question instead: correct it, or lose the
    // changes.
    if (m_invalidInput)
        return CancelChangesSelectedRow(true, InvalidInputQuestion());
    bool result = true;
    const int row = SelectedRowIndex();
    TDACDatabaseClassItem* item = SelectedObject();
    if (IsChanged(item)) {
        // Without ask the answer is Yes, so the object is saved silently.
        const TAnswer answer = ask ? m_ui.Message(TMsgKind::Confirmation, question, buttons) : TAnswer::Yes;
        switch (answer) {
        case TAnswer::Yes:
        case TAnswer::OK:
            // OnBeforeSave runs before Save, so values it sets on the object are saved with it.
            // Any std::exception from either is shown, gives false and leaves the object changed.
            try {
                if (OnBeforeSave)
                    OnBeforeSave(item);
                item->Save();
                ShowObject(item);
                RepaintRow(row, item);
            } catch (const std::exception& error) {
                m_ui.ShowError(ErrorText(error));
                result = false;
            }
            break;
        case TAnswer::No:
            m_invalidInput = false;
            RevertChanges(row, item);
            break;
        case TAnswer::Cancel:
            result = false;
            break;
        default:
            // Any answer other than Yes, OK, No or Cancel, such as one from a different button
            // set, throws.
            throw EAssertionFailed(QStringLiteral("Internal error"));
        }
    }
    // Focus goes back to the grid only on success; a failure or Cancel leaves it on the edit
    // controls.
    if (result)
        m_grid->setFocus();
    SetActionStatus(SelectedObject());
    return result;
}

bool TDACGUIConnector::CancelChangesSelectedRow(bool ask, const QString& question)
{
    AssertGrid("CancelChangesSelectedRow");
    AssertList("CancelChangesSelectedRow");
    AssertRoutines("CancelChangesSelectedRow");
    if (ask) {
        // A blank question falls back to the standard cancel question; any answer but OK gives
        // false and changes nothing.
        const QString text = question.trimmed().isEmpty() ? m_cancelQuestion : question;
        if (m_ui.Message(TMsgKind::Confirmation, text, TButtons::OKCancel) != TAnswer::OK)
            return false;
    }
    const int row = SelectedRowIndex();
    TDACDatabaseClassItem* item = SelectedObject();
    // The flag is kept before clearing, so a row whose object is unchanged but whose controls hold
    // unreadable text is only shown again, which restores the text.
    const bool invalid = m_invalidInput;
    // Showing the object again replaces whatever unreadable text the controls held.
    m_invalidInput = false;
    if (IsChanged(item))
        RevertChanges(row, item);
    else if (invalid)
        ShowObject(item);
    m_grid->setFocus();
    SetActionStatus(SelectedObject());
    return true;
}

bool TDACGUIConnector::DeleteSelectedRow(bool ask)
{
    AssertGrid("DeleteSelectedRow");
    AssertList("DeleteSelectedRow");
    Assert(m_grid->RowCount() > 1, "DeleteSelectedRow", QStringLiteral("The grid is empty"));
    // m_actionStatus.Delete comes from the last SetActionStatus call, so Delete must be allowed
    // for the current selection.
    Assert(m_actionStatus.Delete, "DeleteSelectedRow", QStringLiteral("Delete not allowed"));
    if (ask && m_ui.Message(TMsgKind::Confirmation, m_deleteQuestion, TButtons::OKCancel) != TAnswer::OK)
        return false;
    const int row = SelectedRowIndex();
    QString next;
    // The row below is kept next, else the row above. Deleting row 4 of RowCount 5 keeps row 3's
    // ID; deleting the only row leaves it empty, and PrepareUserControls then selects row 1.
    if (row + 1 < m_grid->RowCount())
        next = ItemIDOfRowIndex(row + 1);
    else if (row - 1 >= 1)
        next = ItemIDOfRowIndex(row - 1);
    // The result is not used: the lookup moves the list's cursor onto this row's item, which
    // Delete then removes.
    ObjectFromRowIndex(row);
    m_list->Delete();
    m_invalidInput = false;
    PrepareUserControls(next);
    SetActionStatus(SelectedObject());
    return true;
}

int TDACGUIConnector::InsertRow()
{
    AssertGrid("InsertRow");
    AssertList("InsertRow");
    AssertRoutines("InsertRow");
    Assert(m_actionStatus.Insert, "InsertRow", QStringLiteral("Insert not allowed"));
    // A non-empty list gets an extra last row, e.g. RowCount 4 becomes 5 and the new row is 4.
    if (m_list->HasItems()) {
        m_grid->SetRowCount(m_grid->RowCount() + 1);
    } else {
        // The placeholder row of the empty list becomes the new one.
        for (int column = 0; column < m_grid->ColCount(); ++column)
            m_grid->SetCells(column, 1, QString());
    }
    const int row = m_grid->RowCount() - 1;
    m_grid->SelectRow(row);
    // The list's new item becomes its current one, which Item() returns next; being inserted, its
    // status turns Save and Cancel on and Insert off.
    m_list->Insert();
    TDACDatabaseClassItem* item = m_list->Item();
    ShowObject(item);
    RepaintRow(row, item);
    SetActionStatus(item);
    return row;
}

void TDACGUIConnector::SetActionStatus(TDACDatabaseClassItem* item)
{
    TActionStatus status;
    // No list, or a closed one, leaves every action false.
    if (m_list && m_list->IsOpen()) {
        // First and Last need more than one item, e.g. a single item gives neither.
        const bool several = m_list->Count() > 1;
        if (!item) {
            status.Insert = m_list->CanInsert();
            status.First = several;
            status.Last = several;
        } else if (m_invalidInput) {
            status.Delete = item->CanDelete();
            status.Cancel = true;
        } else {
            // Insert, First, Last and Copy need the object in browse state; Save and Cancel need
            // it edited or inserted.
            const bool browse = item->ItemState() == isBrowse;
            status.Delete = item->CanDelete();
            status.Insert = browse && m_list->CanInsert();
            status.Save = IsChanged(item);
            status.Cancel = status.Save;
            status.First = browse && several;
            status.Last = status.First;
            status.Copy = status.Insert;
        }
    }
    m_actionStatus = status;
    // The window is told on every call, even when the status has not changed.
    if (OnActionStatusChanged)
        OnActionStatusChanged(m_actionStatus);
}

// --- events --------------------------------------------------------------------------------

bool TDACGUIConnector::SettlePendingChanges()
{
    // Unreadable input comes first: it gets the lose-changes question rather than the save
    // question. With nothing pending, the move is allowed.
    if (m_invalidInput)
        return CancelChangesSelectedRow(true, InvalidInputQuestion());
    if (IsChanged(SelectedObject()))
        return SaveSelectedRow(true, m_saveQuestion, TButtons::YesNoCancel);
    return true;
}

void TDACGUIConnector::BeforeRowChange(int, int newRow, bool& allow)
{
    allow = SettlePendingChanges();
    // The selection moves only when settled; for a data row the new object is shown and the status
    // set before the grid moves. A row outside the data rows is allowed but shows nothing.
    if (allow && newRow >= 1 && newRow < m_grid->RowCount()) {
        TDACDatabaseClassItem* item = ObjectFromRowIndex(newRow);
        ShowObject(item);
        SetActionStatus(item);
    }
}

void TDACGUIConnector::BeforeSort(int column, bool& allow)
{
    // The busy indicator starts before the question. When the sort goes ahead it stays on until
    // AfterSort, and m_sortBusy records that an EndBusy is still owed.
    m_ui.BeginBusy();
    m_sortBusy = true;
    allow = SettlePendingChanges();
    if (allow) {
        const int row = SelectedRowIndex();
        // The selected ID lets AfterSort reselect the same object after the rows move; the column
        // lets later refills sort again.
        m_sortItemID = row >= 1 ? ItemIDOfRowIndex(row) : QString();
        m_sortColumn = column;
        // Control changes during the sort are ignored until AfterSort.
        m_state = csBusy;
    } else {
        m_sortBusy = false;
        m_ui.EndBusy();
    }
}

void TDACGUIConnector::AfterSort(int)
{
    // Back to started before reselecting; the ID is copied and cleared so a later sort starts
    // empty.
    m_state = csStarted;
    const QString itemID = m_sortItemID;
    m_sortItemID.clear();
    // The destructor ends the busy indicator on every exit from AfterSort, including an exception
    // from SelectRowFromItemID, and only if BeforeSort left it owed.
    struct TEndBusy {
        TDACGUIConnector& connector;
        ~TEndBusy()
        {
            if (connector.m_sortBusy) {
                connector.m_sortBusy = false;
                connector.m_ui.EndBusy();
            }
        }
    } endBusy{*this};
    SelectRowFromItemID(itemID);
}

// Ctrl+Home and Ctrl+End are the grid's own moves to the first and last row,
// asked for like every other move of the user.
void TDACGUIConnector::KeyReleased(QKeyEvent* event)
{
    // Insert and Delete act only when the current status allows them, and Delete asks first;
    // Ctrl+F opens the find window.
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (m_actionStatus.Insert)
            InsertRow();
        break;
    case Qt::Key_Delete:
        if (m_actionStatus.Delete)
            DeleteSelectedRow(true);
        break;
    case Qt::Key_F:
        if (control)
            Search(true);
        break;
    default:
        break;
    }
}

// --- search and clipboard --------------------------------------------------------------------

bool TDACGUIConnector::RowMatches(int row, int column, const QString& text, bool caseSensitive,
                                  bool wholeField) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString cell = m_grid->Cells(column, row);
    // A whole-field match compares the entire cell, otherwise any substring matches, e.g. "ab"
    // finds "cab" only when whole field is off.
    return wholeField ? cell.compare(text, cs) == 0 : cell.contains(text, cs);
}

void TDACGUIConnector::Search(bool ask)
{
    AssertGrid("Search");
    AssertList("Search");
    // Pending changes are settled first; a refusal cancels the search.
    if (!SettlePendingChanges())
        return;
    // The window's own find dialog is used while it exists (QPointer), otherwise the shared one.
    TfrmFindInGrid& find = m_find ? *m_find : TfrmFindInGrid::Shared();
    const QStringList titles = m_grid->ColumnTitles();
    find.SetColumnTitles(titles);
    if (ask || !find.HasSearchText()) {
        if (find.exec() != QDialog::Accepted)
            return;
    }
    const QString text = find.SearchText();
    QList<int> columns;
    if (find.AllColumns()) {
        for (int column = 0; column < m_grid->ColCount(); ++column)
            columns << column;
    } else {
        // A single column is found by matching its title against the grid's titles.
        const int column = titles.indexOf(find.ColumnTitle());
        Assert(column >= 0, "Search", QStringLiteral("internal error"));
        columns << column;
    }
    const int step = find.Forward() ? 1 : -1;
    // Starts one row past the selection in the chosen direction and stops at the grid's ends
    // without wrapping, e.g. from row 3 backwards it checks rows 2 then 1. Columns are tried in
    // order within each row.
    for (int row = SelectedRowIndex() + step; row >= 1 && row < m_grid->RowCount(); row += step) {
        for (int column : columns) {
            if (RowMatches(row, column, text, find.CaseSensitive(), find.WholeField())) {
                m_grid->setCurrentCell(row - 1, column,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                // Selecting by ID shows the found object and sets the status.
                SelectRowFromItemID(ItemIDOfRowIndex(row));
                return;
            }
        }
    }
    // Reached only when no row matched.
    m_ui.ShowInformation(Format(QStringLiteral("Search string %s not found"), {QLatin1Char('\'') + text + QLatin1Char('\'')}));
}

void TDACGUIConnector::CopyAllRowsToClipboard()
{
    AssertGrid("CopyAllRowsToClipboard");
    // Passes row 0, the header, through the last data row.
    TStringGridUtils::CopyRowsToClipboard(*m_grid, 0, m_grid->RowCount() - 1);
}

void TDACGUIConnector::CopySelectedRowToClipboard()
{
    AssertGrid("CopySelectedRowToClipboard");
    const int row = SelectedRowIndex();
    TStringGridUtils::CopyRowsToClipboard(*m_grid, row, row);
}

// --- window support --------------------------------------------------------------------------

void TDACGUIConnector::ControlChangeEventHandler()
{
    // Acts only in csStarted: writes made by ShowObject and the SetT helpers, sorting, and a
    // stopped connector all leave control signals ignored, so only user edits get through.
    if (m_state != csStarted)
        return;
    Guarded([this] {
        // Cleared before copying; any ReadFloat or ReadInteger in the window routine raises it
        // again for unreadable text.
        m_invalidInput = false;
        const int row = SelectedRowIndex();
        TDACDatabaseClassItem* item = SelectedObject();
        if (!item)
            return;
        try {
            m_interchange(icControlsToObject, item);
        } catch (...) {
            // A refused change (a locked record): the controls show the object as it is.
            m_invalidInput = false;
            // Showing the object replaces the refused values, and the rethrow lets Guarded report
            // the error.
            ShowObject(item);
            RepaintRow(row, item);
            SetActionStatus(item);
            throw;
        }
        RepaintRow(row, item);
        SetActionStatus(item);
    });
}

void TDACGUIConnector::AttachControl(QWidget* control)
{
    // textEdited fires only for user typing, whereas textChanged and toggled also fire on values
    // set in code, which the connector's setters mute with csBusy. Check boxes and radio buttons
    // both go through QAbstractButton; any other widget throws.
    const auto changed = [this] { ControlChangeEventHandler(); };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textEdited, this, changed);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        connect(text, &QTextEdit::textChanged, this, changed);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, changed);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    else
        Assert(false, "AttachControl", QStringLiteral("Object not assigned"));
}

double TDACGUIConnector::ReadFloat(QLineEdit* control, const QColor& normalColor)
{
    const QString text = control->text().trimmed();
    double value = DacNullFloat();
    bool valid = true;
    // Blank or null text is valid and gives the null float.
    if (text.isEmpty() || text == DacNullText()) {
        valid = true;
    } else if (text == QLatin1String("-") || text == QLatin1String("+") || text == QString(m_decimalSeparator)) {
        valid = false;
    } else {
        std::string s = text.toStdString();
        // Only the host's separator is a decimal point.
        const bool foreignPoint = m_decimalSeparator != QLatin1Char('.') && s.find('.') != std::string::npos;
        for (char& c : s)
            if (c == char(m_decimalSeparator.toLatin1()))
                c = '.';
        double parsed = 0;
        // Any i, I, n or N rejects the text, so spelled infinities and NaNs never reach the
        // object; the parsed value must also be finite.
        valid = !foreignPoint && s.find_first_of("iInN") == std::string::npos && ParseWhole(s, parsed) &&
                std::isfinite(parsed);
        if (valid)
            value = parsed;
    }
    MarkValidity(control, valid, normalColor);
    return value;
}

qint32 TDACGUIConnector::ReadInteger(QLineEdit* control, const QColor& normalColor)
{
    const QString text = control->text().trimmed();
    qint32 value = DAC_NULL_INTEGER;
    bool valid = true;
    // Same as ReadFloat, except that a parsed value equal to the null marker counts as invalid, so
    // the marker itself cannot be typed in.
    if (!text.isEmpty() && text != DacNullText()) {
        qint32 parsed = 0;
        valid = ParseWhole(text.toStdString(), parsed) && parsed != DAC_NULL_INTEGER;
        if (valid)
            value = parsed;
    }
    MarkValidity(control, valid, normalColor);
    return value;
}

// Only raises the invalid flag; it is cleared by ControlChangeEventHandler,
// CancelChangesSelectedRow, the No answer of SaveSelectedRow, and DeleteSelectedRow.
void TDACGUIConnector::MarkValidity(QLineEdit* control, bool valid, const QColor& normalColor)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, valid ? normalColor : InvalidColor());
    control->setPalette(palette);
    if (!valid)
        m_invalidInput = true;
}

QString TDACGUIConnector::FloatToEditText(double value) const { return FloatToEditText(value, m_decimalSeparator); }

QString TDACGUIConnector::FloatToEditText(double value, QChar decimalSeparator)
{
    // Null gives empty text; otherwise each '.' in GeneralFloat's text becomes the separator, e.g.
    // "2.5" with ',' gives "2,5".
    if (IsNullFloat(value))
        return {};
    QString text = GeneralFloat(value);
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString TDACGUIConnector::IntegerToEditText(qint32 value)
{
    return IsNullInteger(value) ? QString() : QString::number(value);
}

// Background colours follow the application palette; only the enabled text colour is fixed.
QColor TDACGUIConnector::EnabledColor() { return QApplication::palette().color(QPalette::Base); }
QColor TDACGUIConnector::DisabledColor() { return QApplication::palette().color(QPalette::Button); }
QColor TDACGUIConnector::EnabledTextColor() { return QColor(Qt::black); }
QColor TDACGUIConnector::DisabledTextColor() { return QApplication::palette().color(QPalette::Dark); }
QColor TDACGUIConnector::InvalidColor() { return QColor(Qt::red); }

void TDACGUIConnector::SetEnabledColors(QWidget* control, bool enabled)
{
    QPalette palette = control->palette();
    // Sets both background (Base) and text colour, so a read-only field looks disabled while its
    // text can still be selected.
    palette.setColor(QPalette::Base, enabled ? EnabledColor() : DisabledColor());
    palette.setColor(QPalette::Text, enabled ? EnabledTextColor() : DisabledTextColor());
    control->setPalette(palette);
}

void TDACGUIConnector::SetTEdit(QWidget* edit, const QString& text, bool enabled)
{
    // csBusy mutes the textChanged signal that setting text raises; the rollback also runs when an
    // unsupported widget throws below.
    const QScopedValueRollback<uint8_t> busy(m_state, csBusy);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(text);
        line->setReadOnly(!enabled);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
        memo->setPlainText(text);
        memo->setReadOnly(!enabled);
    } else if (auto* rich = qobject_cast<QTextEdit*>(edit)) {
        rich->setPlainText(text);
        rich->setReadOnly(!enabled);
    } else {
        Assert(false, "SetTEdit", QStringLiteral("Object not assigned"));
    }
    SetEnabledColors(edit, enabled);
}

void TDACGUIConnector::SetTCheckBox(QCheckBox* checkBox, bool checked, bool enabled)
{
    Assert(checkBox, "SetTCheckBox", QStringLiteral("Object not assigned"));
    // Busy for the toggled signal that setChecked raises; a check box is disabled instead of made
    // read-only.
    const QScopedValueRollback<uint8_t> busy(m_state, csBusy);
    checkBox->setChecked(checked);
    checkBox->setEnabled(enabled);
}

void TDACGUIConnector::SetTComboBox(QComboBox* comboBox, bool enabled)
{
    Assert(comboBox, "SetTComboBox", QStringLiteral("Object not assigned"));
    // No value is set here, so no busy state is needed.
    comboBox->setEnabled(enabled);
    SetEnabledColors(comboBox, enabled);
}

void TDACGUIConnector::Guarded(const std::function<void()>& work)
{
    // Gives GuardedCall a handler that shows a std::exception's text through the window's
    // interface.
    GuardedCall(work, [this](const std::exception& error) { m_ui.ShowError(ErrorText(error)); });
}
