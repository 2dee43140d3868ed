/*
 * The main window: a runs grid with its navigator, and tabbed pages bound to the current run.
 * Menus and top buttons open editors, file views and reports, and calculate, copy, archive or move
 * runs. The constructor sets callable hooks for termination, shell opening, the decimal separator,
 * dialog execution and the multiple-run options, then builds the menus and panels. The first show
 * queues FormActivate, which opens the lookup tables, projects and runs. UpdateEnabling switches
 * actions, buttons and bound controls on and off after navigation, state changes, posts, user
 * edits and each command. While the engine runs, EngineStarting and EngineFinished set the
 * calculating flag and lock input, and closing is refused.
 */
#include "TfrmMain.h"

#include "ScreenFit.h"
#include "database/ApplicationErrorText.h"
#include "AsciiTyping.h"
#include "DatasetModel.h"
#include "FileHelpers.h"
#include "connection/GraphSettingsFile.h"
#include "Format.h"
#include "engine/RunFiles.h"
#include "connection/TConnectSequence.h"
#include "DesktopShellOpener.h"
#include "HelpGuide.h"
#include "TFieldBinder.h"
#include "TfrmArchiveRun.h"
#include "TfrmCopyProgress.h"
#include "WidgetNames.h"
#include "TfrmCreateRunsWizard.h"
#include "TfrmFileView.h"
#include "TfrmMoveRun.h"
#include "operations/TRunArchive.h"
#include "TfrmProjectSummary.h"
#include "TfrmReportOptions.h"
#include "report/RunReport.h"
#include "inputfile/TInputFile.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"
#include "operations/TRunOperations.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// FormActivate shows this on every activation that finds the runs table empty.
const char kNoRunsYet[] = "No runs yet in project. Create runs with + button first.";

// Lookup tables the run pages choose codes from, opened with the window.
const char* const kLookupTables[] = {"ApplicationSchemes", "CultivationSequences", "DepositionSchemes",
                                     "IrrigationSchemes",  "Locations",            "TortNames",
                                     "TillageSchemes",     "OptDateFormats",       "OptHyds",
                                     "OptDelTimEvts",      "OptDelTimPrns",        "OptHysteresisCodes",
                                     "OptOutputDepthTypeCodes"};

// The object name lets UpdateEnabling and UpdateRunOperationsEnabling find the button again with
// findChild.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The window with the choices for calculating several runs.
class TfrmMultipleRunOptions : public QDialog {
public:
    // A modal dialog used by MultipleRunOptionsProvider. Options() is read only after the dialog
    // was accepted.
    TfrmMultipleRunOptions(const QString& caption, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmMultipleRunOptions"));
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox(QStringLiteral("Window type"), this);
        auto* groupLayout = new QVBoxLayout(group);
        // The array order is the windowType value that Options() writes: Normal is 0, Minimized 1
        // and Hidden 2.
        m_types[0] = Named(new QRadioButton(QStringLiteral("Normal"), group), QStringLiteral("rbNormal"));
        m_types[1] = Named(new QRadioButton(QStringLiteral("Minimized"), group), QStringLiteral("rbMinimized"));
        m_types[2] = Named(new QRadioButton(QStringLiteral("Hidden"), group), QStringLiteral("rbHidden"));
        for (QRadioButton* r : m_types)
            groupLayout->addWidget(r);
        // Radio buttons in one group box are mutually exclusive, and with Minimized preselected
        // exactly one stays checked. The loop in Options() therefore always finds one.
        m_types[1]->setChecked(true);
        m_stop = Named(new QCheckBox(QStringLiteral("Stop execution when an error occurs"), this),
                       QStringLiteral("cbxStopOnError"));
        m_stop->setChecked(true);
        // Every core can calculate a run of its own.
        auto* parallelRow = new QHBoxLayout;
        auto* parallelLabel = new QLabel(QStringLiteral("Parallel runs"), this);
        m_parallel = Named(new QSpinBox(this), QStringLiteral("edtParallelRuns"));
        m_parallel->setRange(1, 256);
        // The spin box starts at the core count Qt reports, for example 12 on twelve logical
        // cores. max keeps the value at least 1, and setValue clamps anything above 256 to the
        // range set above.
        m_parallel->setValue(std::max(1, QThread::idealThreadCount()));
        parallelLabel->setBuddy(m_parallel);
        parallelRow->addWidget(parallelLabel);
        parallelRow->addWidget(m_parallel);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(group);
        layout->addWidget(m_stop);
        layout->addLayout(parallelRow);
        layout->addWidget(buttons);
    }
    TMultipleRunOptions Options() const
    {
        TMultipleRunOptions options;
        for (int i = 0; i < 3; ++i)
            if (m_types[i]->isChecked())
                options.windowType = i;
        options.stopOnError = m_stop->isChecked();
        options.parallelRuns = m_parallel->value();
        return options;
    }

private:
    QRadioButton* m_types[3];
    QCheckBox* m_stop;
    QSpinBox* m_parallel;
};

} // namespace

