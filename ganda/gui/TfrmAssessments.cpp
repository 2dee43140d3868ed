/*
 * Runs the main window over the assessments of one project: a grid of them beside an edit page and
 * a status page, kept in step by a TDACGUIConnector that copies the selected item into the
 * controls and back through Interchange. The project is the one chosen in TfrmProjects and is
 * remembered between runs. LoadAssessments reads that project's assessments into a new list, and
 * RestartGrid restarts the connector on an ID; m_selectAfterReload carries that ID across reloads.
 * Most actions first settle the pending edit through SavePending or SaveBeforeEditing, which drop
 * the valid-results flag when inputs changed. They then hand off to the model manager, the
 * substance plugin or a child window, and reload the list.
 */
#include "TfrmAssessments.h"

#include "DacGrid.h"
#include "AssessmentReport.h"
#include "DesktopShellOpener.h"
#include "HelpGuide.h"
#include "Errors.h"
#include "Format.h"
#include "GandaCaptions.h"
#include "GandaDirectories.h"
#include "GandaWindowParts.h"
#include "KIMOClient.h"
#include "TDACGUIConnector.h"
#include "TKIMOInterface.h"
#include "TModelManager.h"
#include "TSubstanceCheck.h"
#include "TerminationSignals.h"
#include "TfrmApplicationSchemes.h"
#include "TfrmGandaAbout.h"
#include "TfrmProjects.h"
#include "TfrmResults.h"
#include "TfrmScenarios.h"
#include "UserInterface.h"
#include "VersionInfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using A = AssessmentsTable;
using P = ProjectsTable;

namespace {

// Grid column indexes; colCount sizes both kColumns and the per-row text array, so a new column
// needs an entry in both, in this order.
enum TAssessmentColumn {
    colItemID,
    colSelected,
    colID,
    colCaption,
    colDescription,
    colScenario,
    colSubstance,
    colApplicationScheme,
    colCreationDate,
    colModificationDate,
    colCount
};

// Header text and pixel width of one grid column, indexed by TAssessmentColumn.
struct TColumnDef {
    const char* title;
    int width;
};
// Column 0 (colItemID) has no title and width 1; the header and row loops start at colSelected and
// never write to it.
const TColumnDef kColumns[colCount] = {{"", 1},
                                       {"Selected", 70},
                                       {"ID", 40},
                                       {"Caption", 100},
                                       {"Description", 200},
                                       {"Scenario", 70},
                                       {"Substance", 75},
                                       {"ApplicationScheme", 120},
                                       {"Creation Date", 105},
                                       {"Modification Date", 105}};

// Asked by ConfirmInputsChange; Yes clears ValidResults on the item before it is saved.
const QString kInputsChangedQuestion = QStringLiteral(
    "Assessment settings are changed. After saving the results are no longer valid. Do you wish to continue?");
// Put by SaveBeforeEditing with Yes/No buttons before the substance or scheme editor opens.
const QString kSaveBeforeQuestion =
    QStringLiteral("You have to save the changes before you can continue.\rDo you want to continue and save changes?");
// Shown by btnCalculateClick when no assessment in the list has SelectedForExecution set; a
// double-click toggles that flag through ToggleSelected.
const QString kSelectFirstText = QStringLiteral(
    "First select one or more assessments. To select double-click on an assessment in the table.");
const QString kWebsite = QStringLiteral("https://www.orvalis.example/ganda");

// Empty when the item has no Info; this is the text shown both in the substance combo and in the
// grid's Substance column.
QString SubstanceCodeOf(const TKIMOGuidItem& substance)
{
    return substance.Info ? substance.Info->Value(QStringLiteral("SubstanceCode")) : QString();
}

// Creates a push button whose Qt object name is set from the given Latin-1 name.
QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Keeps the window's panels disabled while the engines run.
class TDisabledPanels {
public:
    // Disables every listed panel at construction; the destructor enables them again, so they come
    // back even when the guarded run throws.
    explicit TDisabledPanels(std::initializer_list<QWidget*> panels) : m_panels(panels)
    {
        for (QWidget* panel : m_panels)
            panel->setEnabled(false);
    }
    // Enables each panel unconditionally, whatever its state was before construction.
    ~TDisabledPanels()
    {
        for (QWidget* panel : m_panels)
            panel->setEnabled(true);
    }
    // Not copyable, so the panels are re-enabled exactly once.
    TDisabledPanels(const TDisabledPanels&) = delete;
    TDisabledPanels& operator=(const TDisabledPanels&) = delete;

private:
    std::vector<QWidget*> m_panels;
};

} // namespace

