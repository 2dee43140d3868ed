/*
 * The substance editor window: a grid of substances above tab pages of edit controls, tied
 * together by a TDACGUIConnector. Construction builds the menus, the navigator, the grid and one
 * control row per SubstanceControls() entry, then sets labels and notes from the attribute info.
 * The grid is only loaded on the first show. The connector calls back into InitGrid, PopulateRow
 * and Interchange, which moves values between the selected substance and the controls and rebuilds
 * the combos and option groups when a choice changes. When the attribute info has any selection (a
 * host), only required attributes are labelled, filled and editable, and the Model versions menu
 * is left out.
 */
#include "TfrmMain.h"

#include "ScreenFit.h"
#include "TfrmAbout.h"
#include "TfrmAttributes.h"
#include "TfrmHtmlPage.h"
#include "TfrmMainNavigator.h"
#include "TfrmMetabolites.h"
#include "TfrmModelVersions.h"

#include "TDACGUIConnector.h"
#include "TfrmFindInGrid.h"

#include "DACErrors.h"
#include "FileHelpers.h"
#include "HelpGuide.h"
#include "Format.h"
#include "SingleInstance.h"
#include "TCodeList.h"
#include "TAttributeInfo.h"
#include "TDACDatabaseConnection.h"
#include "TSubstanceExports.h"
#include "TSubstanceInfo.h"
#include "TVersionInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using S = SubstancesTable;
using MV = ModelVersionsTable;
using A = AttributesTable;
using K = TSubstanceControlKind;

// One row of controls per definition: def points into SubstanceControls(), col is the
// TdciSubstances column index found by name, input is an edit, combo or check box by kind, and
// info exists only for attribute columns.
struct TfrmMain::TControlRow {
    const TSubstanceControl* def = nullptr;
    QString column;
    int col = -1;
    QLabel* label = nullptr;
    QWidget* input = nullptr;
    QToolButton* info = nullptr;
    QGroupBox* optionGroup = nullptr; // the group it sits in, for options that choose one

    // Each accessor gives null when input is of another kind; callers choose by def->kind.
    QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(input); }
    QComboBox* Combo() const { return qobject_cast<QComboBox*>(input); }
    QCheckBox* Check() const { return qobject_cast<QCheckBox*>(input); }
    // Inside a host only the labels of what it requires are shown.
    bool labelWanted = true;
    // The label needs labelWanted as well, so in a host a shown row of a non-required attribute
    // still has no label.
    void SetShown(bool shown) const
    {
        label->setVisible(shown && labelWanted);
        input->setVisible(shown);
        if (info)
            info->setVisible(shown);
    }
};

namespace {

// Labels of the columns that are no attributes.
const std::pair<const char*, const char*> kFixedLabels[] = {
    {"SUBSTANCECODE", "Substance code:"}, {"NAME", "Name:"},
    {"SUBSTANCEGUID", "Substance GUID:"}, {"LOCKED", "Locked:"},
    {"CREATIONDATE", "Creation date:"},   {"LASTMODIFIED", "Last modified:"},
};

// Linear search of kFixedLabels; any column not listed gets an empty string.
QString FixedLabel(const QString& column)
{
    for (const auto& [name, label] : kFixedLabels)
        if (column == QLatin1String(name))
            return QString::fromLatin1(label);
    return {};
}

// Any selection in the attribute info switches the whole window to host behaviour: labels,
// enabling, the menu and the window title.
bool HostContext() { return TAttributeInfo::GetSingleton().AnySelected(); }

// A null moment gives empty text; otherwise the short date plus a 24-hour time with seconds, such
// as the date followed by " 14:05:09".
QString DateTimeText(const QDateTime& moment)
{
    return IsNullDateTime(moment) ? QString()
                                  : ShortDateText(moment.date()) + QLatin1Char(' ') +
                                        moment.time().toString(QStringLiteral("hh:mm:ss"));
}

// Shown at the top of each page except Status; the host form fills %s with the model captions.
const char* const kPageNote = "(* indicates a required property)";
const char* const kHostPageNote = "(* indicates a required property for %s)";

} // namespace

TfrmMain::TfrmMain(const QString& selectGUID, bool askBeforeClosing, IUserInterface& ui, QChar decimalSeparator,
                   QWidget* parent)
    : QDialog(parent), m_ui(ui), m_separator(decimalSeparator), m_selectGUID(selectGUID),
      m_askBeforeClosing(askBeforeClosing),
      m_connector(std::make_unique<TDACGUIConnector>(QStringLiteral("substance"), ui))
{
    setObjectName(QStringLiteral("frmMain"));
    // The editor runs inside other programs too: F1 in it and in the windows it
    // opens tells about the substance editor, not about the host.
    setProperty("helpBook", HelpBook::Substances);
    // The connector gets the same separator, so it reads and writes numbers the way this window
    // shows them.
    m_connector->SetDecimalSeparator(decimalSeparator);
    // Shows the notes modally and returns whether "do not show" was ticked; ShowModelNotes then
    // marks those notes as shown.
    OnShowNotes = [this](const QString&, const QString& html, bool offerHide) {
        TfrmModelNotes notes(html, this);
        notes.SetCheckBoxVisible(offerHide);
        notes.exec();
        return notes.DoNotShowNextTime();
    };
    // Modal, so the grid cannot be used while the metabolites window is open.
    OnOpenMetabolites = [this](const QString& guid) {
        TfrmMetabolites metabolites(guid, m_ui, m_separator, this);
        metabolites.exec();
    };
    // BuildWindow must come first: SetRequiredTexts labels the rows and page notes it creates.
    BuildWindow();
    SetRequiredTexts();
    // Stand-alone, a later start of the launcher must find this window also after
    // Model versions changed its title: it keeps the name it started with.
    m_singleInstance = new TSingleInstanceWindow(this, HostContext() ? QString() : ApplicationTitle());
}

