#pragma once
// What Ganda's editing windows share: the navigator buttons bound to a
// connector, the guard of every handler, and the texts of dates.
#include "TDACGUIConnector.h"
#include "TfrmFindInGrid.h" // the connector keeps a guarded pointer to it

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class IUserInterface;
class QDateTimeEdit;
class QPushButton;

// Runs a handler; a failure is shown as an error, a refusal already told ends quietly.
void GandaGuarded(IUserInterface& ui, const std::function<void()>& work);

// Stored date and time as the grids show them: "yyyy/MM/dd hh:mm:ss" (date only:
// "yyyy/MM/dd"); empty for none.
QString GandaDateTimeText(const QDateTime& value);
QString GandaDateText(const QDateTime& value);

// A read-only date and time field named `name`, showing the store's format.
QDateTimeEdit* GandaDateField(QWidget* parent, const char* name);

// The question before an item with dependent rows goes: their count and table.
QString DeleteDependentsQuestion(int count, const QString& table);

// A question put through the guard: a failure is shown and answers false (a
// window asked whether it may close, with its pending changes saved or dropped,
// stays open).
bool GandaGuardedAnswer(IUserInterface& ui, const std::function<bool()>& question);

// Asks `first` (through the guard) before the connector settles pending changes
// with its own question: whenever the user moves the grid's selection, sorts the
// grid or searches it (Ctrl+F); false keeps the grid as it is. To be called after
// every Start, which installs the connector's handlers afresh.
void ChainBeforeRowChange(DacGrid& grid, IUserInterface& ui, const std::function<bool()>& first);

// Delete, insert, save, cancel, first, last and copy, enabled as the connector
// reports (copy only while an item is selected); each click runs its action
// through the guard. The grid's Insert and Delete keys press the buttons.
class TNavigator : public QWidget {
public:
    enum TAction { naDelete, naInsert, naSave, naCancel, naFirst, naLast, naCopy, naCount };

    TNavigator(TDACGUIConnector& connector, IUserInterface& ui, QWidget* parent = nullptr);

    void SetAction(TAction action, std::function<void()> work);
    // Only these buttons may ever be enabled (the read-only scenario list).
    void Restrict(std::initializer_list<TAction> allowed);
    QPushButton* Button(TAction action) const { return m_buttons[action]; }
    // Whether the grid's current row shows a stored or new item of an open list.
    bool HasSelection() const;
    // Follows the connector's status.
    void Update(const TActionStatus& status);
    // When set, no button is enabled while it answers false.
    std::function<bool()> Enabled;
    // Told after every update, for the window's own actions that follow the selection.
    std::function<void()> OnUpdated;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDACGUIConnector& m_connector;
    IUserInterface& m_ui;
    QPushButton* m_buttons[naCount] = {};
    std::function<void()> m_work[naCount];
    bool m_allowed[naCount] = {true, true, true, true, true, true, true};
    QPointer<QObject> m_keyGrid; // a QObject: it is looked at while the grid is being destroyed
};