// Order matters: the services must exist before BuildMenus wires the menu toggle to them, and the
// menus before the manager reads mnuContinueOnError.
TfrmAssessments::TfrmAssessments(IUserInterface& ui, const TGandaStartOptions& options, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_options(options)
{
    setObjectName(QStringLiteral("frmAssessments"));
    m_services = std::make_unique<TGandaServices>(ui, options);
    BuildControls();
    BuildMenus();
    // The toggled signal fires only on a change, so the manager is given the menu's starting state
    // here.
    m_services->Manager().SetContinueOnError(mnuContinueOnError->isChecked());
    setWindowTitle(Format(QStringLiteral("%s - Assessments"), {GandaApplicationTitle()}));

    // Made after BuildControls because the navigator goes into m_buttonPanel and BindConnector
    // needs the grid and the edit controls.
    m_connector = new TDACGUIConnector(QStringLiteral("item of Assessments"), ui, this);
    navigator = new TNavigator(*m_connector, ui, m_buttonPanel);
    // Index 0 puts the navigator ahead of the Calculate, Projects, report and Help buttons.
    static_cast<QHBoxLayout*>(m_buttonPanel->layout())->insertWidget(0, navigator);
    // Keeps Calculate and the report button in step with whether the navigator has a selection.
    navigator->OnUpdated = [this] { UpdateSelectionActions(); };
    // The callback warns once for each model version that fails to initialize.
    m_services->SetModelVersions([this](const QString& version) {
        m_ui.ShowWarning(Format(QStringLiteral("Failed to initialize KIMO with modelversion %s!"), {version}));
    });
    // The substance list must be present before the grid is populated, because the Substance
    // column is looked up in it.
    FetchSubstances();
    BindConnector();
    // Scenarios and schemes are opened here so the grid's captionOf lookups have lists to read.
    m_scenarios.Open();
    m_schemes.Open();
    m_frmProjects = new TfrmProjects(ui, m_services->Manager().ProjectsDirectory(), this);
}

TfrmAssessments::~TfrmAssessments()
{
    // The connector holds a raw pointer to m_assessments and is stopped before that list is
    // released.
    m_connector->Stop();
    // The project is remembered only when one is open; the ID is kept as text and written back as
    // a number.
    if (!m_projectID.isEmpty())
        m_services->Manager().WriteLastOpenedProject(m_projectID.toInt());
    delete m_frmProjects;
    // Assessments go before the scenario and scheme lists they were shown against, and the
    // services last.
    m_assessments.reset();
    m_scenarios.Close();
    m_schemes.Close();
    m_substances.clear();
    m_services.reset();
}

// --- building ------------------------------------------------------------------------------

void TfrmAssessments::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    m_browseGroup = new QGroupBox(QStringLiteral("Assessments"), central);
    m_browseGroup->setObjectName(QStringLiteral("grpBrowse"));
    grdAssessments = new DacGrid(m_browseGroup);
    grdAssessments->setObjectName(QStringLiteral("grdAssessments"));
    auto* browseLayout = new QVBoxLayout(m_browseGroup);
    browseLayout->addWidget(grdAssessments);

    pgcEdit = new QTabWidget(central);
    pgcEdit->setObjectName(QStringLiteral("pgcEdit"));
    auto* assessmentPage = new QWidget(pgcEdit);
    assessmentPage->setObjectName(QStringLiteral("tsAssessment"));
    edtCaption = new QLineEdit(assessmentPage);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    // The filter is constructed on edtCaption; no pointer to it is kept here.
    new TCaptionKeyFilter(edtCaption, m_ui);
    edtDescription = new QLineEdit(assessmentPage);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    cbxScenario = new QComboBox(assessmentPage);
    cbxScenario->setObjectName(QStringLiteral("cbxScenario"));
    btnScenarioInfo = Button(assessmentPage, "btnScenarioInfo", QStringLiteral("Info..."));
    cbxSubstance = new QComboBox(assessmentPage);
    cbxSubstance->setObjectName(QStringLiteral("cbxSubstance"));
    btnSubstances = Button(assessmentPage, "btnSubstances", QStringLiteral("..."));
    cbxApplicationScheme = new QComboBox(assessmentPage);
    cbxApplicationScheme->setObjectName(QStringLiteral("cbxApplicationScheme"));
    btnApplicationSchemes = Button(assessmentPage, "btnApplicationSchemes", QStringLiteral("..."));
    btnComments = Button(assessmentPage, "btnComments", QStringLiteral("Comments..."));
    // Lays a control out with stretch 1 and its button at natural size beside it.
    const auto withButton = [assessmentPage](QWidget* control, QWidget* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(control, 1);
        row->addWidget(button);
        return row;
    };
    auto* assessmentForm = new QFormLayout(assessmentPage);
    assessmentForm->addRow(QStringLiteral("Caption:"), edtCaption);
    assessmentForm->addRow(QStringLiteral("Description:"), edtDescription);
    assessmentForm->addRow(QStringLiteral("Scenario:"), withButton(cbxScenario, btnScenarioInfo));
    assessmentForm->addRow(QStringLiteral("Substance:"), withButton(cbxSubstance, btnSubstances));
    assessmentForm->addRow(QStringLiteral("Application scheme:"),
                           withButton(cbxApplicationScheme, btnApplicationSchemes));
    // An empty label puts the Comments button in the field column.
    assessmentForm->addRow(QString(), btnComments);
    pgcEdit->addTab(assessmentPage, QStringLiteral("Assessment"));

    auto* statusPage = new QWidget(pgcEdit);
    statusPage->setObjectName(QStringLiteral("tsStatus"));
    cbSelected = new QCheckBox(QStringLiteral("Selected for execution"), statusPage);
    cbSelected->setObjectName(QStringLiteral("cbSelected"));
    memErrorMessage = new QPlainTextEdit(statusPage);
    memErrorMessage->setObjectName(QStringLiteral("memErrorMessage"));
    dtpCreationDate = GandaDateField(statusPage, "dtpCreationDate");
    dtpModificationDate = GandaDateField(statusPage, "dtpModificationDate");
    cbValidResults = new QCheckBox(QStringLiteral("Has valid results"), statusPage);
    cbValidResults->setObjectName(QStringLiteral("cbValidResults"));
    btnViewResults = Button(statusPage, "btnViewResults", QStringLiteral("View results"));
    auto* statusForm = new QFormLayout(statusPage);
    statusForm->addRow(QString(), cbSelected);
    statusForm->addRow(QStringLiteral("Error message:"), memErrorMessage);
    statusForm->addRow(QStringLiteral("Creation date:"), dtpCreationDate);
    statusForm->addRow(QStringLiteral("Modification date:"), dtpModificationDate);
    statusForm->addRow(QString(), cbValidResults);
    statusForm->addRow(QString(), btnViewResults);
    pgcEdit->addTab(statusPage, QStringLiteral("Status"));

    m_buttonPanel = new QWidget(central);
    m_buttonPanel->setObjectName(QStringLiteral("pnlButtons"));
    btnCalculate = Button(m_buttonPanel, "btnCalculate", QStringLiteral("Calculate"));
    btnCalculate->setToolTip(QStringLiteral("Calculate the selected assessments of the project"));
    btnProjects = Button(m_buttonPanel, "btnProjects", QStringLiteral("Projects"));
    btnAssessmentReport = Button(m_buttonPanel, "btnAssessmentReport", QStringLiteral("Assessment report"));
    btnHelp = Button(m_buttonPanel, "btnHelp", QStringLiteral("Help"));
    // Help goes through GandaGuarded with m_ui, like every other handler wired in this window.
    connect(btnHelp, &QPushButton::clicked, this, [this] { GandaGuarded(m_ui, [this] { ShowHelp(this); }); });
    auto* buttons = new QHBoxLayout(m_buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnCalculate);
    buttons->addWidget(btnProjects);
    buttons->addWidget(btnAssessmentReport);
    buttons->addWidget(btnHelp);

    // Caps the edit tabs so the grid, added with stretch 1, takes the extra width.
    pgcEdit->setMaximumWidth(440);
    auto* top = new QHBoxLayout;
    top->addWidget(m_browseGroup, 1);
    top->addWidget(pgcEdit);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top, 1);
    layout->addWidget(m_buttonPanel);
    resize(1280, 600);

    // Wires a button's click to a member handler run inside GandaGuarded, so each button gets the
    // same handling as Help.
    const auto handle = [this](QPushButton* button, void (TfrmAssessments::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { GandaGuarded(m_ui, [&] { (this->*handler)(); }); });
    };
    handle(btnCalculate, &TfrmAssessments::btnCalculateClick);
    handle(btnProjects, &TfrmAssessments::btnProjectsClick);
    handle(btnAssessmentReport, &TfrmAssessments::AssessmentReportClick);
    handle(btnViewResults, &TfrmAssessments::ViewResultsClick);
    handle(btnSubstances, &TfrmAssessments::EditSubstancesClick);
    handle(btnApplicationSchemes, &TfrmAssessments::EditApplicationSchemesClick);
    handle(btnComments, &TfrmAssessments::ShowComments);
    handle(btnScenarioInfo, &TfrmAssessments::ShowScenarioInfo);
    // A double-click anywhere in the grid toggles the selected assessment's execution flag.
    connect(grdAssessments, &QTableWidget::cellDoubleClicked, this,
            [this] { GandaGuarded(m_ui, [this] { ToggleSelected(); }); });
}