// Stops the connector first, while the grid and controls it was given still exist.
TfrmMain::~TfrmMain() { m_connector->Stop(); }

QString TfrmMain::ApplicationTitle() { return TVersionInfo::VersionText(); }

// Every menu item, button and the first show run their work through the navigator's Guard, so
// failures are handled in one place.
void TfrmMain::Guard(const std::function<void()>& work) { m_navigator->Guard(work); }

// --- building ------------------------------------------------------------------------

void TfrmMain::BuildWindow()
{
    // Builds in order: the menus, the browse group with navigator and grid, the edit pages, then
    // the connector callbacks that need them.
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    // Close goes through reject, so it takes the same confirm-and-save path as Esc or closing the
    // window.
    file->addAction(QStringLiteral("Close"), this, [this] { reject(); });
    // Choosing model versions is for stand-alone use: a host has chosen its own.
    if (!HostContext()) {
        QMenu* edit = menus->addMenu(QStringLiteral("Edit"));
        edit->addAction(QStringLiteral("Model versions..."), this,
                        [this] { Guard([this] { ChooseModelVersions(); }); });
    }
    QMenu* help = menus->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Contents"), this, [this] { Guard([this] { ShowHelp(this); }); });
    help->addAction(Format(QStringLiteral("About %s..."), {KIMO_PRODUCT_TITLE}), this, [this] {
        Guard([this] {
            TfrmAbout about(TKimoAboutInfo::Current(), this);
            about.exec();
        });
    });
    // true asks for every selected version's notes, already seen ones included, and reports when
    // there are none.
    help->addAction(QStringLiteral("Model notes..."), this, [this] { Guard([this] { ShowModelNotes(true); }); });
    layout->setMenuBar(menus);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* browse = new QGroupBox(QStringLiteral(" Browse Substances "), splitter);
    auto* browseLayout = new QVBoxLayout(browse);
    m_grid = new DacGrid(browse);
    m_grid->setObjectName(QStringLiteral("grdSubstances"));
    // The grid is handed to the connector before any callback is set; the connector fills it when
    // started in LoadGrid.
    m_connector->SetGrid(m_grid);
    m_navigator = new TKimoNavigator(m_ui, QString(), browse);
    TDACGUIConnector& connector = *m_connector;
    // Delete and Copy go through window methods that ask and check first; the other buttons call
    // the connector directly.
    m_navigator->AddButton(TNavButton::Delete, [this] { DeleteSubstance(); });
    m_navigator->AddButton(TNavButton::Insert, [&connector] { connector.InsertRow(); });
    m_navigator->AddButton(TNavButton::Save, [&connector] { connector.SaveSelectedRow(); });
    m_navigator->AddButton(TNavButton::Cancel, [&connector] { connector.CancelChangesSelectedRow(true); });
    m_navigator->AddButton(TNavButton::First, [&connector] { connector.GotoFirstRow(); });
    m_navigator->AddButton(TNavButton::Last, [&connector] { connector.GotoLastRow(); });
    m_navigator->AddButton(TNavButton::Copy, [this] { CopySubstance(); });
    m_navigator->AddButton(TNavButton::Metabolites, [this] { OpenMetabolites(); });
    // The popup's refresh goes through Refresh, which saves the selected row before reloading.
    m_navigator->AttachPopupMenu(connector, [this] { Refresh(); });
    browseLayout->addWidget(m_navigator);
    browseLayout->addWidget(m_grid);

    auto* edit = new QGroupBox(QStringLiteral(" Edit Substance "), splitter);
    auto* editLayout = new QVBoxLayout(edit);
    m_pages = new QTabWidget(edit);
    m_pages->setObjectName(QStringLiteral("pgcSubstance"));
    editLayout->addWidget(m_pages);
    layout->addWidget(splitter);
    splitter->setChildrenCollapsible(false);
    // About eight rows of substances at the default size; the rest for the pages.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // Starts at 235 and 490 pixels; the 2:3 stretch factors share later height changes in the same
    // proportion.
    splitter->setSizes({235, 490});

    // Controls come first so that every page exists; PageWidget then returns the Status page they
    // made, or makes it last.
    BuildControls();
    BuildStatusButtons(PageWidget(QStringLiteral("Status")));
    // Hides the last tab, the one ToggleStatusPage treats as Status; Shift+F12 shows it again.
    m_pages->setTabVisible(m_pages->count() - 1, false);
    m_pages->setCurrentIndex(0);
    // Nested tab widgets also start on their first sub-page.
    for (QTabWidget* inner : m_pages->findChildren<QTabWidget*>())
        inner->setCurrentIndex(0);

    auto* toggle = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
    connect(toggle, &QShortcut::activated, this, [this] { ToggleStatusPage(); });

    // The connector reads the substances from m_substances and calls back here for the grid
    // columns, each grid row and the exchange with the controls.
    m_connector->SetObjectList(&m_substances);
    m_connector->SetInitGridSetter([this] { InitGrid(); });
    m_connector->SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) { PopulateRow(row, item); });
    m_connector->SetObjectControlsInterchange(
        [this](int direction, TDACDatabaseClassItem* item) { Interchange(direction, item); });
    m_connector->OnActionStatusChanged = [this](const TActionStatus& status) { m_navigator->ShowActionStatus(status); };
    // Every save through the window stamps the substance; the grid and the status
    // page show the stamp once the save is through.
    m_connector->OnBeforeSave = [](TDACDatabaseClassItem* item) {
        if (auto* substance = dynamic_cast<TdciSubstances*>(item))
            substance->UpdateLastModified();
    };
    // 980 by 760 is asked for and FittingWindowSize adjusts it to the screen.
    resize(FittingWindowSize(*this, {980, 760}));
}

