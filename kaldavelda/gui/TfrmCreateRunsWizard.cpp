/*
 * Runs the runs wizard as a modal dialog with four stacked pages: crops, locations, miscellaneous
 * choices and project, plus Back, Next, Finish and Cancel. Each page is filled from the wizard
 * object when it is shown. A list page's two lists are stored back before Next or Back leaves it.
 * The miscellaneous combos store a choice as soon as the user picks one. Finish gathers the
 * project kind, name and existing project id, calls Generate and accepts; errors inside guarded
 * calls are shown with the database's error text.
 */
#include "TfrmCreateRunsWizard.h"

#include "AsciiTyping.h"
#include "Format.h"
#include "SlotGuard.h"
#include "WidgetNames.h"
#include "connection/TConnectSequence.h"
#include "database/ApplicationErrorText.h"
#include "datamodule/TdmVelda.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A bold label used for each page's question.
QLabel* Question(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QStringList Items(const QListWidget* list)
{
    // The texts in list order, from top to bottom.
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// After a move the list the items came from keeps the focus, with the item at
// `index` selected (the last one when the list is now shorter).
void SelectAfterMove(QListWidget* list, int index)
{
    list->setFocus();
    list->clearSelection();
    if (list->count() == 0)
        return;
    // Example: moving rows 3 and 4 out of a five-row list leaves three items, so index 3 is
    // clamped to row 2.
    const int row = std::clamp(index, 0, list->count() - 1);
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
}

} // namespace

TfrmCreateRunsWizard::TfrmCreateRunsWizard(TdmVelda& dm, IUserInterface& ui, const IClock& clock, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_wizard(dm, ui, clock)
{
    setObjectName(QStringLiteral("frmCreateRunsWizard"));
    setWindowTitle(Format(QStringLiteral("%s - Runs Wizard"), {ProductVersionText()}));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_pages = Named(new QStackedWidget(this), QStringLiteral("pgcWizard"));
    // The move buttons built below keep references to these members, so they stay valid as long as
    // the dialog does.
    m_lists[0].list = TWizardList::Crops;
    m_lists[1].list = TWizardList::Locations;
    m_pages->addWidget(BuildListPage(m_lists[0], "pnlCrops", "Which crops do you want to do calculations for ?",
                                     "Available Crops:", "Selected Crops:", "Crops"));
    m_pages->addWidget(BuildListPage(m_lists[1], "pnlLocations",
                                     "Which locations do you want to do calculations for ?", "Available locations:",
                                     "Selected Locations:", "Locations"));
    m_pages->addWidget(BuildMiscellaneousPage());
    m_pages->addWidget(BuildProjectPage());
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = Named(new QPushButton(QLatin1String(caption), this), QLatin1String(name));
        // With auto-default off, Enter in a list or in the name field does not click one of these
        // buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* cancel = button("btnCancel", "Cancel");
    buttons->addStretch();
    m_back = button("btnBack", "< Back");
    m_next = button("btnNext", "Next >");
    m_finish = button("btnFinish", "Finish");
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_back, &QPushButton::clicked, this, [this] { Guard([this] { btnBackClick(); }); });
    connect(m_next, &QPushButton::clicked, this, [this] { Guard([this] { btnNextClick(); }); });
    connect(m_finish, &QPushButton::clicked, this, [this] { Guard([this] { btnFinishClick(); }); });
    resize(640, 420);
}

TfrmCreateRunsWizard::~TfrmCreateRunsWizard() = default;

void TfrmCreateRunsWizard::Guard(const std::function<void()>& work)
{
    // Exceptions from guarded work are turned into text with the database's help and shown as an
    // error.
    GuardedCall(work, [this](const std::exception& e) { m_ui.ShowError(ApplicationErrorText(e, m_dm.Database())); });
}

// ---- building -----------------------------------------------------------------------

QWidget* TfrmCreateRunsWizard::BuildListPage(TListPage& page, const char* panel, const char* question,
                                             const char* availableCaption, const char* selectedCaption,
                                             const char* suffix)
{
    auto* widget = Named(new QWidget, QLatin1String(panel));
    auto* grid = new QGridLayout(widget);
    const QString name = QLatin1String(suffix);
    grid->addWidget(Question(QLatin1String(question), widget), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QLatin1String(availableCaption), widget), 1, 0);
    grid->addWidget(new QLabel(QLatin1String(selectedCaption), widget), 1, 2);
    page.available = Named(new QListWidget(widget), QStringLiteral("lbxAvailable") + name);
    page.selected = Named(new QListWidget(widget), QStringLiteral("lbxSelected") + name);
    for (QListWidget* list : {page.available, page.selected})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(page.available, 2, 0);
    grid->addWidget(page.selected, 2, 2);

    auto* moves = new QVBoxLayout;
    auto move = [&](const char* control, const char* caption, std::function<void()> work) {
        auto* b = Named(new QPushButton(QLatin1String(caption), widget), QLatin1String(control) + name);
        b->setAutoDefault(false);
        // UpdateButtons runs after the guarded move, so the move buttons and Next match the new
        // list counts.
        connect(b, &QPushButton::clicked, this, [this, work] {
            Guard(work);
            UpdateButtons();
        });
        moves->addWidget(b);
        return b;
    };
    moves->addStretch();
    page.add = move("btnAdd", ">", [this, &page] { MoveSelected(page.available, page.selected); });
    page.addAll = move("btnAddAll", ">>", [this, &page] { MoveAll(page.available, page.selected); });
    page.remove = move("btnRemove", "<", [this, &page] { MoveSelected(page.selected, page.available); });
    page.removeAll = move("btnRemoveAll", "<<", [this, &page] { MoveAll(page.selected, page.available); });
    moves->addStretch();
    grid->addLayout(moves, 2, 1);
    return widget;
}