void TfrmAssessments::BuildMenus()
{
    // Adds a menu action that runs a member handler inside GandaGuarded and returns the action so
    // callers can name or keep it.
    const auto item = [this](QMenu* menu, const QString& text, void (TfrmAssessments::*handler)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, handler] { GandaGuarded(m_ui, [&] { (this->*handler)(); }); });
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // Exit closes through closeEvent, which can refuse while calculating or when the pending save
    // is declined.
    connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    item(edit, QStringLiteral("&Substances..."), &TfrmAssessments::EditSubstancesClick);
    item(edit, QStringLiteral("&Application schemes..."), &TfrmAssessments::EditApplicationSchemesClick);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    item(view, QStringLiteral("Input files"), &TfrmAssessments::WriteInputFiles);
    item(view, QStringLiteral("Summary files"), &TfrmAssessments::SummaryFilesClick);
    item(view, QStringLiteral("Error files"), &TfrmAssessments::ErrorFilesClick);
    item(view, QStringLiteral("S&cenarios..."), &TfrmAssessments::ScenariosClick);
    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    // A checkable QAction starts unchecked; the constructor passes that starting state to the
    // manager.
    mnuContinueOnError = run->addAction(QStringLiteral("Continue multiple runs on error"));
    mnuContinueOnError->setObjectName(QStringLiteral("mnuContinueOnError"));
    mnuContinueOnError->setCheckable(true);
    // Later toggles reach the manager directly, without GandaGuarded.
    connect(mnuContinueOnError, &QAction::toggled, this,
            [this](bool checked) { m_services->Manager().SetContinueOnError(checked); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("GANDA User Manual")), &QAction::triggered, this,
            [this] { GandaGuarded(m_ui, [this] { ShowHelp(this); }); });
    connect(help->addAction(QStringLiteral("Orvalis website")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(kWebsite)); });
    // Kept in mnuAbout so it can be given an object name.
    mnuAbout = item(help, QStringLiteral("About ") + GandaApplicationTitle(), &TfrmAssessments::ShowAbout);
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void TfrmAssessments::BindConnector()
{
    m_connector->SetGrid(grdAssessments);
    // Sets the column count and writes the header into row 0 from colSelected onwards, with the
    // widths from kColumns.
    m_connector->SetInitGridSetter([this] {
        grdAssessments->SetColCount(colCount);
        for (int c = colSelected; c < colCount; ++c) {
            grdAssessments->SetCells(c, 0, QString::fromLatin1(kColumns[c].title));
            grdAssessments->SetColWidth(c, kColumns[c].width);
        }
    });
    // The connector calls this once per assessment row; item is always treated as a
    // TdciAssessments.
    m_connector->SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) {
        auto* a = static_cast<TdciAssessments*>(item);
        // Scenarios and schemes alike keep their caption in column 1.
        const auto captionOf = [](const auto& list, qint32 id) {
            for (int i = 0; i < list.Count(); ++i)
                if (list.ItemAt(i)->ItemID() == QString::number(id))
                    return list.ItemAt(i)->template get<1>();
            return QString();
        };
        const QString texts[colCount] = {
            QString(),
            a->get<A::SelectedForExecution>() ? QStringLiteral("Yes") : QString(),
            a->ItemID(),
            a->get<A::Caption>(),
            a->get<A::Description>(),
            captionOf(m_scenarios, a->get<A::ScenarioId>()),
            SubstanceCode(a->get<A::SubstanceGuid>()),
            captionOf(m_schemes, a->get<A::ApplicationSchemeId>()),
            GandaDateTimeText(a->get<A::CreationDate>()),
            GandaDateTimeText(a->get<A::ModificationDate>())};
        // Column 0 is never written; the cells start at colSelected.
        for (int c = colSelected; c < colCount; ++c)
            grdAssessments->SetCells(c, row, texts[c]);
    });
    // Interchange is called in both directions whenever the connector moves data between the item
    // and the controls.
    m_connector->SetObjectControlsInterchange(
        [this](int direction, TDACDatabaseClassItem* item) { Interchange(direction, item); });
    // Only these controls are attached; the status controls are set read-only in Interchange and
    // are not attached.
    for (QWidget* control : std::initializer_list<QWidget*>{edtCaption, edtDescription, cbxScenario, cbxSubstance,
                                                            cbxApplicationScheme})
        m_connector->AttachControl(control);

    // A new row switches to the Assessment tab and puts the caret in the caption.
    navigator->SetAction(TNavigator::naInsert, [this] {
        m_connector->InsertRow();
        pgcEdit->setCurrentIndex(0);
        edtCaption->setFocus();
    });
    // Saves without asking, as the user pressed Save.
    navigator->SetAction(TNavigator::naSave, [this] { SavePending(false); });
    navigator->SetAction(TNavigator::naCancel, [this] { m_connector->CancelChangesSelectedRow(false); });
    navigator->SetAction(TNavigator::naFirst, [this] { m_connector->GotoFirstRow(); });
    navigator->SetAction(TNavigator::naLast, [this] { m_connector->GotoLastRow(); });
    // Copy and Delete go through their own methods, which handle saving first and the on-disk
    // folder.
    navigator->SetAction(TNavigator::naCopy, [this] { CopyAssessment(); });
    navigator->SetAction(TNavigator::naDelete, [this] { DeleteAssessment(); });
}