// A path is "Page" or "Page/Sub". An exact match is returned at once; otherwise the top page is
// found or made, and a second part adds a new inner tab. For "Physical/Solubility" the "Physical"
// tab is made with its note, an inner tab widget is added, and a page named "tsPhysicalSolubility"
// is stored under the full path. Parts after the second are ignored.
QWidget* TfrmMain::PageWidget(const QString& path)
{
    for (const auto& [name, widget] : m_pageWidgets)
        if (name == path)
            return widget;
    const QStringList parts = path.split(QLatin1Char('/'));
    QWidget* top = nullptr;
    for (const auto& [name, widget] : m_pageWidgets)
        if (name == parts[0])
            top = widget;
    if (!top) {
        top = new QWidget(m_pages);
        // Object names are "ts" plus the page name without spaces.
        top->setObjectName(QStringLiteral("ts") + QString(parts[0]).remove(QLatin1Char(' ')));
        auto* layout = new QVBoxLayout(top);
        // Every page but Status gets a required-property note as its first item; SetRequiredTexts
        // fills them in creation order.
        if (parts[0] != QLatin1String("Status")) {
            auto* note = new QLabel(top);
            note->setObjectName(QStringLiteral("lblRequired") + QString(parts[0]).remove(QLatin1Char(' ')));
            layout->addWidget(note);
            m_requiredNotes.push_back(note);
        }
        // Each page scrolls on its own, so the tallest page neither decides how few
        // rows of the grid are left to see nor makes the window taller than a laptop's
        // screen.
        m_pages->addTab(ScrollingArea(top, m_pages), parts[0]);
        // Stored under its first part, so later paths with the same first part reuse it.
        m_pageWidgets.emplace_back(parts[0], top);
        if (parts.size() == 1)
            return top;
    }
    auto* inner = top->findChild<QTabWidget*>();
    if (!inner) {
        inner = new QTabWidget(top);
        // Stretch 1 lets the inner tabs take the page's spare height.
        static_cast<QVBoxLayout*>(top->layout())->addWidget(inner, 1);
    }
    auto* page = new QWidget(inner);
    page->setObjectName(QStringLiteral("ts") + QString(parts.join(QString())).remove(QLatin1Char(' ')));
    // GroupWidget adds groups through a cast of page->layout() to QVBoxLayout, which needs this
    // layout.
    new QVBoxLayout(page);
    inner->addTab(page, parts[1]);
    m_pageWidgets.emplace_back(path, page);
    return page;
}

// Groups are keyed by page and group name, so rows with the same pair share one grid. An empty
// group name gives an untitled plain widget. Column 0 holds labels, 1 the inputs (the only
// stretching column) and 2 the info buttons.
QWidget* TfrmMain::GroupWidget(const TSubstanceControl& control)
{
    const QString key = QString::fromLatin1(control.page) + QLatin1Char('|') + QString::fromLatin1(control.group);
    for (const auto& [name, widget] : m_groupWidgets)
        if (name == key)
            return widget;
    QWidget* page = PageWidget(QString::fromLatin1(control.page));
    QWidget* group = nullptr;
    if (*control.group)
        group = new QGroupBox(QString::fromLatin1(control.group), page);
    else
        group = new QWidget(page);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(page->layout())->addWidget(group);
    m_groupWidgets.emplace_back(key, group);
    return group;
}

