/*
 * Shared helpers of the editing windows. GandaGuarded turns any exception a handler throws into an
 * error shown through the user interface, and GandaGuardedAnswer and TNavigator both run their
 * work through it. ChainBeforeRowChange wraps the grid's existing handlers so the window's own
 * question comes before the connector's. TNavigator builds one button per TAction from kButtons
 * and takes their enabled state from the connector's status callback. It also catches the grid's
 * Insert and Delete keys so they go through the same buttons.
 */
#include "GandaWindowParts.h"

#include "DACErrors.h"
#include "Format.h"
#include "SlotGuard.h"
#include "TDACDatabaseClass.h"
#include "UserInterface.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kDateTimeFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

} // namespace

void GandaGuarded(IUserInterface& ui, const std::function<void()>& work)
{
    GuardedCall(work, [&ui](const std::exception& error) { ui.ShowError(ErrorText(error)); });
}

QString GandaDateTimeText(const QDateTime& value)
{
    // An invalid value, such as a null date, gives an empty text rather than a formatted one.
    return value.isValid() ? value.toString(kDateTimeFormat) : QString();
}

QString GandaDateText(const QDateTime& value) { return value.isValid() ? value.toString(kDateFormat) : QString(); }

QDateTimeEdit* GandaDateField(QWidget* parent, const char* name)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(kDateTimeFormat);
    edit->setReadOnly(true);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return edit;
}

QString DeleteDependentsQuestion(int count, const QString& table)
{
    return Format(QStringLiteral("Deleting this item will also delete %d item(s) from table %s, do you want to continue ?"),
                  {count, table});
}

bool GandaGuardedAnswer(IUserInterface& ui, const std::function<bool()>& question)
{
    // Stays false when the question throws, because the guard takes the exception before the
    // assignment is made.
    bool answer = false;
    GandaGuarded(ui, [&] { answer = question(); });
    return answer;
}

void ChainBeforeRowChange(DacGrid& grid, IUserInterface& ui, const std::function<bool()>& question)
{
    // The question is copied into the lambda, so the caller's function object need not outlive the
    // grid's handlers.
    const auto first = [&ui, question] { return GandaGuardedAnswer(ui, question); };
    auto rowChange = grid.OnBeforeRowChange;
    grid.OnBeforeRowChange = [rowChange, first](int oldRow, int newRow, bool& allow) {
        // The window's question decides first; the previous handler runs only after a yes, and it
        // may still set allow to false.
        allow = first();
        if (allow && rowChange)
            rowChange(oldRow, newRow, allow);
    };
    auto sort = grid.OnBeforeSort;
    grid.OnBeforeSort = [sort, first](int column, bool& allow) {
        allow = first();
        if (allow && sort)
            sort(column, allow);
    };
    auto keys = grid.OnKeyReleased;
    grid.OnKeyReleased = [keys, first](QKeyEvent* event) {
        // Only Ctrl+F asks the question; every other key goes straight to the previous handler.
        const bool search = event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier);
        if ((!search || first()) && keys)
            keys(event);
    };
}

namespace {

struct TButtonDef {
    const char* name;
    const char* text;
    const char* hint;
};

// In the order of TNavigator::TAction.
const TButtonDef kButtons[] = {
    {"btnDelete", "Delete", "Delete the selected item"},
    {"btnInsert", "Insert", "Add a new item"},
    {"btnSave", "Save", "Save the changes"},
    {"btnCancel", "Cancel", "Cancel the changes"},
    {"btnFirst", "First", "Go to the first item"},
    {"btnLast", "Last", "Go to the last item"},
    {"btnCopy", "Copy", "Copy the selected item"},
};

} // namespace

TNavigator::TNavigator(TDACGUIConnector& connector, IUserInterface& ui, QWidget* parent)
    : QWidget(parent), m_connector(connector), m_ui(ui)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Relies on kButtons listing its entries in TAction order; every button starts disabled until
    // the first Update.
    for (int action = 0; action < naCount; ++action) {
        auto* button = new QPushButton(QString::fromLatin1(kButtons[action].text), this);
        button->setObjectName(QString::fromLatin1(kButtons[action].name));
        button->setToolTip(QString::fromLatin1(kButtons[action].hint));
        button->setEnabled(false);
        layout->addWidget(button);
        m_buttons[action] = button;
        // A click on a button with no action set does nothing.
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (m_work[action])
                GandaGuarded(m_ui, m_work[action]);
        });
    }
    layout->addStretch();
    // Assigning replaces any handler the connector held before.
    m_connector.OnActionStatusChanged = [this](const TActionStatus& status) { Update(status); };
}

void TNavigator::SetAction(TAction action, std::function<void()> work) { m_work[action] = std::move(work); }

void TNavigator::Restrict(std::initializer_list<TAction> allowed)
{
    for (bool& flag : m_allowed)
        flag = false;
    for (TAction action : allowed)
        m_allowed[action] = true;
    // Applies the restriction at once with the connector's current status, instead of waiting for
    // its next change.
    Update(m_connector.ActionStatus());
}

bool TNavigator::HasSelection() const
{
    const DacGrid* grid = m_connector.Grid();
    // Rows below 1 count as no selection, as does a current row whose item ID cell is empty.
    return grid && m_connector.ObjectList() && m_connector.ObjectList()->IsOpen() && grid->Row() >= 1
           && !grid->Cells(m_connector.GridColumnItemID(), grid->Row()).isEmpty();
}

void TNavigator::Update(const TActionStatus& status)
{
    // Entries follow TAction order, so each lines up with m_buttons and m_allowed at the same
    // index.
    const bool enabled[naCount] = {status.Delete, status.Insert, status.Save,          status.Cancel,
                                   status.First,  status.Last,   status.Copy && HasSelection()};
    const bool any = !Enabled || Enabled();
    for (int action = 0; action < naCount; ++action)
        m_buttons[action]->setEnabled(any && m_allowed[action] && enabled[action]);
    // Left to the connector, these keys would insert and delete past the window's
    // own questions and clean-up (the guard of a scheme's results, a deleted
    // item's folder).
    if (DacGrid* grid = m_connector.Grid(); grid && grid != m_keyGrid.data()) {
        // The QPointer clears when the grid is destroyed, so a later grid gets the filter
        // installed again, while the same grid is never filtered twice.
        grid->installEventFilter(this);
        m_keyGrid = grid;
    }
    if (OnUpdated)
        OnUpdated();
}

bool TNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched == m_keyGrid.data()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const TAction action = key->key() == Qt::Key_Insert ? naInsert
                               : key->key() == Qt::Key_Delete ? naDelete
                                                              : naCount;
        if (action != naCount) {
            // Both press and release are swallowed so the grid never acts on them. Only a release
            // that is not auto-repeat clicks, so holding the key down clicks once.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() && m_buttons[action]->isEnabled())
                m_buttons[action]->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