// --- activation and loading ------------------------------------------------------------------

void TfrmAssessments::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs FirstActivation; later shows (e.g. after restore) do nothing more.
    if (m_activated)
        return;
    m_activated = true;
    GandaGuarded(m_ui, [this] { FirstActivation(); });
}

void TfrmAssessments::FirstActivation()
{
    QString remembered;
    // A read error means no project was remembered; the window then starts without a project.
    try {
        remembered = QString::number(m_services->Manager().ReadLastOpenedProject());
    } catch (const EInOutError&) {
        // Never opened a project before: the user chooses one with "Projects".
    }
    // The project is taken from whichever row TfrmProjects lands on after positioning, if any.
    if (!remembered.isEmpty()) {
        m_frmProjects->PositionOn(remembered);
        if (TdciProjects* project = m_frmProjects->CurrentProject())
            m_projectID = project->ItemID();
    }
    // The combos are filled before the first load so Interchange can find the assessment's
    // scenario, scheme and substance by item data.
    FillScenarios();
    FillSchemes();
    FillSubstances();
    LoadAssessments(m_selectAfterReload);
    grdAssessments->setFocus();
    pgcEdit->setCurrentIndex(0);
    UpdateCaption();
    // When revalidation returns true, the assessments are read again and positioned on the same
    // one.
    if (RevalidateSubstances(m_services->Client(), m_ui))
        LoadAssessments(m_selectAfterReload);
}

void TfrmAssessments::UpdateCaption()
{
    TdciProjects* project = Project();
    setWindowTitle(project ? Format(QStringLiteral("%s - Assessments [project: %s]"),
                                    {GandaApplicationTitle(), project->get<P::Caption>()})
                           : Format(QStringLiteral("%s - Assessments"), {GandaApplicationTitle()}));
}

TdciProjects* TfrmAssessments::Project() const
{
    if (m_projectID.isEmpty())
        return nullptr;
    TdciProjects* project = m_frmProjects->CurrentProject();
    return project && project->ItemID() == m_projectID ? project : nullptr;
}

TdciAssessments* TfrmAssessments::Selected() const
{
    // Null before the first load or when the list is not open; otherwise whatever row the
    // connector has selected, which may also be null.
    if (!m_assessments || !m_assessments->IsOpen())
        return nullptr;
    return static_cast<TdciAssessments*>(m_connector->SelectedObject());
}