// For each definition: make the row, find its group, move it into an option box if needed, put
// label and input in the next grid row, add an info button for attributes, and attach the input to
// the connector unless it is a status field.
void TfrmMain::BuildControls()
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    for (const TSubstanceControl& def : SubstanceControls()) {
        auto row = std::make_unique<TControlRow>();
        row->def = &def;
        row->column = QString::fromLatin1(def.column);
        row->col = TdciSubstances::ColumnIndex(row->column);
        QWidget* group = GroupWidget(def);
        auto* grid = static_cast<QGridLayout*>(group->layout());
        // Rows whose option is a group option go into one box per option, named "grp" plus the
        // option and found again by OptionGroup. The first such row makes the box and a hidden
        // "invalid option" label under it, each spanning all three columns.
        if (def.option && IsGroupOption(QString::fromLatin1(def.option))) {
            const QString option = QString::fromLatin1(def.option);
            QGroupBox* box = OptionGroup(option);
            if (!box) {
                box = new QGroupBox(group);
                box->setObjectName(QStringLiteral("grp") + option);
                new QGridLayout(box);
                static_cast<QGridLayout*>(box->layout())->setColumnStretch(1, 1);
                auto* invalid = new QLabel(KIMO_INVALID_OPTION_TEXT, group);
                invalid->setObjectName(QStringLiteral("lblInvalid") + option);
                invalid->setWordWrap(true);
                invalid->hide();
                const int at = grid->rowCount();
                grid->addWidget(box, at, 0, 1, 3);
                grid->addWidget(invalid, at + 1, 0, 1, 3);
            }
            row->optionGroup = box;
            grid = static_cast<QGridLayout*>(box->layout());
            group = box;
        }
        // rowCount gives the next free row, so rows keep the order of SubstanceControls().
        const int at = grid->rowCount();
        row->label = new QLabel(group);
        row->label->setObjectName(QStringLiteral("lbl") + row->column);
        switch (def.kind) {
        case K::Combo: {
            auto* combo = new QComboBox(group);
            // Each item keeps its code as data; FillCombo later relabels items and selects by that
            // data, so items must stay in code-list order.
            const TCodeList& list = *OptionCodeList(row->column);
            for (int i = 0; i < list.Count(); ++i)
                combo->addItem(list.ItemCaption(i), list.ItemCode(i));
            row->input = combo;
            break;
        }
        case K::Check:
            row->input = new QCheckBox(group);
            break;
        // Status fields are display only: LOCKED is a disabled check box, the others read-only
        // edits.
        case K::Status:
            row->input = row->column == QLatin1String("LOCKED") ? static_cast<QWidget*>(new QCheckBox(group))
                                                                : new QLineEdit(group);
            row->input->setEnabled(row->column != QLatin1String("LOCKED"));
            if (auto* edit = row->Edit())
                edit->setReadOnly(true);
            break;
        case K::Edit:
            row->input = new QLineEdit(group);
            InstallNoValueFiller(row->Edit());
            break;
        }
        row->input->setObjectName(row->column);
        grid->addWidget(row->label, at, 0);
        grid->addWidget(row->input, at, 1);
        // The info button only exists for columns the attribute info knows; others leave column 2
        // empty.
        if (info.AttributeByName(row->column)) {
            row->info = new QToolButton(group);
            row->info->setObjectName(QStringLiteral("btnInfo") + row->column);
            row->info->setText(QStringLiteral("i"));
            row->info->setToolTip(QStringLiteral("Show information about the substance property"));
            // A copy of the column, so the handler does not depend on the row object.
            const QString column = row->column;
            connect(row->info, &QToolButton::clicked, this,
                    [this, column] { Guard([this, column] { ShowAttributeInfo(column); }); });
            grid->addWidget(row->info, at, 2);
        }
        // Status rows are not attached, so the connector's editing never reaches them.
        if (def.kind != K::Status)
            m_connector->AttachControl(row->input);
        if (row->column == QLatin1String("SUBSTANCECODE")) {
            QLineEdit* code = row->Edit();
            // Only letters A to Z and digits: anything else is taken out as it is typed.
            connect(code, &QLineEdit::textEdited, this, [code](const QString& text) {
                QString kept;
                for (QChar c : text)
                    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                        kept += c;
                if (kept != text) {
                    const int caret = code->cursorPosition();
                    code->setText(kept);
                    code->setCursorPosition(std::max(0, caret - 1));
                }
            });
        }
        m_rows.push_back(std::move(row));
    }
    // A closing stretch keeps groups at the top of pages without inner tabs. BuildStatusButtons
    // relies on this stretch being the last item of the Status page.
    for (const auto& [path, page] : m_pageWidgets)
        if (auto* layout = qobject_cast<QVBoxLayout*>(page->layout()); layout && !page->findChild<QTabWidget*>())
            layout->addStretch(1);
}

void TfrmMain::BuildStatusButtons(QWidget* page)
{
    // Buttons are named btnExport1 to btnExport4 in this order.
    const std::pair<const char*, void (TfrmMain::*)()> buttons[] = {
        {"Export attributes...", &TfrmMain::ExportAttributes},
        {"Export required attributes...", &TfrmMain::ExportRequiredAttributes},
        {"Export modelversions...", &TfrmMain::ExportModelVersions},
        {"Export substances...", &TfrmMain::ExportSubstances},
    };
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    int n = 0;
    for (const auto& [text, action] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), page);
        button->setObjectName(QStringLiteral("btnExport%1").arg(++n));
        connect(button, &QPushButton::clicked, this, [this, action] { Guard([this, action] { (this->*action)(); }); });
        // Inserted before the closing stretch, so the buttons stay under the Status fields.
        layout->insertWidget(layout->count() - 1, button);
    }
}