TfrmMain::TfrmMain(TdmVelda& dm, TConnectSequence& connection, IUserInterface& ui, const IClock& clock,
                   const QString& engineFolder, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_connection(connection), m_ui(ui), m_clock(clock), m_engineFolder(engineFolder)
{
    setObjectName(QStringLiteral("frmMain"));
    // Code further down that goes through these hooks (Terminate, ShellOpener,
    // SystemDecimalSeparator, ExecDialog, MultipleRunOptionsProvider) gets the desktop behaviour
    // set here. Terminate, for example, leaves the event loop with exit code 1.
    Terminate = [] { QCoreApplication::exit(1); };
    // ShellOpener holds a plain pointer to the opener owned by m_desktopOpener, so it is valid
    // only as long as this window exists.
    m_desktopOpener = std::make_unique<TDesktopShellOpener>();
    ShellOpener = m_desktopOpener.get();
    SystemDecimalSeparator = [] { return QLocale::system().decimalPoint(); };
    ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
    // On cancel, options is left untouched and false is returned, so the caller can stop before
    // any run starts.
    MultipleRunOptionsProvider = [this](TMultipleRunOptions& options) {
        TfrmMultipleRunOptions dialog(ProductVersionText() + QStringLiteral(" - Multiple run options"), this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        options = dialog.Options();
        return true;
    };
    // The run directory is passed as a lambda and read from the connection at each use, so after
    // OpenOtherDatabase the operations see the new directory without being rebuilt.
    m_runs = std::make_unique<TRunOperations>(
        m_dm, m_ui, m_clock, [this] { return m_connection.RunDirectory(); }, m_engineFolder);
    // The menus come first. ConnectMenuItem finds actions by object name and uses the result
    // directly, so an action must exist before anything connects it.
    BuildMenus();
    BuildPanels();
    ConnectEditorWindows();
    ConnectSchemeEditors();
    resize(FittingWindowSize(*this, {1100, 720}));
    // Without a connection, the page index and the graph settings file are skipped. FormActivate
    // later ends the application in that case.
    if (m_dm.Connected()) {
        m_pages->setCurrentIndex(0);
        // A failure to update the graph settings file is shown as an error and does not stop the
        // window from being built.
        Guard([&] { UpdateGraphSettingsFile(m_connection.Registry(), m_ui); });
    }
}

TfrmMain::~TfrmMain() = default;

TDataset& TfrmMain::Runs() const { return m_dm.Table(QStringLiteral("Runs")); }

bool TfrmMain::Calculating() const { return m_calculating; }

void TfrmMain::HandleError(const std::exception& error)
{
    m_ui.ShowError(ApplicationErrorText(error, m_dm.Database()));
}

void TfrmMain::Guard(const std::function<void()>& work)
{
    GuardedCall(work, ErrorHandler());
}

// Each call returns a new handler that calls HandleError on this window, so it must not be used
// after the window is destroyed.
TErrorHandler TfrmMain::ErrorHandler()
{
    return [this](const std::exception& e) { HandleError(e); };
}

// This is for actions that BuildMenus created without work and so left disabled. The action is
// switched on and its work connected through Guard.
void TfrmMain::ConnectMenuItem(const QString& name, std::function<void()> work)
{
    QAction* action = findChild<QAction*>(name);
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, work] { Guard(work); });
}

// ---- building -----------------------------------------------------------------------