void TfrmAssessments::LoadAssessments(QString selectID)
{
    // Stopped first so the connector no longer uses the list that is about to be replaced.
    m_connector->Stop();
    TdciProjects* project = Project();
    // With no project, the filter and default use DAC_NULL_INTEGER.
    const qint32 projectID = project ? project->get<P::ProjectId>() : DAC_NULL_INTEGER;
    auto assessments = std::make_unique<TdcAssessments>();
    assessments->SetColumnFilter(A::ProjectId, projectID);
    assessments->SetDefaultProjectID(projectID);
    // The list is locked when there is no project or the project itself is locked.
    assessments->SetLocked(!project || project->IsLocked());
    assessments->Open();
    // The raw pointer stays valid after the move below, since moving the unique_ptr keeps the same
    // object; the old list is released only then.
    m_connector->SetObjectList(assessments.get());
    m_assessments = std::move(assessments);
    RestartGrid(selectID);
}

void TfrmAssessments::RestartGrid(QString selectID)
{
    m_connector->Stop();
    // A remembered assessment that is gone: the first one, without a word.
    const bool present = !selectID.isEmpty() && m_assessments->LocateByItemID(selectID, false);
    m_connector->Start(present ? selectID : QString());
    // Hooks ConfirmInputsChange into the grid's row change, so leaving an edited row with valid
    // results and changed inputs asks first.
    ChainBeforeRowChange(*grdAssessments, m_ui, [this] { return ConfirmInputsChange(); });
    // Records the row the connector started on for the next reload.
    if (TdciAssessments* selected = Selected())
        m_selectAfterReload = selected->ItemID();
    UpdateSelectionActions();
}

void TfrmAssessments::FetchSubstances()
{
    m_substances = m_services->Plugin().GetSubstancesGUIDList(true, false);
}

void TfrmAssessments::FillScenarios()
{
    // Blocks signals while clearing and refilling so the connector does not treat the rebuild as a
    // user edit.
    const QSignalBlocker quiet(cbxScenario);
    cbxScenario->clear();
    // Opened again so the combo reflects the current rows; the item data is the ScenarioId that
    // Interchange matches with findData.
    m_scenarios.Open();
    for (int i = 0; i < m_scenarios.Count(); ++i)
        cbxScenario->addItem(m_scenarios.ItemAt(i)->get<ScenariosTable::Caption>(),
                             m_scenarios.ItemAt(i)->get<ScenariosTable::ScenarioId>());
}

void TfrmAssessments::FillSchemes()
{
    // Same rebuild as the scenarios, keyed by ApplicationSchemeId.
    const QSignalBlocker quiet(cbxApplicationScheme);
    cbxApplicationScheme->clear();
    m_schemes.Open();
    for (int i = 0; i < m_schemes.Count(); ++i)
        cbxApplicationScheme->addItem(m_schemes.ItemAt(i)->get<ApplicationSchemesTable::Caption>(),
                                      m_schemes.ItemAt(i)->get<ApplicationSchemesTable::ApplicationSchemeId>());
}

void TfrmAssessments::FillSubstances()
{
    // Item data is the substance GUID; the text is its code, empty when the item has no Info.
    const QSignalBlocker quiet(cbxSubstance);
    cbxSubstance->clear();
    for (const TKIMOGuidItem& substance : m_substances)
        cbxSubstance->addItem(SubstanceCodeOf(substance), substance.Guid);
}

QString TfrmAssessments::SubstanceCode(const QString& guid) const
{
    for (const TKIMOGuidItem& substance : m_substances)
        if (substance.Guid.compare(guid, Qt::CaseInsensitive) == 0)
            return SubstanceCodeOf(substance);
    return {};
}