QWidget* TfrmCreateRunsWizard::BuildMiscellaneousPage()
{
    auto* widget = Named(new QWidget, QStringLiteral("pnlMiscellaneous"));
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(Question(QStringLiteral("Which substance, application scheme and"), widget));
    layout->addWidget(Question(QStringLiteral("repeat interval for the application scheme (in years) ?"), widget));
    auto* form = new QFormLayout;
    auto choice = [&](const char* control, const char* caption, TWizardChoice which) {
        auto* combo = Named(new QComboBox(widget), QLatin1String(control));
        // Chosen values are stored at once, so the next use of the wizard starts there.
        connect(combo, &QComboBox::activated, this, [this, combo, which](int index) {
            // The code stored with the activated item is written, not its shown text.
            Guard([&] { m_wizard.SetChoice(which, combo->itemData(index).toString()); });
        });
        form->addRow(QLatin1String(caption), combo);
        return combo;
    };
    m_substance = choice("cbxSubstance", "Substance:", TWizardChoice::Substance);
    m_scheme = choice("cbxApplicationScheme", "Application scheme:", TWizardChoice::ApplicationScheme);
    m_interval = choice("cbxRepeatInterval", "Repeat interval for years:", TWizardChoice::RepeatInterval);
    // The interval list shows at most three rows before it scrolls.
    m_interval->setMaxVisibleItems(3);
    layout->addLayout(form);
    layout->addStretch();
    return widget;
}

