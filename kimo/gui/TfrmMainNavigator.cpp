/*
 * Builds the navigator panel shared by the editor's windows, plus two field helpers. Buttons come
 * from a fixed definition table and are placed left to right in the order AddButton is called.
 * They are kept in a map, so ShowActionStatus enables only the ones that exist. Every button and
 * pop-up entry runs its work through Guard, which turns a raised exception into an error message
 * through the user interface. TNoValueFiller and FloatFieldText keep empty fields showing the null
 * text.
 */
#include "TfrmMainNavigator.h"

#include "DACErrors.h"
#include "DACValues.h"
#include "SlotGuard.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

struct TNavButtonDef {
    TNavButton kind;
    const char* name;
    const char* caption;
    const char* hint;
};

// Each entry gives the object-name stem, the caption and the tooltip for one button; the
// navigator's suffix is appended to the stem.
const TNavButtonDef kButtons[] = {
    {TNavButton::Delete, "btnDelete", "-", "Delete selected item"},
    {TNavButton::Insert, "btnInsert", "+", "Add item"},
    {TNavButton::Save, "btnSave", "\u2713", "Save user changes"},
    {TNavButton::Cancel, "btnCancel", "\u2717", "Cancel user changes"},
    {TNavButton::First, "btnFirst", "|\u25C0", "Go to the first item in the grid"},
    {TNavButton::Last, "btnLast", "\u25B6|", "Go to the last item in the grid"},
    {TNavButton::Copy, "btnCopy", "Copy", "Copy the selected item"},
    {TNavButton::Metabolites, "btnMetabolites", "Metabolites", "Open Metabolites Form"},
};

// Maps a kind to its definition; a kind missing from the table throws EAssertion.
const TNavButtonDef& Def(TNavButton kind)
{
    for (const TNavButtonDef& def : kButtons)
        if (def.kind == kind)
            return def;
    throw EAssertion(QStringLiteral("TKimoNavigator: unknown button"));
}

// Shows "<no value given>" in an empty field when it is left, and clears it when
// the field is entered; read-only fields are left alone and none of it is a change.
class TNoValueFiller : public QObject {
public:
    // The filter is parented to the edit, so it is deleted along with it, and the caller keeps no
    // pointer.
    explicit TNoValueFiller(QLineEdit* edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only focus changes of an editable field are handled; every other event passes through
        // untouched.
        if (m_edit->isReadOnly() || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
            return false;
        // Blocking the edit's signals stops the clear and the null text from emitting textChanged,
        // so neither counts as a user change.
        const QSignalBlocker quiet(m_edit);
        if (event->type() == QEvent::FocusIn && m_edit->text() == DacNullText())
            m_edit->clear();
        else if (event->type() == QEvent::FocusOut && m_edit->text().isEmpty())
            m_edit->setText(DacNullText());
        // Returning false lets the edit still process the focus event itself.
        return false;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

void InstallNoValueFiller(QLineEdit* edit) { new TNoValueFiller(edit); }

QString FloatFieldText(double value, QChar decimalSeparator)
{
    // A null real shows the null text; any other value is formatted by the connector with the
    // given decimal separator.
    return IsNullFloat(value) ? DacNullText() : TDACGUIConnector::FloatToEditText(value, decimalSeparator);
}

TKimoNavigator::TKimoNavigator(IUserInterface& ui, const QString& suffix, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_suffix(suffix)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The stretch is the layout's last item, and buttons are inserted before it so they stay
    // packed to the left.
    layout->addStretch();
}

void TKimoNavigator::AddButton(TNavButton kind, TWork work)
{
    const TNavButtonDef& def = Def(kind);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(def.name) + m_suffix);
    button->setText(QString::fromUtf8(def.caption));
    button->setToolTip(QString::fromLatin1(def.hint));
    button->setAutoRaise(true);
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // count() - 1 is the stretch's index, so each new button lands after the earlier ones: adding
    // Delete and then Save puts Delete first.
    layout->insertWidget(layout->count() - 1, button);
    // The work is moved into the lambda, which keeps it for the button's lifetime.
    connect(button, &QToolButton::clicked, this, [this, work = std::move(work)] { Guard(work); });
    // Button and ShowActionStatus reach buttons only through this map.
    m_buttons[kind] = button;
}

QToolButton* TKimoNavigator::Button(TNavButton kind) const
{
    const auto it = m_buttons.find(kind);
    return it == m_buttons.end() ? nullptr : it->second;
}

void TKimoNavigator::ShowActionStatus(const TActionStatus& status)
{
    // Metabolites has no flag of its own and follows Copy or Save; for example, Copy false with
    // Save true still enables it.
    const std::pair<TNavButton, bool> states[] = {
        {TNavButton::Delete, status.Delete}, {TNavButton::Insert, status.Insert}, {TNavButton::Save, status.Save},
        {TNavButton::Cancel, status.Cancel}, {TNavButton::First, status.First},   {TNavButton::Last, status.Last},
        {TNavButton::Copy, status.Copy},     {TNavButton::Metabolites, status.Copy || status.Save}};
    for (const auto& [kind, enabled] : states)
        if (QToolButton* button = Button(kind))
            button->setEnabled(enabled);
}

void TKimoNavigator::AttachPopupMenu(TDACGUIConnector& connector, TWork refresh)
{
    DacGrid* grid = connector.Grid();
    // ActionsContextMenu makes the grid's right-click menu list the actions added below.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The lambdas hold the connector by reference, so the connector must outlive the grid's
    // actions.
    const std::pair<const char*, TWork> entries[] = {
        {"Copy grid to clipboard", [&connector] { connector.CopyAllRowsToClipboard(); }},
        {"Copy row to clipboard", [&connector] { connector.CopySelectedRowToClipboard(); }},
        {"Find...", [&connector] { connector.Search(true); }},
        {"Refresh", std::move(refresh)},
    };
    for (const auto& [text, work] : entries) {
        // The actions are parented to the grid and deleted with it.
        auto* action = new QAction(QString::fromLatin1(text), grid);
        connect(action, &QAction::triggered, this, [this, work] { Guard(work); });
        grid->addAction(action);
    }
}

void TKimoNavigator::Guard(const TWork& work) const
{
    // Any std::exception raised by the work is shown through the user interface as its error text.
    GuardedCall(work, [this](const std::exception& error) { m_ui.ShowError(ErrorText(error)); });
}