// Sets the window title, the page notes and every row label; run again after model versions
// change.
void TfrmMain::SetRequiredTexts()
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    const bool host = info.AnySelected();
    const QString models = info.GetModelCaptions();
    setWindowTitle(host ? Format(QStringLiteral("%s - Data required for %s"), {ApplicationTitle(), models})
                        : ApplicationTitle());
    for (std::size_t i = 0; i < m_requiredNotes.size(); ++i) {
        m_requiredNotes[i]->setText(host ? Format(QString::fromLatin1(kHostPageNote), {models})
                                         : QString::fromLatin1(kPageNote));
        // Outside a host only the first page's note is shown; in a host every page names the
        // models.
        m_requiredNotes[i]->setVisible(host || i == 0);
    }
    for (const auto& row : m_rows) {
        const TdciAttributes* attribute = info.AttributeByName(row->column);
        row->label->setWordWrap(true);
        // Non-attribute columns take their fixed label and keep labelWanted true.
        if (!attribute) {
            row->label->setText(FixedLabel(row->column));
            continue;
        }
        row->labelWanted = !host || info.IsRequired(row->column);
        // Option rows are shown by SetShown, which applies labelWanted itself.
        if (!row->def->option)
            row->label->setVisible(row->labelWanted);
        const QString unit = attribute->get<A::UnitText>().trimmed();
        const QString caption = attribute->get<A::Caption>();
        // With caption "Density", unit "kg/m3" and the attribute required, the label reads
        // "Density (kg/m3): *"; an empty unit drops the brackets.
        QString text = unit.isEmpty() ? caption : Format(QStringLiteral("%s (%s)"), {caption, unit});
        text += QLatin1Char(':');
        if (info.IsRequired(row->column))
            text += QStringLiteral(" *");
        row->label->setText(text);
    }
}

// --- the grid ------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loads only on the first show. m_activated is set before the work, so a failure is not
    // repeated on each later show.
    if (m_activated)
        return;
    m_activated = true;
    Guard([this] { FirstActivation(); });
}

void TfrmMain::FirstActivation()
{
    // Selects the GUID given at construction, then shows notes not yet marked as shown.
    LoadGrid(m_selectGUID);
    m_grid->setFocus();
    ShowModelNotes(false);
}

// Stops the connector, reopens the substance list and starts again with selectGUID selected; used
// after copying, refreshing and changing model versions.
void TfrmMain::LoadGrid(const QString& selectGUID)
{
    m_connector->Stop();
    if (m_substances.IsOpen())
        m_substances.Close();
    m_substances.Open();
    m_connector->Start(selectGUID);
}

// Six columns: column 0 has no title, 1 to 5 get titles and widths and match the cells PopulateRow
// fills.
void TfrmMain::InitGrid()
{
    const std::pair<const char*, int> columns[] = {
        {"Locked", 50}, {"SubstanceCode", 150}, {"Name", 361}, {"CreationDate", 140}, {"LastModified", 140}};
    m_grid->SetColCount(int(std::size(columns)) + 1);
    int c = 1;
    for (const auto& [title, width] : columns) {
        m_grid->SetCells(c, 0, QString::fromLatin1(title));
        m_grid->SetColWidth(c, width);
        ++c;
    }
}

void TfrmMain::PopulateRow(int row, TDACDatabaseClassItem* item)
{
    // The static cast relies on m_substances holding only TdciSubstances.
    const auto* substance = static_cast<const TdciSubstances*>(item);
    // Column 1 shows only the lock icon for locked substances, no text.
    m_grid->SetCellIcon(1, row, substance->get<S::Locked>() ? DacGrid::LockIcon() : QIcon());
    m_grid->SetCells(2, row, substance->get<S::SubstanceCode>());
    m_grid->SetCells(3, row, substance->get<S::Name>());
    m_grid->SetCells(4, row, DateTimeText(substance->get<S::CreationDate>()));
    m_grid->SetCells(5, row, DateTimeText(substance->get<S::LastModified>()));
}

// --- item and controls -------------------------------------------------------------------

QWidget* TfrmMain::Control(const QString& column) const
{
    // Linear search by column name; null when no row has it.
    for (const auto& row : m_rows)
        if (row->column == column)
            return row->input;
    return nullptr;
}

QLabel* TfrmMain::Label(const QString& column) const
{
    for (const auto& row : m_rows)
        if (row->column == column)
            return row->label;
    return nullptr;
}

QGroupBox* TfrmMain::OptionGroup(const QString& option) const
{
    // Found by the object names set in BuildControls.
    return findChild<QGroupBox*>(QStringLiteral("grp") + option);
}

QLabel* TfrmMain::InvalidOptionLabel(const QString& option) const
{
    return findChild<QLabel*>(QStringLiteral("lblInvalid") + option);
}