QWidget* TfrmCreateRunsWizard::BuildProjectPage()
{
    auto* widget = Named(new QWidget, QStringLiteral("pnlProjectSpecs"));
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(Question(QStringLiteral("What name would you like to give to this project ?"), widget));
    auto* group = Named(new QGroupBox(widget), QStringLiteral("rgProject"));
    auto* groupLayout = new QVBoxLayout(group);
    m_createNew = Named(new QRadioButton(QStringLiteral("Create New Project"), group),
                        QStringLiteral("rbCreateNewProject"));
    m_useExisting = Named(new QRadioButton(QStringLiteral("Use Existing Project"), group),
                          QStringLiteral("rbUseExistingProject"));
    groupLayout->addWidget(m_createNew);
    groupLayout->addWidget(m_useExisting);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    m_projects = Named(new QComboBox(widget), QStringLiteral("cbProjects"));
    form->addRow(QString(), m_projects);
    m_projectName = Named(new QLineEdit(QStringLiteral("Project"), widget), QStringLiteral("edtProjectName"));
    // Project names are limited to 255 characters.
    m_projectName->setMaxLength(255);
    form->addRow(QStringLiteral("Project Name:"), m_projectName);
    layout->addLayout(form);
    layout->addStretch();
    connect(m_projectName, &QLineEdit::textEdited, this,
            [this](const QString& text) { DropNonAsciiTyped(m_projectName, text); });
    connect(m_createNew, &QRadioButton::toggled, this, [this] { ProjectKindChanged(); });
    // A radio button emits toggled only when its state changes, so ProjectKindChanged is also
    // called directly to set up the combo. One connection is enough because the two buttons of the
    // group toggle together.
    m_createNew->setChecked(true);
    ProjectKindChanged();
    return widget;
}

// ---- pages ----------------------------------------------------------------------------

int TfrmCreateRunsWizard::CurrentPage() const { return m_pages->currentIndex(); }

TfrmCreateRunsWizard::TListPage* TfrmCreateRunsWizard::ListPage(int index)
{
    // Other pages give null, which is how callers tell list pages from the rest.
    return index == pgCrops || index == pgLocations ? &m_lists[index] : nullptr;
}

void TfrmCreateRunsWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    // Only the first show enters the crops page; later shows do not reload it.
    Guard([this] { ShowPage(pgCrops); });
}

void TfrmCreateRunsWizard::ShowPage(int index)
{
    m_pages->setCurrentIndex(index);
    // The page is filled before the buttons are updated, because the button states depend on the
    // list counts.
    EnterPage(index);
    UpdateButtons();
    // The page's first control takes the keys.
    if (TListPage* page = ListPage(index))
        page->available->setFocus();
    else
        (index == pgMiscellaneous ? static_cast<QWidget*>(m_substance) : m_projectName)->setFocus();
}

void TfrmCreateRunsWizard::EnterPage(int index)
{
    TBusyCursor busy(m_ui);
    if (TListPage* page = ListPage(index)) {
        // Both lists are replaced by what the wizard holds for this list.
        const TWizardLists lists = m_wizard.LoadList(page->list);
        page->available->clear();
        page->available->addItems(lists.available);
        page->selected->clear();
        page->selected->addItems(lists.selected);
    } else if (index == pgMiscellaneous) {
        m_wizard.OpenChoices();
        FillChoice(m_substance, TWizardChoice::Substance);
        FillChoice(m_scheme, TWizardChoice::ApplicationScheme);
        FillChoice(m_interval, TWizardChoice::RepeatInterval);
    } else if (index == pgProjectSpecs) {
        FillProjects();
    }
}

void TfrmCreateRunsWizard::FillChoice(QComboBox* combo, TWizardChoice choice)
{
    // Signals are blocked while the combo is refilled and its current item is set.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const TWizardOption& option : m_wizard.Options(choice))
        combo->addItem(option.text, option.code);
    // If the stored choice is not among the options, findData gives -1 and the combo shows nothing
    // chosen.
    combo->setCurrentIndex(combo->findData(m_wizard.Choice(choice)));
}

void TfrmCreateRunsWizard::FillProjects()
{
    m_projects->clear();
    const QList<TWizardOption> items = m_wizard.ProjectItems();
    // With no projects, an error is shown and the combo stays empty; Finish then sends no existing
    // id.
    if (items.isEmpty()) {
        m_ui.ShowError(QStringLiteral("No items found for combo box"));
        return;
    }
    for (const TWizardOption& item : items)
        m_projects->addItem(item.text, item.code);
    m_projects->setCurrentIndex(0);
    // As many visible rows as items, so the drop-down shows all of them.
    m_projects->setMaxVisibleItems(int(items.size()));
}