void TfrmAssessments::Interchange(int direction, TDACDatabaseClassItem* item)
{
    auto* a = static_cast<TdciAssessments*>(item);
    // Filling the controls; item may be null when no row is selected, which clears the fields,
    // shows the current time in both dates and leaves the combos blank.
    if (direction == icObjectToControls) {
        const bool editable = a && a->CanEdit();
        m_connector->SetTEdit(edtCaption, a ? a->get<A::Caption>() : QString(), editable);
        // Records the shown caption as the stored one after it is set.
        MarkStoredCaption(edtCaption, edtCaption->text());
        m_connector->SetTEdit(edtDescription, a ? a->get<A::Description>() : QString(), editable);
        m_connector->SetTCheckBox(cbSelected, a && a->get<A::SelectedForExecution>(), false);
        // Error messages store '@' where a line break goes, so "a@b" shows as two lines.
        m_connector->SetTEdit(memErrorMessage,
                              a ? a->get<A::ErrorMessage>().replace(QLatin1Char('@'), QLatin1Char('\n')) : QString(),
                              false);
        const QDateTime now = QDateTime::currentDateTime();
        dtpCreationDate->setDateTime(a ? a->get<A::CreationDate>() : now);
        dtpModificationDate->setDateTime(a ? a->get<A::ModificationDate>() : now);
        m_connector->SetTCheckBox(cbValidResults, a && a->get<A::ValidResults>(), false);
        // Blocked so setting the combo indexes does not fire change events back into the
        // connector.
        const QSignalBlocker quietScenario(cbxScenario);
        const QSignalBlocker quietScheme(cbxApplicationScheme);
        const QSignalBlocker quietSubstance(cbxSubstance);
        // findData gives -1 when the ID is not in the combo, which leaves the combo blank.
        cbxScenario->setCurrentIndex(a ? cbxScenario->findData(a->get<A::ScenarioId>()) : -1);
        cbxApplicationScheme->setCurrentIndex(a ? cbxApplicationScheme->findData(a->get<A::ApplicationSchemeId>())
                                                : -1);
        int substance = -1;
        // Searched by hand for a case-insensitive GUID match; the first match wins and -1 remains
        // when none is found.
        for (int i = 0; a && i < cbxSubstance->count() && substance < 0; ++i)
            if (cbxSubstance->itemData(i).toString().compare(a->get<A::SubstanceGuid>(), Qt::CaseInsensitive) == 0)
                substance = i;
        cbxSubstance->setCurrentIndex(substance);
        // Each combo's enabled state follows whether the item can be edited.
        for (QComboBox* combo : {cbxScenario, cbxApplicationScheme, cbxSubstance})
            m_connector->SetTComboBox(combo, editable);
        return;
    }
    // The caption names files: the whole of it is checked at every change.
    TakeCaption(*a, edtCaption->text());
    a->set<A::Description>(edtDescription->text());
    // A blank combo leaves the stored ID untouched rather than clearing it.
    if (cbxScenario->currentIndex() >= 0)
        a->set<A::ScenarioId>(cbxScenario->currentData().toInt());
    if (cbxApplicationScheme->currentIndex() >= 0)
        a->set<A::ApplicationSchemeId>(cbxApplicationScheme->currentData().toInt());
    const QString guid = cbxSubstance->currentIndex() >= 0 ? cbxSubstance->currentData().toString() : QString();
    // The checksum is fetched only when the GUID really changes, so re-selecting the same
    // substance keeps the old checksum; clearing the substance empties both.
    if (guid.compare(a->get<A::SubstanceGuid>(), Qt::CaseInsensitive) != 0) {
        a->set<A::SubstanceGuid>(guid);
        a->set<A::SubstanceChecksum>(guid.isEmpty() ? QString()
                                                    : m_services->Plugin().GetSubstanceChecksumByGUID(guid));
    }
    // The modification date moves only when some field actually differs from the stored item.
    if (!a->IsUnchanged())
        a->UpdateModificationDate();
}

void TfrmAssessments::UpdateSelectionActions()
{
    // Calculate runs every flagged assessment, but is still enabled only while some row is
    // selected.
    const bool selected = navigator->HasSelection();
    btnCalculate->setEnabled(selected);
    btnAssessmentReport->setEnabled(selected);
}

// --- saving ------------------------------------------------------------------------------------

bool TfrmAssessments::ConfirmInputsChange()
{
    TdciAssessments* a = Selected();
    // Asks only for an already stored, edited item that has valid results and changed inputs;
    // inserted items and unchanged inputs pass straight through.
    if (!a || a->ItemState() != isEdited || !a->get<A::ValidResults>() || !a->InputsChanged())
        return true;
    if (m_ui.Message(TMsgKind::Confirmation, kInputsChangedQuestion, TButtons::YesNo) != TAnswer::Yes)
        return false;
    // The flag is cleared on the item, so the following save stores it without valid results.
    a->set<A::ValidResults>(false);
    return true;
}

bool TfrmAssessments::SavePending(bool ask)
{
    // With no open list there is nothing pending, which counts as success.
    if (!m_assessments || !m_assessments->IsOpen())
        return true;
    if (!ConfirmInputsChange())
        return false;
    // Edited or inserted rows have their whole caption checked before the connector saves.
    if (TdciAssessments* a = Selected(); a && (a->ItemState() == isEdited || a->ItemState() == isInserted))
        CheckWholeCaption(a->get<A::Caption>());
    // ask makes the connector put the save question instead of saving directly.
    const bool saved = m_connector->SaveSelectedRow(ask);
    // Records the row left selected after saving so the next reload returns to it.
    if (TdciAssessments* a = Selected())
        m_selectAfterReload = a->ItemID();
    return saved;
}

void TfrmAssessments::DeleteAssessment()
{
    TdciAssessments* a = Selected();
    if (!a)
        return;
    // State and IDs are read before deleting, since the item cannot be used afterwards.
    const bool stored = a->ItemState() != isInserted;
    const qint32 projectID = a->get<A::ProjectId>();
    const qint32 assessmentID = a->get<A::AssessmentId>();
    // The assessment's folder is removed only when the delete went ahead and the row had been
    // stored; an unsaved insert never had a folder.
    if (m_connector->DeleteSelectedRow(true) && stored) {
        TModelManager& manager = m_services->Manager();
        RemoveDirectoryInside(manager.ProjectsDirectory(), manager.AssessmentDirectory(projectID, assessmentID));
    }
}

void TfrmAssessments::CopyAssessment()
{
    // Pending edits are saved first so the copy starts from the stored values.
    if (!SavePending(true))
        return;
    TdciAssessments* a = Selected();
    if (!a)
        return;
    const QString originalID = a->ItemID();
    // The copy is added to m_assessments and becomes its current item.
    TdciAssessments* copy = a->Copy(*m_assessments);
    try {
        // The caption gets "_copy" appended, e.g. "Base" becomes "Base_copy".
        copy->set<A::Caption>(copy->get<A::Caption>() + QStringLiteral("_copy"));
        copy->Save();
    } catch (...) {
        // On failure the half-made copy is dropped from the list, the grid returns to the original
        // and the exception is rethrown to the caller.
        m_assessments->DropItem(m_assessments->GetObjectListIndex());
        RestartGrid(originalID);
        throw;
    }
    const QString copyID = copy->ItemID();
    // The grid restarts on the new copy.
    RestartGrid(copyID);
}