// Check-box columns read as 1 or 0, integer columns as their value; any other value type makes
// std::get throw.
qint32 TfrmMain::OptionValue(const TdciSubstances& item, const char* option) const
{
    const DacValue value = item.value(TdciSubstances::ColumnIndex(QString::fromLatin1(option)));
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    return std::get<qint32>(value);
}

bool TfrmMain::HostExcludes(const QString& column, qint32 value) const
{
    // Never true outside a host or for a null value.
    return HostContext() && !IsNullInteger(value) &&
           TAttributeInfo::GetSingleton().IsValueExcluded(column, QString::number(value));
}

void TfrmMain::Interchange(int direction, TDACDatabaseClassItem* item)
{
    auto* substance = static_cast<TdciSubstances*>(item);
    // Towards the controls a null substance clears them; the other way a null substance is
    // ignored.
    if (direction == icObjectToControls)
        ObjectToControls(substance);
    else if (substance)
        ControlsToObject(*substance);
}

// Relabels every item but the first with "<- invalid option" when the host excludes its code, then
// selects by code. No item leaves nothing selected; a null value selects the first item.
void TfrmMain::FillCombo(TControlRow& row, const TdciSubstances* item)
{
    QComboBox* combo = row.Combo();
    const TCodeList& list = *OptionCodeList(row.column);
    // No change signals while items are relabelled and selected, so the refill does not look like
    // a user edit.
    const QSignalBlocker quiet(combo);
    for (int i = 0; i < list.Count(); ++i)
        combo->setItemText(i, i > 0 && HostExcludes(row.column, list.ItemCode(i).toInt())
                                  ? Format(QStringLiteral("%s <- invalid option"), {list.ItemCaption(i)})
                                  : list.ItemCaption(i));
    if (!item) {
        combo->setCurrentIndex(-1);
        return;
    }
    const qint32 value = std::get<qint32>(item->value(row.col));
    combo->setCurrentIndex(combo->findData(IsNullInteger(value) ? list.ItemCode(0) : QString::number(value)));
}

// A field is needed outside a host, for fixed columns, or for required attributes; fields not
// needed are shown empty. Enabled also needs an editable item and a non-status kind. In a host, a
// non-required attribute thus shows empty and cannot be edited.
void TfrmMain::ObjectToControls(TdciSubstances* item)
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    const bool host = info.AnySelected();
    const bool editable = item && item->CanEdit();
    for (const auto& rowPtr : m_rows) {
        TControlRow& row = *rowPtr;
        const bool isAttribute = row.col >= KIMO_FIXED_SUBSTANCE_COLUMNS;
        const bool needed = !host || !isAttribute || info.IsRequired(row.column);
        const bool enabled = editable && needed && row.def->kind != K::Status;
        const DacValue value = item ? item->value(row.col) : DacValue{};
        switch (row.def->kind) {
        case K::Edit:
        case K::Status:
            if (QLineEdit* edit = row.Edit()) {
                QString text;
                if (item && needed) {
                    if (const auto* number = std::get_if<double>(&value))
                        text = FloatFieldText(*number, m_separator);
                    else if (const auto* integer = std::get_if<qint32>(&value))
                        text = IsNullInteger(*integer) ? DacNullText() : TDACGUIConnector::IntegerToEditText(*integer);
                    else if (const auto* moment = std::get_if<QDateTime>(&value))
                        text = DateTimeText(*moment);
                    else if (const auto* plain = std::get_if<QString>(&value))
                        text = *plain;
                }
                m_connector->SetTEdit(edit, text, enabled);
                // Whatever SetTEdit did with enabled, the widget itself is enabled exactly when
                // its value is shown.
                edit->setEnabled(needed);
            } else if (QCheckBox* check = row.Check()) {
                // The LOCKED check box shows the stored flag but is never editable.
                m_connector->SetTCheckBox(check, item && std::get<bool>(value), false);
            }
            break;
        case K::Combo:
            FillCombo(row, item && needed ? item : nullptr);
            m_connector->SetTComboBox(row.Combo(), enabled);
            break;
        case K::Check:
            m_connector->SetTCheckBox(row.Check(), item && needed && std::get<bool>(value), enabled);
            break;
        }
    }
    // Option boxes and option rows depend on the values just shown.
    ShowOptionGroups(item);
}

void TfrmMain::ShowOptionGroups(const TdciSubstances* item)
{
    // For both option groups: the title comes from the current value; no caption or a value the
    // host excludes hides the box, and an excluded value shows the invalid label instead.
    for (const QString& option : {QStringLiteral("OptCofFreCode"), QStringLiteral("OptDspCrp")}) {
        const qint32 value = item ? OptionValue(*item, option.toLatin1().constData()) : DAC_NULL_INTEGER;
        const QString caption = OptionGroupCaption(option, value);
        const bool excluded = HostExcludes(option, value);
        OptionGroup(option)->setTitle(caption);
        OptionGroup(option)->setVisible(!caption.isEmpty() && !excluded);
        InvalidOptionLabel(option)->setVisible(excluded);
    }
    // Option rows show only when the item's option value selects them; with no item all are
    // hidden.
    for (const auto& row : m_rows)
        if (row->def->option)
            row->SetShown(item && SubstanceControlShown(*row->def, OptionValue(*item, row->def->option)));
}