void TfrmCreateRunsWizard::ProjectKindChanged()
{
    const bool existing = m_useExisting->isChecked();
    m_projects->setEnabled(existing);
    // Painted like an edit field when it can be used, like a button face when not.
    const QColor colour = QApplication::palette().color(existing ? QPalette::Base : QPalette::Button);
    QPalette palette = m_projects->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
        palette.setColor(group, QPalette::Button, colour);
    }
    m_projects->setPalette(palette);
}

void TfrmCreateRunsWizard::UpdateButtons()
{
    const int index = CurrentPage();
    // Back is disabled on the first page, and Finish is enabled only on the project page.
    m_back->setEnabled(index > pgCrops);
    m_finish->setEnabled(index == pgProjectSpecs);
    if (TListPage* page = ListPage(index)) {
        const bool anyAvailable = page->available->count() > 0;
        const bool anySelected = page->selected->count() > 0;
        page->add->setEnabled(anyAvailable);
        page->addAll->setEnabled(anyAvailable);
        page->remove->setEnabled(anySelected);
        page->removeAll->setEnabled(anySelected);
        // A list page is left forwards only with something chosen.
        m_next->setEnabled(anySelected);
    } else {
        // On the other pages Next is enabled everywhere except on the last page.
        m_next->setEnabled(index != pgProjectSpecs);
    }
}

// ---- moving items -------------------------------------------------------------------------

void TfrmCreateRunsWizard::MoveSelected(QListWidget* from, QListWidget* to)
{
    // If nothing is selected, first stays -1 and the selection goes to row 0.
    int first = -1;
    QList<int> rows;
    for (int row = 0; row < from->count(); ++row)
        if (from->item(row)->isSelected())
            rows << row;
    if (!rows.isEmpty())
        first = rows.first();
    for (int row : std::as_const(rows))
        to->addItem(from->item(row)->text());
    // From the last down, so that taking one out does not shift the others.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeItem(*it);
    SelectAfterMove(from, std::max(first, 0));
}

void TfrmCreateRunsWizard::MoveAll(QListWidget* from, QListWidget* to)
{
    to->addItems(Items(from));
    from->clear();
    SelectAfterMove(from, 0);
}

// ---- buttons ----------------------------------------------------------------------------

void TfrmCreateRunsWizard::StoreListPage(int index)
{
    if (TListPage* page = ListPage(index))
        m_wizard.StoreList(page->list, {Items(page->available), Items(page->selected)});
}

void TfrmCreateRunsWizard::btnNextClick()
{
    const int index = CurrentPage();
    // Checking the button's state keeps a direct call from leaving a list page with nothing
    // chosen.
    if (index >= pgProjectSpecs || !m_next->isEnabled())
        return;
    StoreListPage(index);
    ShowPage(index + 1);
}

void TfrmCreateRunsWizard::btnBackClick()
{
    const int index = CurrentPage();
    if (index <= pgCrops)
        return;
    // Back also stores the list page, so the user's choices are kept when he comes back to it.
    StoreListPage(index);
    ShowPage(index - 1);
}

void TfrmCreateRunsWizard::btnFinishClick()
{
    if (CurrentPage() != pgProjectSpecs)
        return;
    TWizardProject project;
    project.createNew = m_createNew->isChecked();
    project.name = m_projectName->text();
    // An existing id is set only when an existing project is used and a row is chosen; it is the
    // item's code taken as an integer.
    if (!project.createNew && m_projects->currentIndex() >= 0)
        project.existingId = m_projects->currentData().toInt();
    // If Generate throws, accept is not reached and the dialog stays open, with the error shown by
    // the guard.
    m_wizard.Generate(project);
    accept();
}