void TfrmAssessments::ToggleSelected()
{
    // Pending edits are saved first, because the toggle below saves the item on its own.
    if (!SavePending(true))
        return;
    TdciAssessments* a = Selected();
    if (!a)
        return;
    // Flips and saves at once, without the Save button; the restart refreshes the Selected column.
    a->set<A::SelectedForExecution>(!a->get<A::SelectedForExecution>());
    a->Save();
    RestartGrid(a->ItemID());
}

// --- the actions ---------------------------------------------------------------------------------

void TfrmAssessments::btnCalculateClick()
{
    if (!SavePending(true))
        return;
    bool any = false;
    // Stops at the first assessment flagged for execution.
    for (int i = 0; i < m_assessments->Count() && !any; ++i)
        any = m_assessments->ItemAt(i)->get<A::SelectedForExecution>();
    if (!any) {
        m_ui.ShowInformation(kSelectFirstText);
        return;
    }
    bool succeeded = false;
    {
        // The panels stay disabled only for this block, i.e. during the run.
        const TDisabledPanels disabled{m_buttonPanel, pgcEdit, m_browseGroup};
        // closeEvent reads this flag; the local guard resets it when the block ends, even if the
        // run throws.
        m_calculating = true;
        struct TCalculating {
            bool& flag;
            ~TCalculating() { flag = false; }
        } calculating{m_calculating};
        // The manager receives the whole list and runs the assessments flagged in it.
        succeeded = m_services->Manager().RunAssessments(m_projectID.toInt(), *m_assessments);
    }
    // Read again because the run changes results and error messages in the stored rows.
    LoadAssessments(m_selectAfterReload);
    // Logout or Ctrl-C: the program is ending, and nobody is there to close a box.
    if (TTerminationSignals::Requested())
        return;
    if (succeeded) {
        m_ui.ShowInformation(QStringLiteral("Finished"));
    } else {
        m_ui.ShowWarning(QStringLiteral("Finished but one or more assessments caused an error."));
        // Switches to the Status tab, where the error message is shown.
        pgcEdit->setCurrentIndex(1);
    }
}

void TfrmAssessments::btnProjectsClick()
{
    if (!SavePending(true))
        return;
    // Opens the dialog on the window's current project.
    m_frmProjects->PositionOn(m_projectID);
    const bool chosen = m_frmProjects->exec() == QDialog::Accepted;
    // Cancelled, this window stays on its project, or the first one when that
    // project was deleted meanwhile.
    if (!chosen && !m_projectID.isEmpty())
        m_frmProjects->PositionOn(m_projectID);
    // The dialog's current project is taken when one was chosen, or when the window already had
    // one; cancelling with no project keeps the window without one.
    if (chosen || !m_projectID.isEmpty()) {
        TdciProjects* project = m_frmProjects->CurrentProject();
        m_projectID = project ? project->ItemID() : QString();
    }
    // Reloaded in both cases, as the chosen project or its contents may differ.
    LoadAssessments(m_selectAfterReload);
    UpdateCaption();
}

bool TfrmAssessments::SaveBeforeEditing()
{
    // Declining the question (No) or the inputs-change confirmation aborts the edit.
    if (!ConfirmInputsChange() || !m_connector->SaveSelectedRow(true, kSaveBeforeQuestion, TButtons::YesNo))
        return false;
    // The editors' windows reload this one afterwards, on the same assessment.
    if (TdciAssessments* a = Selected())
        m_selectAfterReload = a->ItemID();
    return true;
}

void TfrmAssessments::EditSubstancesClick()
{
    if (!SaveBeforeEditing())
        return;
    TdciAssessments* a = Selected();
    // Opens the substance editor on the selected assessment's substance, or on none.
    m_services->Plugin().OpenUI(a ? a->get<A::SubstanceGuid>() : QString(), false);
    // The list, the combo, the validation and the assessments are all read again, as substances
    // may have been changed or removed.
    FetchSubstances();
    FillSubstances();
    RevalidateSubstances(m_services->Client(), m_ui);
    LoadAssessments(m_selectAfterReload);
}

void TfrmAssessments::EditApplicationSchemesClick()
{
    if (!SaveBeforeEditing())
        return;
    TdciAssessments* a = Selected();
    {
        // Without a selection the dialog gets DAC_NULL_INTEGER and no scheme to start on.
        TfrmApplicationSchemes schemes(m_ui, a ? a->get<A::AssessmentId>() : DAC_NULL_INTEGER,
                                       a ? QString::number(a->get<A::ApplicationSchemeId>()) : QString(), this);
        // The dialog is scoped so it is destroyed before the schemes and assessments are read
        // again.
        schemes.exec();
    }
    // Schemes may have been renamed, added or deleted, and the dialog may have taken away results,
    // so both the combo and the list are refreshed.
    FillSchemes();
    LoadAssessments(m_selectAfterReload);
}

void TfrmAssessments::ScenariosClick()
{
    // Scenarios are only viewed here; nothing is reloaded afterwards.
    TfrmScenarios scenarios(m_ui, this);
    scenarios.exec();
}