// Edits are written back each time; combos and check boxes only when enabled and changed. Combo
// index 0 stands for null.
void TfrmMain::ControlsToObject(TdciSubstances& item)
{
    if (!item.CanEdit())
        return;
    bool optionChanged = false;
    for (const auto& rowPtr : m_rows) {
        const TControlRow& row = *rowPtr;
        switch (row.def->kind) {
        case K::Status:
            break;
        case K::Edit: {
            QLineEdit* edit = row.Edit();
            // Read-only edits keep their stored value.
            if (edit->isReadOnly())
                break;
            switch (TdciSubstances::ColumnType(row.col)) {
            case DacType::Float:
                item.setValue(row.col, m_connector->ReadFloat(edit, TDACGUIConnector::EnabledColor()));
                break;
            case DacType::Integer:
                item.setValue(row.col, m_connector->ReadInteger(edit, TDACGUIConnector::EnabledColor()));
                break;
            default:
                item.setValue(row.col, edit->text());
                break;
            }
            break;
        }
        case K::Combo: {
            QComboBox* combo = row.Combo();
            if (!combo->isEnabled() || combo->currentIndex() < 0)
                break;
            const QString code = combo->currentData().toString();
            const qint32 value = combo->currentIndex() == 0 ? DAC_NULL_INTEGER : code.toInt();
            // Only a real change counts, so refreshing the controls does not cascade.
            if (std::get<qint32>(item.value(row.col)) != value) {
                item.setValue(row.col, value);
                optionChanged = true;
            }
            break;
        }
        case K::Check: {
            QCheckBox* check = row.Check();
            if (check->isEnabled() && std::get<bool>(item.value(row.col)) != check->isChecked()) {
                item.setValue(row.col, check->isChecked());
                optionChanged = true;
            }
            break;
        }
        }
    }
    // An option change can change invalid markers, option boxes and which rows show, so all combos
    // and both groups are redone.
    if (optionChanged) {
        for (const auto& row : m_rows)
            if (row->def->kind == K::Combo)
                FillCombo(*row, &item);
        ShowOptionGroups(&item);
    }
}

// --- actions ---------------------------------------------------------------------------------

void TfrmMain::DeleteSubstance()
{
    auto* item = static_cast<TdciSubstances*>(m_connector->SelectedObject());
    if (!item)
        return;
    int links = 0;
    // Only stored substances are asked for metabolite links; a newly inserted one has none yet.
    if (item->ItemState() != isInserted) {
        TdcMetabolites& metabolites = item->GetMetabolites();
        if (!metabolites.IsOpen())
            metabolites.Open();
        links = metabolites.Count();
    }
    if (links > 0) {
        const QString question = Format(QStringLiteral("Deleting this item will also delete %d links to metabolites "
                                                       "of this substance, do you want to continue ?"),
                                        {links});
        if (m_ui.Message(TMsgKind::Confirmation, question, TButtons::OKCancel) != TAnswer::OK)
            return;
    }
    // Passes true only when no question about links was asked above.
    m_connector->DeleteSelectedRow(links == 0);
}

void TfrmMain::CopySubstance()
{
    if (m_ui.Message(TMsgKind::Confirmation, QStringLiteral("Do you really want to copy this substance ?"),
                     TButtons::YesNo) != TAnswer::Yes)
        return;
    // Saves first; if saving fails or is refused nothing is copied.
    if (!m_connector->SaveSelectedRow(true))
        return;
    auto* item = static_cast<TdciSubstances*>(m_connector->SelectedObject());
    if (!item)
        return;
    const QString oldCode = item->get<S::SubstanceCode>();
    TdciSubstances* copy = item->Copy(true, true);
    const QString newCode = copy->get<S::SubstanceCode>();
    const QString guid = copy->ItemID();
    // Reloads with the copy selected; the copy starts with the code Copy gave it, which the user
    // should change.
    LoadGrid(guid);
    m_ui.ShowInformation(Format(QStringLiteral("The substance \"%s\" has been copied to \"%s\".\r\rPlease change the "
                                               "substance code into something that is unique\rotherwise future "
                                               "copying of substances will fail."),
                                {oldCode, newCode}));
}

void TfrmMain::OpenMetabolites()
{
    // Metabolites need a saved substance, so the user is asked to save with this text first.
    if (!m_connector->SaveSelectedRow(true,
                                      QStringLiteral("You have to save the changes before you can continue.\rDo you "
                                                     "want to continue and save changes?"),
                                      TButtons::YesNo))
        return;
    const TDACDatabaseClassItem* item = m_connector->SelectedObject();
    // Only an item in browse state is opened; a refused or failed save leaves nothing opened.
    if (item && item->ItemState() == isBrowse)
        OnOpenMetabolites(item->ItemID());
}

void TfrmMain::Refresh()
{
    // Reloads keeping the selection by GUID; with none selected an empty GUID is passed.
    if (!m_connector->SaveSelectedRow(true))
        return;
    const TDACDatabaseClassItem* item = m_connector->SelectedObject();
    LoadGrid(item ? item->ItemID() : QString());
}

