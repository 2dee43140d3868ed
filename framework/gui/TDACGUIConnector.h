#pragma once
// Binds one grid, one list of items and the edit controls of a window: fills the
// grid, keeps the controls in step with the selected row, marks unreadable
// numbers, asks before the selection moves away from unsaved changes, and carries
// out save, cancel, insert, delete, navigation, sorting, search and clipboard
// copies. A window supplies three routines and an open list; the connector drives
// the rest.
//
// Rows are numbered as in DacGrid: row 0 is the header, data rows from 1.
#include "DacGrid.h"
#include "TfrmFindInGrid.h" // QPointer needs the whole type

#include "UserInterface.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDACDatabaseClass;
class TDACDatabaseClassItem;

// Which way ObjectControlsInterchange copies.
enum TInterchangeDirection : int { icObjectToControls = 0, icControlsToObject = 1 };

// What the window may offer for the selected row.
struct TActionStatus {
    bool Delete = false;
    bool Insert = false;
    bool Save = false;
    bool Cancel = false;
    bool First = false;
    bool Last = false;
    bool Copy = false;
    bool operator==(const TActionStatus&) const = default;
};

class TDACGUIConnector : public QObject {
public:
    enum TState : uint8_t { csStopped = 0, csStarted = 1, csBusy = 2 };

    using TInitGridSetter = std::function<void()>;
    using TPopulateGridRow = std::function<void(int row, TDACDatabaseClassItem* item)>;
    // The item may be none: the window then clears its controls.
    using TObjectControlsInterchange = std::function<void(int direction, TDACDatabaseClassItem* item)>;

    // `itemName` fills the questions ("Save the <name> ?"); empty means "item".
    TDACGUIConnector(const QString& itemName, IUserInterface& ui, QObject* parent = nullptr);
    ~TDACGUIConnector() override;

    virtual QString className() const { return QStringLiteral("TDACGUIConnector"); }

    // --- configuration ---------------------------------------------------------------
    void SetGrid(DacGrid* grid);
    void SetInitGridSetter(TInitGridSetter routine);
    void SetPopulateGridRow(TPopulateGridRow routine);
    void SetObjectControlsInterchange(TObjectControlsInterchange routine);
    // Not owned; the window opens it.
    void SetObjectList(TDACDatabaseClass* list);
    void SetGridColumnItemID(int column);
    // Numbers in the controls are read and written with this separator.
    void SetDecimalSeparator(QChar separator) { m_decimalSeparator = separator; }
    QChar DecimalSeparator() const { return m_decimalSeparator; }
    // The find window to search with; by default the shared one.
    void SetFindWindow(TfrmFindInGrid* find) { m_find = find; }
    // Called with the selected object just before the connector saves it (stamps).
    std::function<void(TDACDatabaseClassItem*)> OnBeforeSave;
    // Told after every change of the action status, so the window can enable its actions.
    std::function<void(const TActionStatus&)> OnActionStatusChanged;

    DacGrid* Grid() const { return m_grid; }
    int GridColumnItemID() const { return m_itemIDColumn; }
    TDACDatabaseClass* ObjectList() const { return m_list; }
    IUserInterface& UserInterface() const { return m_ui; }

    // --- state and life -------------------------------------------------------------------
    uint8_t State() const { return m_state; }
    void SetState(int state);
    void Start(const QString& itemID = {});
    void Stop();

    // --- rows and objects ---------------------------------------------------------------------
    int SelectedRowIndex() const;
    QString ItemIDOfRowIndex(int row) const;
    TDACDatabaseClassItem* ObjectFromItemID(const QString& itemID) const;
    TDACDatabaseClassItem* ObjectFromRowIndex(int row) const;
    TDACDatabaseClassItem* SelectedObject() const;
    void SelectRowFromItemID(const QString& itemID);
    void GotoFirstRow();
    void GotoLastRow();

    // --- actions -----------------------------------------------------------------------------
    // A row holding unreadable input is never saved: every form below asks the
    // invalid-input question instead (OK drops the changes and gives true, Cancel
    // keeps them and gives false).
    // Without a question.
    bool SaveSelectedRow();
    // With the standard save question and Yes/No/Cancel when `ask`.
    bool SaveSelectedRow(bool ask);
    bool SaveSelectedRow(bool ask, const QString& question, TButtons buttons);
    // With the standard cancel question (OK/Cancel) when `ask` and no question is given.
    bool CancelChangesSelectedRow(bool ask, const QString& question = {});
    bool DeleteSelectedRow(bool ask);
    // The new row's number.
    int InsertRow();
    // Shows the find window when `ask` or when it holds no search text yet.
    void Search(bool ask);
    void CopyAllRowsToClipboard();
    void CopySelectedRowToClipboard();
    void SetActionStatus(TDACDatabaseClassItem* item);
    const TActionStatus& ActionStatus() const { return m_actionStatus; }