void TfrmMain::BuildMenus()
{
    // Work connected here runs inside Guard, so an exception from a menu command goes to
    // HandleError instead of leaving the Qt slot.
    auto action = [this](QMenu* menu, const QString& name, const QString& caption, std::function<void()> work) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (work)
            connect(a, &QAction::triggered, this, [this, work] { Guard(work); });
        else
            a->setEnabled(false); // its window is not part of this program yet
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    action(file, QStringLiteral("OpenKALDAVELDADatabase1"), QStringLiteral("&Open KALDAVELDA database..."),
           [this] { OpenDatabaseClick(); });
    file->addSeparator();
    action(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // These items are created with no work and so start disabled. ConnectMenuItem enables and
    // connects them by name, as it does for DetailedOutputOptions1 just below.
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Projects1", "&Projects..."},
             {"Locations1", "&Locations..."},
             {"CropCalendars1", "&Crop Calendars..."},
             {"IrrigationSchemes1", "&Irrigation Schemes..."},
             {"TillageSchemes1", "&Tillage Schemes..."},
             {"Substances1", "&Substances..."},
             {"ApplicationSchemes1", "&Application Schemes..."},
             {"DepositionSchemes1", "&Deposition Schemes..."},
             {"InitialConditionsForPesticides1", "Initial conditions for pesticides..."},
             {"InitialConditionsForGroundwater1", "Initial conditions for groundwater..."},
             {"DetailedOutputOptions1", "Detailed output options ..."}})
        action(edit, QLatin1String(name), QLatin1String(caption), nullptr);
    ConnectMenuItem(QStringLiteral("DetailedOutputOptions1"), [this] { DetailedOutputOptionsClick(); });

    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    QAction* calculate = action(run, QStringLiteral("CalculateSelectedRuns1"), QStringLiteral("&Calculate Selected Runs"),
                                [this] { CalculateSelectedRuns1Click(); });
    // F9 runs the same guarded work as the menu item and the Calculate button.
    // CalculateSelectedRuns1Click ignores it while a calculation is running.
    calculate->setShortcut(QKeySequence(Qt::Key_F9));
    action(run, QStringLiteral("SelectAllRuns1"), QStringLiteral("Select &All Runs for execution"),
           [this] { SelectAllRuns(true); });
    action(run, QStringLiteral("DeselectAllRuns1"), QStringLiteral("D&eselect All Runs for execution"),
           [this] { SelectAllRuns(false); });
    action(run, QStringLiteral("DeleteOutputOfSelectedRun1"), QStringLiteral("&Delete Output of Selected Run"),
           [this] { DeleteOutputOfSelectedRun(); });
    run->addSeparator();
    action(run, QStringLiteral("ArchiveSelectedRun1"), QStringLiteral("Archive Selected Run..."),
           [this] { ArchiveSelectedRun1Click(); });
    action(run, QStringLiteral("MoveSelectedRun1"), QStringLiteral("Move Selected Run to other Project..."),
           [this] { MoveSelectedRun1Click(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    action(view, QStringLiteral("InputFile1"), QStringLiteral("Input File"), [this] { ViewInputFile(); });
    // The extensions differ in letter case (sum, out, LOG, ERR). The viewer matches the file name
    // ignoring case, so each of them finds its file.
    action(view, QStringLiteral("SummaryOutputFile1"), QStringLiteral("Summary Output File"),
           [this] { ViewRunFile(QStringLiteral("sum")); });
    action(view, QStringLiteral("DetailedOutputFile1"), QStringLiteral("Detailed Output File"),
           [this] { ViewRunFile(QStringLiteral("out")); });
    action(view, QStringLiteral("LogFile1"), QStringLiteral("Log File"), [this] { ViewRunFile(QStringLiteral("LOG")); });
    action(view, QStringLiteral("ErrorFile1"), QStringLiteral("Error File"), [this] { ViewRunFile(QStringLiteral("ERR")); });

    QMenu* graphs = menuBar()->addMenu(QStringLiteral("&Graphs"));
    action(graphs, QStringLiteral("UserDefinedGraphs1"), QStringLiteral("&User Defined Graphs..."),
           [this] { UserDefinedGraphsClick(); });
    action(graphs, QStringLiteral("GraphTemplates1"), QStringLiteral("Graph &Templates..."),
           [this] { GraphTemplatesClick(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    action(help, QStringLiteral("Contents1"), QStringLiteral("&Contents"), [] { ShowHelpContents(); });
    action(help, QStringLiteral("About1"), QStringLiteral("About ..."),
           [this] { m_ui.ShowInformation(TInputFile::ProductText()); });
    // OpenWebsite appends the suffix to the address stored in the database. An empty suffix opens
    // the site itself.
    action(help, QStringLiteral("TheoryDocument1"), QStringLiteral("Theory document ..."),
           [this] { OpenWebsite(QStringLiteral("/pdf/KaldaVelda_Theory.pdf")); });
    action(help, QStringLiteral("WebSite1"), QStringLiteral("Web site ..."), [this] { OpenWebsite(QString()); });
}

void TfrmMain::BuildPanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    m_topPanel = Named(new QWidget(central), QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(m_topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    QPushButton* exit = Button(QStringLiteral("btnExit"), QStringLiteral("Exit"), m_topPanel);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(exit);
    // Each entry pairs an object name and caption with a member function. The loop below connects
    // each button to its member through Guard.
    const struct {
        const char* name;
        const char* caption;
        void (TfrmMain::*work)();
    } buttons[] = {{"btnCalculate", "Calculate", &TfrmMain::CalculateSelectedRuns1Click},
                   {"btnProjects", "Projects", &TfrmMain::ProjectsClick},
                   {"btnRunsWizard", "Runs Wizard", &TfrmMain::btnRunsWizardClick},
                   {"btnCopy", "Copy", &TfrmMain::btnCopyClick},
                   {"btnGraphs", "Graphs, user defined", &TfrmMain::UserDefinedGraphsClick},
                   {"btnReports", "Reports", &TfrmMain::btnReportsClick}};
    for (const auto& button : buttons) {
        QPushButton* b = Button(QLatin1String(button.name), QLatin1String(button.caption), m_topPanel);
        const auto work = button.work;
        // The member pointer is copied out of the array because the array is local to BuildPanels,
        // while the lambda lives as long as the button.
        connect(b, &QPushButton::clicked, this, [this, work] { Guard([this, work] { (this->*work)(); }); });
        top->addWidget(b);
    }
    top->addStretch();
    layout->addWidget(m_topPanel);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    m_browsePanel = Named(new QWidget(splitter), QStringLiteral("pnlBrowse"));
    auto* browse = new QVBoxLayout(m_browsePanel);
    browse->setContentsMargins(0, 0, 0, 0);
    m_grid = Named(new QTableView(m_browsePanel), QStringLiteral("grdRuns"));
    m_grid->setToolTip(QStringLiteral("Double click to select for execution"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column order matters: RunID, Selected, Name, ResultsSummary and ResultsDetailed become
    // columns 0 to 4, and the header setup below counts on that.
    m_runsModel = new DatasetModel(Runs(),
                                   {{QLatin1String(RunColumn::RunId), QStringLiteral("RunID"), true},
                                    {QLatin1String(RunColumn::SelectedForExecution), QStringLiteral("Selected"), true},
                                    {QLatin1String(RunColumn::Name), QStringLiteral("Name"), true},
                                    {QLatin1String(RunColumn::ResultsSummary), QStringLiteral("ResultsSummary"), true},
                                    {QLatin1String(RunColumn::ResultsDetailed), QStringLiteral("ResultsDetailed"), true}},
                                   this);
    m_runsModel->SetErrorHandler(ErrorHandler());
    m_runsModel->AttachView(m_grid);
    // All five columns in sight: the name takes what the others leave.
    QHeaderView* header = m_grid->horizontalHeader();
    header->setMinimumSectionSize(40);
    // Column 2 is Name. Adding or moving a column means changing this index and the count of 5.
    for (int column = 0; column < 5; ++column)
        header->setSectionResizeMode(column, column == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // A double click toggles the run's selected-for-execution flag through the run operations, not
    // Qt's row selection, and then refreshes enabling.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { Guard([this] { ToggleSelection(); }); });
    browse->addWidget(m_grid);

    auto* navigator = Named(new QWidget(m_browsePanel), QStringLiteral("navRuns"));
    auto* nav = new QHBoxLayout(navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    auto navButton = [&](const char* name, const char* caption, std::function<void()> work) {
        QPushButton* b = Button(QLatin1String(name), QLatin1String(caption), navigator);
        b->setMaximumWidth(64);
        // UpdateEnabling runs after Guard even when the work threw, so the buttons and pages match
        // the dataset after a failed insert or delete as well.
        connect(b, &QPushButton::clicked, this, [this, work] {
            Guard(work);
            UpdateEnabling();
        });
        nav->addWidget(b);
    };
    navButton("btnFirst", "|<", [this] { Runs().First(); });
    navButton("btnLast", ">|", [this] { Runs().Last(); });
    navButton("btnInsert", "+", [this] { Runs().Insert(); });
    navButton("btnDelete", "-", [this] { Runs().Delete(); });
    navButton("btnPost", "Post", [this] {
        // The navigator's own post saves without the question.
        TPromptsOff silent(m_dm);
        // Post and Cancel act only while the dataset reports editing. In browse state they do
        // nothing.
        if (Runs().IsEditing())
            Runs().Post();
    });
    navButton("btnCancel", "Cancel", [this] {
        if (Runs().IsEditing())
            Runs().Cancel();
    });
    nav->addStretch();
    browse->addWidget(navigator);

    m_editPanel = Named(new QWidget(splitter), QStringLiteral("pnlEdit"));
    auto* editLayout = new QVBoxLayout(m_editPanel);
    editLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = Named(new QTabWidget(m_editPanel), QStringLiteral("pgcRun"));
    // The binder must exist before the pages, since every Build*Page binds its controls to it. Run
    // Status must stay the last tab: ShowRunStatusPage and SetInputEnabled both count from the
    // end.
    m_binder = new TFieldBinder(Runs(), ErrorHandler(), this);
    m_pages->addTab(BuildScenarioPage(), QStringLiteral("Scenario"));
    m_pages->addTab(BuildSimulationPage(), QStringLiteral("Simulation Control"));
    m_pages->addTab(BuildOutputPage(), QStringLiteral("Output Control"));
    m_pages->addTab(BuildHydrelPage(), QStringLiteral("Hydrel Hydrological Module"));
    m_pages->addTab(BuildStatusPage(), QStringLiteral("Run Status"));
    editLayout->addWidget(m_pages);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    // FormActivate and EngineStarting write into this label; it is cleared when they finish.
    m_progress = Named(new QLabel(this), QStringLiteral("lblProgress"));
    statusBar()->addWidget(m_progress, 1);

    // Any change of the run row (including the change-detection value written on
    // every save) re-runs the enabling.
    for (auto signal : {&TDataset::afterScroll, &TDataset::stateChanged, &TDataset::afterPost})
        connect(&Runs(), signal, this, [this] { Guard([this] { UpdateEnabling(); }); });
    // Called after each value the user changes in a bound control, which is why UpdateEnabling
    // switches controls off only when it must.
    m_binder->AfterUserChange = [this](const QString& field, const QVariant& value) {
        // The code is compared upper-cased, so a substance code of no, No or NO sets the
        // application scheme code to No in the same run row.
        if (field == QLatin1String("SUBSTANCECODE") && UpperAscii(value.toString()) == QLatin1String("NO")) {
            Runs().SetValue(QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("No"));
            m_ui.ShowInformation(QStringLiteral("Changed also Application Scheme to \"No\""));
        }
        UpdateEnabling();
    };
}

QWidget* TfrmMain::BuildScenarioPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tsScenario"));
    auto* form = new QFormLayout(page);
    auto* name = Named(new QLineEdit(page), QStringLiteral("edtName"));
    name->setMaxLength(255);
    // Typing keeps the run's results, and characters beyond ASCII are dropped as typed.
    connect(name, &QLineEdit::textEdited, this, [this, name](const QString& text) {
        DropNonAsciiTyped(name, text);
        Guard([this] {
            // Setting DisableResults needs the row in edit mode, so it is entered here when the
            // dataset is only browsing. With no open table or no rows, nothing is written.
            if (Runs().Active() && !Runs().IsEmpty()) {
                if (!Runs().IsEditing())
                    Runs().Edit();
                Runs().SetValue(QLatin1String(RunColumn::DisableResults), QStringLiteral("No"));
            }
        });
    });
    m_binder->BindEdit(name, QStringLiteral("NAME"));
    form->addRow(QStringLiteral("Name:"), name);

    // Each combo box stores its choice in the run field and offers the code column of a lookup
    // table. RefreshData opens these tables on each activation.
    auto lookup = [&](const char* control, const char* caption, const char* field, const char* table, const char* code) {
        auto* combo = Named(new QComboBox(page), QLatin1String(control));
        m_binder->BindLookup(combo, QLatin1String(field), m_dm.Table(QLatin1String(table)), QLatin1String(code));
        form->addRow(QLatin1String(caption), combo);
    };
    lookup("cbLocation", "Location:", "LOCATIONCODE", "Locations", "LOCATIONCODE");
    lookup("cbCropCalendar", "Crop calendar:", "CULTIVATIONSEQUENCECODE", "CultivationSequences", "CULTIVATIONSEQUENCECODE");
    lookup("cbIrrigationScheme", "Irrigation scheme:", "IRRIGATIONSCHEMECODE", "IrrigationSchemes", "IRRIGATIONSCHEMECODE");
    lookup("cbOptDelTimEvt", "Repeat interval for application events (a):", "OPTDELTIMEVT", "OptDelTimEvts", "OPTDELTIMEVT");
    lookup("cbTillageScheme", "Tillage scheme:", "TILLAGESCHEMECODE", "TillageSchemes", "TILLAGESCHEMECODE");
    lookup("cbApplicationScheme", "Application scheme:", "APPLICATIONSCHEMECODE", "ApplicationSchemes", "APPLICATIONSCHEMECODE");
    lookup("cbDepositionScheme", "Deposition scheme:", "DEPOSITIONSCHEMECODE", "DepositionSchemes", "DEPOSITIONSCHEMECODE");
    // RefreshData filters the Substances table to IsParent = 'Yes', so only parent substances can
    // be chosen here.
    lookup("cbSubstance", "Substance:", "SUBSTANCECODE", "Substances", "SUBSTANCECODE");
    return page;
}

// The edit is returned so a caller can keep it for enabling rules, as BuildHydrelPage does with
// m_preHeaWetDryMin.
QLineEdit* TfrmMain::AddEdit(QWidget* page, QFormLayout* form, const char* control, const char* caption,
                             const char* field)
{
    auto* e = Named(new QLineEdit(page), QLatin1String(control));
    m_binder->BindEdit(e, QLatin1String(field));
    form->addRow(QLatin1String(caption), e);
    return e;
}

QWidget* TfrmMain::BuildSimulationPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tsSimulationControl"));
    auto* form = new QFormLayout(page);
    auto edit = [&](const char* control, const char* caption, const char* field) {
        return AddEdit(page, form, control, caption, field);
    };
    edit("edtAmaSysEnd", "Stop criterion (kg ha-1):", "AMASYSEND");
    auto* repeat = Named(new QCheckBox(QStringLiteral("Repeat hydrology"), page), QStringLiteral("cbxRepeatHydrology"));
    m_binder->BindYesNo(repeat, QStringLiteral("REPEATHYDROLOGY"));
    form->addRow(QString(), repeat);
    edit("edtTimStart", "Start date (dd/mm/yyyy):", "TIMSTART");
    edit("edtTimEnd", "Stop date (dd/mm/yyyy):", "TIMEND");
    return page;
}

QWidget* TfrmMain::BuildOutputPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tsOutputControl"));
    auto* form = new QFormLayout(page);
    auto* dateFormat = Named(new QComboBox(page), QStringLiteral("cbOptDateFormat"));
    m_binder->BindLookup(dateFormat, QStringLiteral("OPTDATEFORMATCODE"), m_dm.Table(QStringLiteral("OptDateFormats")),
                         QStringLiteral("OPTDATEFORMATCODE"));
    form->addRow(QStringLiteral("Date format:"), dateFormat);
    auto* realFormat = Named(new QLineEdit(page), QStringLiteral("edtRealFormat"));
    m_binder->BindEdit(realFormat, QStringLiteral("REALFORMAT"));
    form->addRow(QStringLiteral("Real format:"), realFormat);
    auto* printMethod = Named(new QComboBox(page), QStringLiteral("cbOptDelTimPrn"));
    m_binder->BindLookup(printMethod, QStringLiteral("OPTDELTIMPRNCODE"), m_dm.Table(QStringLiteral("OptDelTimPrns")),
                         QStringLiteral("OPTDELTIMPRNCODE"));
    form->addRow(QStringLiteral("Print method:"), printMethod);
    // The edit is kept so UpdateEnabling can enable it only while the print method code is exactly
    // Other.
    m_delTimPrn = Named(new QLineEdit(page), QStringLiteral("edtDelTimPrn"));
    m_binder->BindEdit(m_delTimPrn, QStringLiteral("DELTIMPRN"));
    form->addRow(QStringLiteral("Print timestep (d):"), m_delTimPrn);
    auto* detailed = Named(new QCheckBox(QStringLiteral("Detailed output"), page), QStringLiteral("cbxDetailedOutput"));
    m_binder->BindYesNo(detailed, QStringLiteral("DETAILEDOUTPUT"));
    form->addRow(QString(), detailed);
    auto* zfoc = Named(new QLineEdit(page), QStringLiteral("edtZFoc"));
    m_binder->BindEdit(zfoc, QStringLiteral("ZFOC"));
    form->addRow(QStringLiteral("Depth of target layer (m):"), zfoc);
    auto* cumulatives = Named(new QCheckBox(QStringLiteral("Print cumulatives"), page), QStringLiteral("cbxPrintCumulatives"));
    m_binder->BindYesNo(cumulatives, QStringLiteral("PRINTCUMULATIVES"));
    form->addRow(QString(), cumulatives);
    // This box is not bound to any field. It starts checked, and a click that unchecks it is
    // undone after the message, so summary output stays on.
    auto* summary = Named(new QCheckBox(QStringLiteral("Summary output:"), page), QStringLiteral("cbxSummaryOutput"));
    summary->setChecked(true);
    connect(summary, &QCheckBox::clicked, this, [this, summary](bool checked) {
        if (!checked) {
            m_ui.ShowInformation(QStringLiteral("Switching off Summary output not possible yet"));
            summary->setChecked(true);
        }
    });
    form->addRow(QString(), summary);
    form->addRow(QString(), DetailedOutputOptionsButton(page));
    return page;
}

QWidget* TfrmMain::BuildHydrelPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tsHydrel"));
    auto* form = new QFormLayout(page);
    auto edit = [&](const char* control, const char* caption, const char* field) {
        return AddEdit(page, form, control, caption, field);
    };
    edit("edtDelTimHdlMin", "Minimum time step (d):", "DELTIMHDLMIN");
    edit("edtDelTimHdlMax", "Maximum time step (d):", "DELTIMHDLMAX");
    edit("edtThetaTol", "Tolerance water content (m3 m-3):", "THETATOL");
    auto* optHyd = Named(new QComboBox(page), QStringLiteral("cbOptHyd"));
    m_binder->BindLookup(optHyd, QStringLiteral("OPTHYD"), m_dm.Table(QStringLiteral("OptHyds")), QStringLiteral("OPTHYD"));
    form->addRow(QStringLiteral("Hydrology:"), optHyd);
    edit("edtGWLTol", "Tolerance groundwater level (m):", "GWLTOL");
    edit("edtMaxItHdl", "Maximum number of iterations:", "MAXITHDL");
    auto* hysteresis = Named(new QComboBox(page), QStringLiteral("cbOptHysteresis"));
    m_binder->BindLookup(hysteresis, QStringLiteral("OPTHYSTERESISCODE"), m_dm.Table(QStringLiteral("OptHysteresisCodes")),
                         QStringLiteral("OPTHYSTERESISCODE"));
    form->addRow(QStringLiteral("Hysteresis:"), hysteresis);
    // The edit is kept so UpdateEnabling can disable it while the hysteresis code is NO.
    m_preHeaWetDryMin = edit("edtPreHeaWetDryMin", "Minimum pressure head change (cm):", "PREHEAWETDRYMIN");
    return page;
}

QWidget* TfrmMain::BuildStatusPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tsRunStatus"));
    auto* form = new QFormLayout(page);
    auto shown = [&](const char* control, const char* caption, const char* field) {
        auto* e = Named(new QLineEdit(page), QLatin1String(control));
        m_binder->BindReadOnly(e, QLatin1String(field));
        form->addRow(QLatin1String(caption), e);
    };
    shown("edtRunID", "RunID:", "RUNID");
    // The error memo is set read-only directly, while the other status fields are bound with
    // BindReadOnly.
    auto* errors = Named(new QPlainTextEdit(page), QStringLiteral("memModelErrorText"));
    errors->setReadOnly(true);
    m_binder->BindMemo(errors, QStringLiteral("MODELERRORTEXT"));
    form->addRow(QStringLiteral("VELDA error messages:"), errors);
    shown("edtCreationDate", "Creation date:", "CREATIONDATE");
    shown("edtModificationDate", "Modification date:", "MODIFICATIONDATE");
    shown("edtResultsSummary", "Results summary:", "RESULTSSUMMARY");
    shown("edtResultsDetailed", "Results detailed:", "RESULTSDETAILED");
    return page;
}

// ---- events ---------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The call is queued so FormActivate runs after the show has finished, with the window on
    // screen. m_firstActivation stops later shows from queueing it again until OpenDatabaseClick
    // sets the flag back.
    if (m_firstActivation)
        QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

void TfrmMain::FormActivate()
{
    // Without a database connection the application is ended. By default Terminate leaves the
    // event loop with code 1.
    if (!m_dm.Connected()) {
        Terminate();
        return;
    }
    Guard([this] {
        // The flag is cleared before the work, so if the refresh throws, a later show does not
        // repeat the first-time steps.
        const bool first = m_firstActivation;
        m_firstActivation = false;
        if (first)
            m_progress->setText(QStringLiteral("Opening last used project ..."));
        RefreshData();
        setWindowTitle(CaptionText());
        UpdateEnabling();
        if (first) {
            // Result states are rebuilt only on the first activation after a connection, at
            // startup or after OpenDatabaseClick, not on every activation.
            RefreshResultStates();
            m_progress->clear();
        }
        if (Runs().IsEmpty())
            m_ui.ShowInformation(QLatin1String(kNoRunsYet));
    });
}

QString TfrmMain::CaptionText() const
{
    // The project part of the caption is empty while the projects table is closed.
    const TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    return Format(QStringLiteral("%s - Database: %s, Project: %s"),
                  {ProductVersionText(), m_connection.DatabasePathText(),
                   projects.Active() ? projects.Text(QStringLiteral("DESCRIPTION")) : QString()});
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // While a calculation runs, closing is refused without a question.
    if (m_calculating) {
        event->ignore();
        return;
    }
    if (m_ui.Message(TMsgKind::Confirmation, Format(QStringLiteral("Close %s application ?"), {ProductNameText()}),
                     TButtons::YesNo) != TAnswer::Yes) {
        event->ignore();
        return;
    }
    // A pending run edit is saved before closing. If that throws, the error handler clears posted
    // and shows the error, and the close is ignored so the edit can still be dealt with.
    bool posted = true;
    GuardedCall([this] { m_dm.PostPendingRun(); },
                [&](const std::exception& e) {
                    posted = false;
                    HandleError(e);
                });
    if (posted)
        event->accept();
    else
        event->ignore();
}

void TfrmMain::RefreshData()
{
    for (const char* table : kLookupTables) {
        TDataset& t = m_dm.Table(QLatin1String(table));
        // Any filter left on a lookup table is removed before the refresh, so each bound combo box
        // offers every row of its table.
        if (!t.Filter().isEmpty())
            t.ClearFilter();
        t.OpenOrRefresh();
    }
    TDataset& substances = m_dm.Table(QStringLiteral("Substances"));
    // Substances is not in kLookupTables, so the loop above never clears this parent-only filter.
    substances.SetFilter(QStringLiteral("IsParent = ") + QuotedSQL(QStringLiteral("Yes")), true);
    substances.OpenOrRefresh();
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    // The first open puts the projects table on the project stored in ProjectLast by
    // StoreLastProject. Later calls only refresh the projects table.
    if (!projects.Active()) {
        projects.Open();
        TDataset& last = m_dm.Table(QStringLiteral("ProjectLast"));
        last.OpenOrRefresh();
        if (!last.IsEmpty())
            projects.Locate(QStringLiteral("PROJECTID"), last.Value(QStringLiteral("PROJECTID")));
    } else {
        projects.Refresh();
    }
    Runs().OpenOrRefresh();
}

void TfrmMain::UpdateEnabling()
{
    auto setAction = [this](const char* name, bool enabled) {
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(enabled);
    };
    // Everything is switched off first and switched on again only for the conditions met below.
    // Any early return therefore leaves every run command disabled. Both buttons are looked up by
    // name and used directly, so BuildPanels must already have run.
    QPushButton* calculate = findChild<QPushButton*>(QStringLiteral("btnCalculate"));
    calculate->setEnabled(false);
    QPushButton* reports = findChild<QPushButton*>(QStringLiteral("btnReports"));
    reports->setEnabled(false);
    for (const char* name : {"CalculateSelectedRuns1", "InputFile1", "SummaryOutputFile1", "DetailedOutputFile1",
                             "LogFile1", "ErrorFile1", "DeleteOutputOfSelectedRun1"})
        setAction(name, false);
    UpdateRunOperationsEnabling(false);
    const TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    TDataset& runs = Runs();
    // Switched off only when they must be: a control that is switched off and on again
    // loses the focus, and this runs after every value the user enters.
    if (!projects.Active() || !runs.Active() || m_wizardOpen) {
        // While the wizard is open or either table is closed, the bound controls are read-only.
        m_binder->SetEditable(false);
        return;
    }
    const bool hasRuns = runs.RowCount() > 0;
    // With no runs, the edit pages are hidden, not just disabled.
    m_editPanel->setVisible(hasRuns);
    if (!hasRuns) {
        m_binder->SetEditable(false);
        return;
    }
    calculate->setEnabled(!m_calculating);
    setAction("CalculateSelectedRuns1", !m_calculating);
    setAction("InputFile1", true);
    setAction("DeleteOutputOfSelectedRun1", true);
    UpdateRunOperationsEnabling(!m_calculating);
    // For a row being inserted, the result file views and Reports stay off. Otherwise they follow
    // the row's result columns and the files found in the run directory.
    if (runs.State() != TDatasetState::Insert) {
        QString directory;
        // If no directory is found here, the Log and Error views stay off.
        GuardedCall([&] { directory = m_runs->RunDirectory(); }, nullptr);
        const qint32 runId = m_runs->CurrentRunId();
        const QLatin1String available(ResultState::Available);
        setAction("SummaryOutputFile1", runs.Text(QLatin1String(RunColumn::ResultsSummary)) == available);
        setAction("DetailedOutputFile1", runs.Text(QLatin1String(RunColumn::ResultsDetailed)) == available);
        setAction("LogFile1", !directory.isEmpty() && HasLog(directory, runId));
        setAction("ErrorFile1", !directory.isEmpty() && HasError(directory, runId));
        reports->setEnabled(IsYes(runs.Text(QLatin1String(RunColumn::ResultsReport))));
    }
    // Runs made by the standard-scenario wizard are read-only.
    const bool editable = !IsYes(runs.Text(QLatin1String(RunColumn::IsRestrictedRun)));
    m_binder->SetEditable(editable);
    // The print method is compared exactly, so only Other enables the timestep. The hysteresis
    // code is upper-cased, so no, No and NO all disable the pressure head field.
    m_delTimPrn->setEnabled(editable && runs.Text(QStringLiteral("OPTDELTIMPRNCODE")) == QLatin1String("Other"));
    m_preHeaWetDryMin->setEnabled(editable && UpperAscii(runs.Text(QStringLiteral("OPTHYSTERESISCODE"))) != QLatin1String("NO"));
}

void TfrmMain::RefreshResultStates()
{
    m_runs->RefreshResultStates();
}

void TfrmMain::ToggleSelection()
{
    m_runs->ToggleSelection();
    UpdateEnabling();
}

void TfrmMain::SelectAllRuns(bool select)
{
    m_runs->SelectAll(select);
}

void TfrmMain::DeleteOutputOfSelectedRun()
{
    const qint32 runId = m_runs->DeleteOutputOfCurrentRun();
    // A returned id of 0 ends the command with no enabling update and no message.
    if (runId == 0)
        return;
    UpdateEnabling();
    m_ui.ShowInformation(QStringLiteral("Deleted output files for Run : ") + QString::number(runId));
}

void TfrmMain::OpenDatabaseClick()
{
    if (m_ui.Message(TMsgKind::Warning,
                     QStringLiteral("This is for advanced users only !!\r\rDo you want to continue opening another database ?"),
                     TButtons::YesNo) != TAnswer::Yes)
        return;
    // The tables are closed before the switch. If OpenOtherDatabase returns false, the application
    // is ended, since the old tables are already closed.
    m_dm.CloseTables();
    if (!m_connection.OpenOtherDatabase()) {
        Terminate();
        return;
    }
    m_dm.AfterConnect();
    m_dm.SetRunDirectory(m_connection.RunDirectory());
    // The flag is reset so FormActivate repeats the startup steps for the new database: the
    // progress text and the result state refresh.
    m_firstActivation = true;
    FormActivate();
}

void TfrmMain::OpenWebsite(const QString& suffix)
{
    const QString site = SingleValue(m_dm.Database(), QStringLiteral("SELECT WEBSITE FROM DBINFO")).toString().trimmed();
    const QUrl url(site + suffix);
    // The address comes from the (possibly shared) database: only web addresses are opened.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw EKaldaError(QStringLiteral("The database holds no web address to open."));
    ShellOpener->OpenAddress(url);
}

void TfrmMain::ViewRunFile(const QString& extension)
{
    if (Runs().IsEmpty())
        return;
    TfrmFileView::ShowFile(m_runs->RunFilePath(extension), m_ui, this);
}

void TfrmMain::ViewInputFile()
{
    // The input file of the current run is written first and then shown. An empty path skips the
    // viewer.
    const QString path = m_runs->WriteInputFileOfCurrentRun();
    if (!path.isEmpty())
        TfrmFileView::ShowFile(path, m_ui, this);
}

void TfrmMain::btnReportsClick()
{
    m_dm.PostPendingRun();
    if (Runs().IsEmpty())
        return;
    TfrmReportOptions options(this);
    if (options.exec() != QDialog::Accepted)
        return;
    // The notice is shown before either report whenever the system decimal separator is not a
    // point, for example a comma.
    if (SystemDecimalSeparator() != QLatin1String("."))
        m_ui.ShowInformation(QLatin1String(kDecimalSeparatorNotice));
    switch (options.Option()) {
    case TfrmReportOptions::RunReport:
        ShowRunReport(m_runs->RunDirectory(), m_runs->CurrentRunId(), m_ui, *ShellOpener);
        break;
    case TfrmReportOptions::ProjectSummary: {
        const TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
        TfrmProjectSummary summary(m_dm.Database(), qint32(projects.Integer(QStringLiteral("PROJECTID"))),
                                   projects.Text(QStringLiteral("DESCRIPTION")), m_runs->RunDirectory(), m_ui,
                                   *ShellOpener, m_clock, this);
        summary.exec();
        break;
    }
    default:
        throw EAssertion(QStringLiteral("Internal error"));
    }
}

void TfrmMain::btnRunsWizardClick()
{
    m_dm.PostPendingRun();
    {
        // m_wizardOpen makes UpdateEnabling lock the bound controls while the wizard is open. The
        // scope guard clears the flag even if the wizard throws, and the block ends before the
        // enabling update below, so that update sees it cleared.
        m_wizardOpen = true;
        const auto closed = qScopeGuard([this] { m_wizardOpen = false; });
        UpdateEnabling();
        TfrmCreateRunsWizard wizard(m_dm, m_ui, m_clock, this);
        wizard.exec();
    }
    // The wizard leaves the projects on the one it filled.
    RefreshData();
    setWindowTitle(CaptionText());
    // The cursor goes to the first run of the project the wizard filled, and that project is
    // stored as the one to open next time.
    Runs().First();
    StoreLastProject();
    UpdateEnabling();
}

void TfrmMain::StoreLastProject()
{
    const TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    // With no open or no current project there is nothing to store.
    if (!projects.Active() || projects.IsEmpty())
        return;
    TDataset& last = m_dm.Table(QStringLiteral("ProjectLast"));
    last.OpenOrRefresh();
    last.First();
    last.Edit(); // the one row, made when missing
    // RefreshData reads this value back the first time it opens the projects table.
    last.SetValue(QStringLiteral("PROJECTID"), projects.Value(QStringLiteral("PROJECTID")));
    last.Post();
}

// ---- calculation ------------------------------------------------------------------------

void TfrmMain::CalculateSelectedRuns1Click()
{
    // A second trigger from F9, the button or the menu while a calculation runs is ignored.
    if (m_calculating)
        return;
    // The scope guard refreshes enabling when the calculation returns or throws, after
    // EngineFinished has cleared m_calculating.
    const auto restore = qScopeGuard([this] { UpdateEnabling(); });
    m_runs->CalculateSelectedRuns(*this);
}

bool TfrmMain::AskMultipleRunOptions(TMultipleRunOptions& options) { return MultipleRunOptionsProvider(options); }

// This works because Run Status is the last tab BuildPanels adds.
void TfrmMain::ShowRunStatusPage() { m_pages->setCurrentIndex(m_pages->count() - 1); }

void TfrmMain::SetInputEnabled(bool enabled)
{
    menuBar()->setEnabled(enabled);
    m_topPanel->setEnabled(enabled);
    m_browsePanel->setEnabled(enabled);
    // The run status page stays readable while the engine runs.
    for (int i = 0; i < m_pages->count() - 1; ++i)
        m_pages->widget(i)->setEnabled(enabled);
    // With the tab bar off, the shown page cannot be changed while input is locked.
    m_pages->tabBar()->setEnabled(enabled);
}

void TfrmMain::EngineStarting(int index, int count, qint32 runId)
{
    m_calculating = true;
    SetInputEnabled(false);
    // The numbers are shown as given. For example, index 2, count 5 and RunID 1234 read
    // "Calculating run 2 of 5 (RunID 1234) ...".
    m_progress->setText(QStringLiteral("Calculating run %1 of %2 (RunID %3) ...").arg(index).arg(count).arg(runId));
}

void TfrmMain::EngineFinished()
{
    // Enabling is not updated here; UpdateEnabling has to run afterwards to switch the run
    // commands on again.
    m_calculating = false;
    SetInputEnabled(true);
    m_progress->clear();
}

void TfrmMain::Beep() { QApplication::beep(); }

// ---- copying, archiving and moving runs -------------------------------------------------

void TfrmMain::UpdateRunOperationsEnabling(bool enabled)
{
    // Copy, Archive and Move share one switch. UpdateEnabling turns them on only with open tables,
    // no wizard, at least one run and no calculation.
    findChild<QPushButton*>(QStringLiteral("btnCopy"))->setEnabled(enabled);
    for (const char* name : {"ArchiveSelectedRun1", "MoveSelectedRun1"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(enabled);
}

void TfrmMain::btnCopyClick()
{
    TfrmCopyProgress progress(this);
    // The guard refreshes enabling whether the copy finishes or throws, and it runs before the
    // progress window is destroyed.
    const auto restore = qScopeGuard([this] { UpdateEnabling(); });
    m_runs->CopyCurrentRun(&progress);
}

void TfrmMain::ArchiveSelectedRun1Click()
{
    m_dm.PostPendingRun();
    if (Runs().IsEmpty())
        return;
    // A new archive object is made for each click with the current database, run directory and
    // database path text. The dialog is run through the ExecDialog hook.
    TRunArchive archive(m_dm.Database(), m_ui, m_runs->RunDirectory(), m_connection.DatabasePathText());
    TfrmArchiveRun window(archive, m_runs->CurrentRunId(), m_ui, ErrorHandler(), this);
    ExecDialog(window);
}

void TfrmMain::MoveSelectedRun1Click()
{
    m_dm.PostPendingRun();
    TDataset& runs = Runs();
    if (runs.IsEmpty())
        return;
    // The run id is taken before the dialog, because the move can change the runs table. The block
    // ends so the dialog is gone before the reload.
    const qint32 runId = m_runs->CurrentRunId();
    {
        TfrmMoveRun window(*m_runs, m_ui, runId, runs.Text(QLatin1String(RunColumn::Name)),
                           qint32(runs.Integer(QLatin1String(RunColumn::ProjectId))), ErrorHandler(), this);
        ExecDialog(window);
    }
    // The projects table is on the project the run is in now.
    runs.Refresh();
    FormActivate();
    // After the refresh and reactivation, Locate puts the cursor back on the moved run. If it
    // cannot be found, an internal error is shown.
    if (!runs.Locate(QLatin1String(RunColumn::RunId), runId))
        m_ui.ShowError(QStringLiteral("Internal error"));
    UpdateEnabling();
}