void TfrmAssessments::WriteInputFiles()
{
    // Input is written from the stored values, so pending edits are saved first.
    if (!SavePending(true))
        return;
    TdciAssessments* a = Selected();
    if (!a)
        return;
    const bool written = m_services->Manager().WriteInputOnly(a);
    // The error text is read before the grid restarts, keeping the value this write left.
    const QString error = a->get<A::ErrorMessage>();
    RestartGrid(a->ItemID());
    if (written) {
        // On success the written input files are shown.
        ShowResults(rmInput);
        return;
    }
    m_ui.ShowWarning(QStringLiteral("The input files could not be written.\n")
                     + QString(error).replace(QLatin1Char('@'), QLatin1Char('\n')));
    // On failure the Status tab shows the stored error message.
    pgcEdit->setCurrentIndex(1);
}

void TfrmAssessments::SummaryFilesClick()
{
    // Summaries are shown only after the pending save succeeds.
    if (SavePending(true))
        ShowResults(rmSummary);
}

void TfrmAssessments::ErrorFilesClick()
{
    if (SavePending(true))
        ShowResults(rmError);
}

// Unlike the menu entries, this button shows summaries without saving first.
void TfrmAssessments::ViewResultsClick() { ShowResults(rmSummary); }

void TfrmAssessments::ShowResults(int mode)
{
    const TdciAssessments* a = Selected();
    if (!a)
        return;
    const qint32 id = a->get<A::AssessmentId>();
    // The results folder comes from the current project ID and the assessment ID.
    TfrmResults::ShowResults(m_ui, m_services->Manager().AssessmentDirectory(m_projectID.toInt(), id), id, mode, this);
}

void TfrmAssessments::AssessmentReportClick()
{
    TdciAssessments* a = Selected();
    if (!a)
        return;
    if (!a->get<A::ValidResults>())
        m_ui.ShowWarning(QStringLiteral("This assessment has no or invalid results!"));
    TAssessmentReportFacts facts;
    facts.applicationTitle = GandaApplicationTitle();
    facts.gandaVersion = GandaVersionText(QStringLiteral(KV_VERSION_TEXT), false);
    facts.kimoVersion = TKIMOInterface::Version(m_ui);
    facts.generatedOn = GandaDateTimeText(GandaNow());
    // The scenario is passed only when its ID is in the list; otherwise null.
    const bool scenarioFound = m_scenarios.LocateByItemID(QString::number(a->get<A::ScenarioId>()), false);
    FillAssessmentFacts(facts, *a, scenarioFound ? m_scenarios.Item() : nullptr);
    // The report goes through ShellOpener.
    CreateAssessmentReport(facts, ShellOpener(), m_ui);
}

IShellOpener& TfrmAssessments::ShellOpener()
{
    // A shell opener given in the start options takes precedence; otherwise one desktop opener is
    // created on first use and kept.
    if (m_options.shellOpener)
        return *m_options.shellOpener;
    if (!m_desktopOpener)
        m_desktopOpener = std::make_unique<TDesktopShellOpener>();
    return *m_desktopOpener;
}

void TfrmAssessments::ShowComments()
{
    TdciAssessments* a = Selected();
    if (!a)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(Format(QStringLiteral("%s - Comment"), {GandaApplicationTitle()}));
    auto* memo = new QPlainTextEdit(a->get<A::Comment>(), &dialog);
    memo->setObjectName(QStringLiteral("memComment"));
    // Read-only when the assessment cannot be edited.
    memo->setReadOnly(!a->CanEdit());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(memo);
    layout->addWidget(buttons);
    // Cancelling or leaving the text unchanged changes nothing.
    if (dialog.exec() != QDialog::Accepted || memo->toPlainText() == a->get<A::Comment>())
        return;
    // Writes the comment to the item and tells the connector a control changed, so the row counts
    // as edited and is saved like other edits.
    a->set<A::Comment>(memo->toPlainText());
    m_connector->ControlChangeEventHandler();
}

void TfrmAssessments::ShowScenarioInfo()
{
    const int index = cbxScenario->currentIndex();
    // The combo's item data is an int ScenarioId; as text, e.g. "12", it matches the ItemID.
    if (index < 0 || !m_scenarios.LocateByItemID(cbxScenario->currentData().toString(), false))
        return;
    const TdciScenarios* scenario = m_scenarios.Item();
    // Shown as e.g. "Scenario X: text (1990 - 2010)" from caption, description and the start and
    // end years.
    m_ui.ShowInformation(Format(QStringLiteral("Scenario %s: %s (%d - %d)"),
                                {scenario->get<ScenariosTable::Caption>(), scenario->get<ScenariosTable::Description>(),
                                 scenario->get<ScenariosTable::StartYear>(), scenario->get<ScenariosTable::EndYear>()}));
}

void TfrmAssessments::ShowAbout()
{
    TfrmGandaAbout about(this);
    about.exec();
}

void TfrmAssessments::closeEvent(QCloseEvent* event)
{
    // The engines' waits let events through; closing now would pull the window
    // from under the running calculation.
    if (m_calculating) {
        event->ignore();
        return;
    }
    // The window closes only when the pending save succeeds or there is nothing pending; a refused
    // or failed save keeps it open.
    if (GandaGuardedAnswer(m_ui, [this] { return SavePending(true); }))
        event->accept();
    else
        event->ignore();
}