    QString SaveQuestion() const { return m_saveQuestion; }
    QString DeleteQuestion() const { return m_deleteQuestion; }
    QString CancelQuestion() const { return m_cancelQuestion; }
    static QString InvalidInputQuestion()
    {
        return QStringLiteral("Invalid input provided, do you want to lose these changes?");
    }

    // --- window support ---------------------------------------------------------------------
    // Every edit control's change event comes here: the controls are copied into the
    // selected object and its row is repainted.
    void ControlChangeEventHandler();
    // Connects the change signal of a line edit, memo, check box, radio button or
    // combo box to ControlChangeEventHandler.
    void AttachControl(QWidget* control);
    bool InvalidInput() const { return m_invalidInput; }

    // Blank and "<no value given>" are null and valid; "-", "+" (and "." for
    // floats) are null and invalid, as is any other unreadable text. Invalid text
    // turns the control red and sets the invalid input flag; valid text gives the
    // control `normalColor`.
    double ReadFloat(QLineEdit* control, const QColor& normalColor);
    qint32 ReadInteger(QLineEdit* control, const QColor& normalColor);
    // The display text of a float or integer for an edit control ("" for null).
    QString FloatToEditText(double value) const;
    static QString FloatToEditText(double value, QChar decimalSeparator);
    static QString IntegerToEditText(qint32 value);

    // Text, read-only when not enabled, and the enabled or disabled colours. A line
    // edit, plain-text edit or text edit.
    void SetTEdit(QWidget* edit, const QString& text, bool enabled);
    void SetTCheckBox(QCheckBox* checkBox, bool checked, bool enabled);
    void SetTComboBox(QComboBox* comboBox, bool enabled);
    static QColor EnabledColor();
    static QColor DisabledColor();
    static QColor EnabledTextColor();
    static QColor DisabledTextColor();
    static QColor InvalidColor();

private:
    QString Msg(const char* operation, const QString& text) const;
    void Assert(bool condition, const char* operation, const QString& text) const;
    void AssertGrid(const char* operation) const;
    void AssertList(const char* operation) const;
    void AssertRoutines(const char* operation) const;

    void InitGrid();
    void AttachGridEvents();
    void DetachGridEvents();
    void PrepareUserControls(const QString& itemID);
    void ClearGrid(const QString& text);
    // The object into the controls with change events shielded.
    void ShowObject(TDACDatabaseClassItem* item);
    void RepaintRow(int row, TDACDatabaseClassItem* item);
    // The list's current item ID, or empty when the list is empty.
    QString CurrentListItemID() const;
    // Drops a changed object's changes: an edited one shows its stored values again,
    // a new one leaves the list and the grid.
    void RevertChanges(int row, TDACDatabaseClassItem* item);
    // Asks about pending changes before the selection moves; true when it may.
    bool SettlePendingChanges();

    void BeforeRowChange(int oldRow, int newRow, bool& allow);
    void BeforeSort(int column, bool& allow);
    void AfterSort(int column);
    void KeyReleased(QKeyEvent* event);
    bool RowMatches(int row, int column, const QString& text, bool caseSensitive, bool wholeField) const;

    void MarkValidity(QLineEdit* control, bool valid, const QColor& normalColor);
    void SetEnabledColors(QWidget* control, bool enabled);
    void Guarded(const std::function<void()>& work);

    IUserInterface& m_ui;
    uint8_t m_state = csStopped;
    QString m_saveQuestion;
    QString m_deleteQuestion;
    QString m_cancelQuestion;
    QPointer<DacGrid> m_grid;
    int m_itemIDColumn = 0;
    TInitGridSetter m_initGridSetter;
    TPopulateGridRow m_populateGridRow;
    TObjectControlsInterchange m_interchange;
    TDACDatabaseClass* m_list = nullptr;
    TActionStatus m_actionStatus;
    bool m_invalidInput = false;
    QString m_sortItemID;
    int m_sortColumn = -1;
    bool m_sortBusy = false;
    bool m_gridInitialised = false;
    QChar m_decimalSeparator = QLatin1Char('.');
    QPointer<TfrmFindInGrid> m_find;
};