// With all false, only selected versions whose notes are not yet marked shown appear, with the
// check box offered; with all true every selected version's non-blank notes appear without it. A
// tick marks the version and saves it.
void TfrmMain::ShowModelNotes(bool all)
{
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    TdcModelVersions& versions = info.ModelVersions();
    bool shown = false;
    for (int i = 0; i < versions.Count(); ++i) {
        TdciModelVersions* version = versions.ItemAt(i);
        if (!info.IsModelVersionSelected(version->get<MV::ModelVersionId>()))
            continue;
        if (!all && version->get<MV::ModelNotesShown>())
            continue;
        const QString notes = version->get<MV::ModelNotes>();
        if (notes.trimmed().isEmpty())
            continue;
        shown = true;
        if (OnShowNotes(version->get<MV::ModelCaption>(), notes, !all)) {
            version->set<MV::ModelNotesShown>(true);
            version->Save();
        }
    }
    if (all && !shown)
        m_ui.ShowInformation(QStringLiteral("No relevant notes to display"));
}

void TfrmMain::ToggleStatusPage()
{
    // The last tab is taken as the Status page.
    const int status = m_pages->count() - 1;
    const bool show = !m_pages->isTabVisible(status);
    m_pages->setTabVisible(status, show);
    if (show)
        m_pages->setCurrentIndex(status);
}

void TfrmMain::ShowAttributeInfo(const QString& column)
{
    // ForOwner gives the attribute window of this owner; it is shown without blocking and brought
    // to the front on the button's attribute.
    TfrmAttributes& info =
        TfrmAttributes::ForOwner(this, TAttributeInfo::GetSingleton(), QString(m_separator));
    info.ShowForButton(QStringLiteral("btnInfo") + column);
    info.show();
    info.raise();
}

void TfrmMain::ChooseModelVersions()
{
    // Saves first, since reloading afterwards would lose the row's changes.
    if (!m_connector->SaveSelectedRow(true))
        return;
    TfrmModelVersions versions(TAttributeInfo::GetSingleton(), true, ApplicationTitle(), m_ui, this);
    if (versions.exec() != QDialog::Accepted)
        return;
    // The selection changes which attributes are required, so labels, notes and the grid are
    // redone.
    SetRequiredTexts();
    const TDACDatabaseClassItem* item = m_connector->SelectedObject();
    LoadGrid(item ? item->ItemID() : QString());
}

void TfrmMain::Export(const QString& title, const QString& defaultName, const std::function<QString()>& text)
{
    const QString path = m_ui.SaveFileName(title, defaultName, QStringLiteral("CSV files (*.csv);;All files (*)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The plug-in's file dialogs leave replacing a file to their caller.
    if (QFileInfo::exists(path) &&
        m_ui.Message(TMsgKind::Confirmation,
                     Format(QStringLiteral("%s already exists.\rDo you want to replace it?"),
                            {QFileInfo(path).fileName()}),
                     TButtons::YesNo) != TAnswer::Yes)
        return;
    // text() is only run once the path is confirmed, so no export is built for nothing.
    WriteTextFile(path, text());
}

void TfrmMain::ExportAttributes()
{
    Export(QStringLiteral("Export attributes"), KIMO_EXPORT_ATTRIBUTES,
           [] { return AttributesExportText(TAttributeInfo::GetSingleton()); });
}

void TfrmMain::ExportRequiredAttributes()
{
    Export(QStringLiteral("Export required attributes"), KIMO_EXPORT_REQUIRED,
           [] { return RequiredAttributesExportText(TAttributeInfo::GetSingleton()); });
}

void TfrmMain::ExportModelVersions()
{
    Export(QStringLiteral("Export modelversions"), KIMO_EXPORT_MODELVERSIONS, [] {
        const TDACDatabase& database = TDACDatabaseConnection::GetSingleton().GetDatabase();
        return ModelVersionsExportText(TAttributeInfo::GetSingleton(), database.TrueString(), database.FalseString());
    });
}

void TfrmMain::ExportSubstances()
{
    Export(QStringLiteral("Export substances"), KIMO_EXPORT_SUBSTANCES, [this] {
        // Exports every loaded substance in grid order by GUID.
        QStringList guids;
        for (int i = 0; i < m_substances.Count(); ++i)
            guids << m_substances.ItemAt(i)->ItemID();
        return SubstancesExportText(TSubstanceInfo(m_separator), guids);
    });
}

// Closes only when the user agreed (if asked) and the connector is stopped or the selected row was
// saved. A failure inside Guard leaves close false and the window open.
void TfrmMain::reject()
{
    bool close = false;
    Guard([this, &close] {
        if (m_askBeforeClosing && m_ui.Message(TMsgKind::Confirmation,
                                               QStringLiteral("Do you want to close the application ?"),
                                               TButtons::YesNo) != TAnswer::Yes)
            return;
        close = m_connector->State() == TDACGUIConnector::csStopped || m_connector->SaveSelectedRow(true);
    });
    if (close)
        QDialog::reject();
}
