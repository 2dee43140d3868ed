/*
 * A dialog for graphing a calculated run's detailed output. Double-clicking in the inherited
 * variable grid flags a variable for the graph in the database. Four check lists below pick
 * depths, one substance, one profile date and other runs of the same project to compare.
 * FormActivate loads the selection, limits the dictionary to printed variables and fills the lists
 * from a TGraphRun for the run. EvaluateState then enables buttons and lists from the count and
 * kind of flagged variables. Graph, export and the template chooser all go through
 * CreateXYSetFile, which builds one request per run and writes the command file into the run
 * directory before the viewer or exporter starts.
 */
#include "TfrmDetailedOutputGraphs2.h"

#include "DatasetModel.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "ProcessRunner.h"
#include "ScreenFit.h"
#include "TfrmGraphUsingTemplate.h"
#include "connection/TConnectSequence.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "output/TGraphRun.h"
#include "output/TPrintSelection.h"
#include "WidgetNames.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Every constructor sets this, and the destructor clears it only while it still points at that
// window. With two windows open, it refers to the later one until that one is destroyed.
TfrmDetailedOutputGraphs2* g_current = nullptr;

// Appended to both mixing-conflict messages, so the question stands apart below the conflict text.
const QString kMixQuestion = QStringLiteral("\r\rDo you want to clear the other variable(s) ?");

// The new list is handed back through the reference, which sets the caller's member. The panel is
// returned so that caption and list can be shown or hidden together.
QWidget* ListPanel(QWidget* parent, const char* panelName, const char* caption, QListWidget*& list, const char* listName)
{
    auto* panel = Named(new QWidget(parent), panelName);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QLatin1String(caption), panel));
    list = Named(new QListWidget(panel), listName);
    layout->addWidget(list);
    return panel;
}

// Gives the texts of the checked items in list order, or an empty list when nothing is checked.
QStringList CheckedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

// The flags leave out selectable, so the check box is the only choice the user makes on an item.
void AddCheckItem(QListWidget* list, const QString& text, bool checked)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TfrmDetailedOutputGraphs2::TfrmDetailedOutputGraphs2(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler,
                                                     const QString& runDirectory, const TGraphPrograms& programs,
                                                     QWidget* parent)
    : TOutputSelectionWindow(dm, ui, std::move(errorHandler), PrintSelection::kSelectedForGraph, QStringLiteral("Graph"),
                             parent),
      m_runDirectory(runDirectory), m_programs(programs)
{
    setObjectName(QStringLiteral("frmDetailedOutputGraphs2"));
    setWindowTitle(Format("%s - User Defined Graphs", {ProductVersionText()}));
    setProperty("helpContext", 910);
    g_current = this;
    // The chooser runs modally on this window and blocks until it closes. Afterwards
    // btnGraphUsingTemplateClick re-evaluates the buttons.
    ShowTemplateChooser = [](TfrmDetailedOutputGraphs2& graphs) {
        TfrmGraphUsingTemplate chooser(graphs.m_dm, graphs.m_errorHandler, graphs);
        chooser.exec();
    };

    m_variablesGrid->setToolTip(QStringLiteral("Double click to select for graph"));
    auto* lists = new QHBoxLayout;
    m_depthPanel = ListPanel(this, "pnlDepths", "Real output depths (m):", m_depths, "clbDepths");
    m_substancePanel = ListPanel(this, "pnlSubstances", "Substances:", m_substances, "clbSubstances");
    m_datePanel = ListPanel(this, "pnlDates", "Output dates:", m_dates, "clbDates");
    m_comparePanel = ListPanel(this, "pnlCompareRuns", "Compare with runs:", m_compareRuns, "clbCompareRuns");
    m_compareRuns->setToolTip(QStringLiteral("The same series of the checked runs are drawn in the same graph"));
    for (QWidget* panel : {m_depthPanel, m_substancePanel, m_datePanel, m_comparePanel})
        lists->addWidget(panel);
    // Only the substance and date lists allow a single check. Depths and compared runs may have
    // several checked.
    for (QListWidget* list : {m_substances, m_dates})
        connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem* item) { SingleCheck(list, item); });

    auto* buttons = new QHBoxLayout;
    // Each button runs its member handler inside Guard, the same way the export, graph and
    // clear-all clicks do.
    auto button = [&](const char* name, const char* caption, void (TfrmDetailedOutputGraphs2::*click)()) {
        auto* b = Named(new QPushButton(QLatin1String(caption), this), name);
        connect(b, &QPushButton::clicked, this, [this, click] {
            Guard([this, click] { (this->*click)(); });
        });
        buttons->addWidget(b);
        return b;
    };
    m_graph = button("btnGraph", "Graph...", &TfrmDetailedOutputGraphs2::btnGraphClick);
    m_export = button("btnExport", "Export to file ...", &TfrmDetailedOutputGraphs2::btnExportClick);
    m_graphUsingTemplate = button("btnGraphUsingTemplate", "Graph Using Templ...",
                                  &TfrmDetailedOutputGraphs2::btnGraphUsingTemplateClick);
    m_clearAll = button("btnClearAll", "Clear All Variables", &TfrmDetailedOutputGraphs2::btnClearAllClick);
    buttons->addStretch();
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");
    // Accepting reaches done(), which clears the dictionary filter.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_categoriesGrid, 1);
    grids->addWidget(m_variablesGrid, 3);
    layout->addLayout(grids, 3);
    layout->addLayout(lists, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(FittingWindowSize(*this, {1000, 700}));
}

TfrmDetailedOutputGraphs2::~TfrmDetailedOutputGraphs2()
{
    if (g_current == this)
        g_current = nullptr;
}

TfrmDetailedOutputGraphs2* TfrmDetailedOutputGraphs2::Current() { return g_current; }

// LoadSelection comes first. The graph flags of unprinted variables are then dropped, and the
// dictionary is filtered to printed variables. Only after that are the lists filled, their enabled
// state set, and the panels shown for the current row.
void TfrmDetailedOutputGraphs2::FormActivate()
{
    LoadSelection(true, {QStringLiteral("RunPrintVertProfDates")}, QStringLiteral("IsCompoundVar"), true);
    PrintSelection::DeselectGraphOfUnprinted(m_dm.Database());
    Dictionary().SetFilter(QStringLiteral("SelectedForPrint=") + QuotedSQL(QStringLiteral("Yes")), true);
    FillLists();
    EvaluateState();
    VariableChanged();
}

// Default checks: every depth is checked unless AllDepths is true, in which case none is. Only the
// first substance and only the last profile date start checked.
void TfrmDetailedOutputGraphs2::FillLists()
{
    TBusyCursor busy(m_ui);
    m_depths->clear();
    m_substances->clear();
    m_dates->clear();
    m_compareRuns->clear();
    Status(QStringLiteral("Filling output depth list..."));
    // A new run object replaces the old one on every activation; CreateXYSetFile reads depths and
    // requests from it.
    m_run = std::make_unique<TGraphRun>(m_dm.Database(), m_runId, m_runDirectory);
    for (const QString& depth : m_run->Depths())
        AddCheckItem(m_depths, depth, !m_run->AllDepths());
    Status(QStringLiteral("Filling list of substances..."));
    // The blockers keep SingleCheck from reacting while the defaults are added. Without them, each
    // new unchecked item could still fire itemChanged.
    const QSignalBlocker blockSubstances(m_substances);
    for (int i = 0; i < m_run->Compounds().size(); ++i)
        AddCheckItem(m_substances, m_run->Compounds()[i], i == 0);
    const QSignalBlocker blockDates(m_dates);
    const QStringList& dates = m_run->ProfileDates();
    for (int i = 0; i < dates.size(); ++i)
        AddCheckItem(m_dates, dates[i], i == dates.size() - 1);
    // The project's other runs with detailed output, none checked.
    QSqlQuery others = ExecSQL(m_dm.Database(),
                               Format("SELECT R.RUNID, R.NAME FROM RUNS R JOIN RUNS C ON C.PROJECTID = R.PROJECTID "
                                      "WHERE C.RUNID = %d AND R.RUNID <> C.RUNID AND UPPER(R.RESULTSDETAILED) = "
                                      "'AVAILABLE' ORDER BY R.RUNID",
                                      {m_runId}));
    // The run id is stored in UserRole, so CreateXYSetFile can open the run without parsing the
    // "id: name" label.
    while (others.next()) {
        AddCheckItem(m_compareRuns, Format("%d: %s", {others.value(0).toInt(), others.value(1).toString()}), false);
        QListWidgetItem* item = m_compareRuns->item(m_compareRuns->count() - 1);
        item->setData(Qt::UserRole, others.value(0).toInt());
        item->setToolTip(item->text()); // long names do not fit the list
    }
    // The compare panel is hidden when the project has no other run with detailed results
    // available.
    m_comparePanel->setVisible(m_compareRuns->count() > 0);
    if (m_run->OutputFilePath().isEmpty())
        m_ui.ShowError(QStringLiteral("Internal error: output file not found"));
}

void TfrmDetailedOutputGraphs2::SingleCheck(QListWidget* list, QListWidgetItem* changed)
{
    // Only one substance and one date can be drawn: checking one unchecks the others.
    if (changed->checkState() != Qt::Checked)
        return;
    // Blocking keeps the unchecking below from firing itemChanged back into this method.
    // Unchecking the only checked item is allowed and leaves none checked.
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i) != changed)
            list->item(i)->setCheckState(Qt::Unchecked);
}

// Example: with no variable flagged, the count is 0, so all four buttons are disabled. The lists
// are still enabled or disabled from the modes.
void TfrmDetailedOutputGraphs2::EvaluateState()
{
    Status(QStringLiteral("Counting number of selected variables for graph..."));
    const int count = PrintSelection::CountSelected(m_dm.Database(), PrintSelection::kSelectedForGraph);
    for (QPushButton* b : {m_graph, m_export, m_graphUsingTemplate, m_clearAll})
        b->setEnabled(count > 0);
    Status(QStringLiteral("Determining overall status..."));
    const TGraphModes modes = SelectedGraphModes();
    m_depths->setEnabled(modes.depthsUsed);
    m_substances->setEnabled(modes.substanceUsed);
    m_dates->setEnabled(modes.verticalProfileMode);
    Status(Format("Number of selected variables: %d", {count}));
}

// Reads the flagged variables from the database on every call, so the result reflects the latest
// double-click or clear.
TGraphModes TfrmDetailedOutputGraphs2::SelectedGraphModes() const
{
    const QSqlDatabase db = m_dm.Database();
    return ModesOf(ReadGraphVariables(db, TGraphRun::VariablesSelectedForGraph(db)));
}

// Visibility follows the current dictionary row, not the graph selection. Dates show only for
// profile variables, substances show for profile or compound variables, and all three panels hide
// when the dictionary is empty.
void TfrmDetailedOutputGraphs2::VariableChanged()
{
    const TDataset& dictionary = Dictionary();
    const bool any = !dictionary.IsEmpty();
    const bool profile = any && IsYes(dictionary.Text(QStringLiteral("ISVERTPROFVARIABLE")));
    m_datePanel->setVisible(profile);
    m_depthPanel->setVisible(any && IsYes(dictionary.Text(QStringLiteral("HASDEPTH"))));
    m_substancePanel->setVisible(profile || (any && IsYes(dictionary.Text(QStringLiteral("ISCOMPOUND")))));
}

// Unflagging never asks anything. Example: two time-series variables are flagged and a profile
// variable is double-clicked. The count is 2 and the modes are not profile, so a conflict is
// shown. OK clears every flag and then flags the clicked variable; Cancel returns with nothing
// changed and skips EvaluateState. A count of 0 never conflicts.
void TfrmDetailedOutputGraphs2::VariableDoubleClicked()
{
    TDataset& dictionary = Dictionary();
    if (dictionary.IsEmpty())
        return;
    const QSqlDatabase db = m_dm.Database();
    const bool clickedProfile = IsYes(dictionary.Text(QStringLiteral("ISVERTPROFVARIABLE")));
    if (IsYes(dictionary.Text(QLatin1String(PrintSelection::kSelectedForGraph)))) {
        SetCurrentSelected(PrintSelection::kSelectedForGraph, false);
    } else {
        const TGraphModes modes = SelectedGraphModes();
        const int count = PrintSelection::CountSelected(db, PrintSelection::kSelectedForGraph);
        QString conflict;
        if (count > 0 && clickedProfile && !modes.verticalProfileMode)
            conflict = QStringLiteral("A vertical profile variable cannot be mixed with another variable.");
        else if (count > 0 && !clickedProfile && modes.verticalProfileMode)
            conflict = QStringLiteral("A normal time series variable cannot be mixed with a vertical profile variable.");
        if (!conflict.isEmpty()) {
            if (m_ui.Message(TMsgKind::Confirmation, conflict + kMixQuestion, TButtons::OKCancel) != TAnswer::OK)
                return;
            ClearGraphSelection();
        }
        SetCurrentSelected(PrintSelection::kSelectedForGraph, true);
    }
    EvaluateState();
}

// Refreshing makes the grid show the flags that were cleared in the database.
void TfrmDetailedOutputGraphs2::ClearGraphSelection()
{
    PrintSelection::ClearGraphSelection(m_dm.Database());
    Dictionary().Refresh(); // stays on the current row
}

void TfrmDetailedOutputGraphs2::btnClearAllClick()
{
    ClearGraphSelection();
    EvaluateState();
}

QString TfrmDetailedOutputGraphs2::CreateXYSetFile(const std::optional<TGraphTemplate>& graphTemplate)
{
    // Opening may have failed to read the run (its error was shown then).
    Check(m_run != nullptr, QStringLiteral("Internal error"));
    TBusyCursor busy(m_ui);
    // One entry per item, in the order of m_run->Depths() as filled in FillLists, so Request can
    // match the two by position.
    QList<bool> depthChecked;
    for (int i = 0; i < m_depths->count(); ++i)
        depthChecked << (m_depths->item(i)->checkState() == Qt::Checked);
    const QStringList variables = TGraphRun::VariablesSelectedForGraph(m_dm.Database());
    QList<TGraphRequest> requests{
        m_run->Request(variables, depthChecked, CheckedTexts(m_substances), CheckedTexts(m_dates), graphTemplate)};
    // A compared run draws the depths checked here that its own output has.
    const QStringList checkedDepths = CheckedTexts(m_depths);
    for (int i = 0; i < m_compareRuns->count(); ++i) {
        if (m_compareRuns->item(i)->checkState() != Qt::Checked)
            continue;
        // Each checked compared run is opened anew from its stored id. A missing output file
        // throws, and no command file is written.
        const TGraphRun other(m_dm.Database(), m_compareRuns->item(i)->data(Qt::UserRole).toInt(), m_runDirectory);
        if (other.OutputFilePath().isEmpty())
            throw EKaldaError(Format("Internal error: output file not found (run %d)", {other.RunId()}));
        QList<bool> otherDepths;
        // Matching is by depth text. Example: checked here are "0.05" and "0.10", and the other
        // run has "0.05" and "0.20", which gives [true, false].
        for (const QString& depth : other.Depths())
            otherDepths << checkedDepths.contains(depth);
        requests << other.Request(variables, otherDepths, CheckedTexts(m_substances), CheckedTexts(m_dates),
                                  graphTemplate);
    }
    // The file has a fixed name in the run directory, so each call overwrites the previous one.
    // Export hands only that name to the exporter, together with the run directory.
    const QString path = QDir(m_runDirectory).filePath(QLatin1String(kXYSetFileName));
    WriteXYSetFile(path, XYSetComparisonLines(requests));
    return path;
}

void TfrmDetailedOutputGraphs2::ShowGraph(const std::optional<TGraphTemplate>& graphTemplate)
{
    const QString path = CreateXYSetFile(graphTemplate);
    m_programs.ShowGraph(path, m_runDirectory);
    EvaluateState();
}

void TfrmDetailedOutputGraphs2::btnGraphClick() { ShowGraph(std::nullopt); }

void TfrmDetailedOutputGraphs2::btnGraphUsingTemplateClick()
{
    ShowTemplateChooser(*this);
    EvaluateState();
}

// The target is asked for first, so cancelling the save dialog returns before any command file is
// written.
void TfrmDetailedOutputGraphs2::btnExportClick()
{
    const QString target = m_ui.SaveFileName(QStringLiteral("Save Export as"),
                                             QDir::home().filePath(QLatin1String(kDefaultExportFileName)),
                                             QStringLiteral("Text files (*.txt *.TXT);;All files (*.*)"));
    if (target.isEmpty())
        return;
    CreateXYSetFile(std::nullopt);
    TProcessRunner runner(m_ui);
    // Lets the runner switch this window's input on and off while the exporter runs.
    runner.SetInputSwitch([this](bool enabled) { setEnabled(enabled); });
    m_programs.Export(QLatin1String(kXYSetFileName), target, m_runDirectory, runner);
}

void TfrmDetailedOutputGraphs2::done(int result)
{
    // The dictionary is shared: the next window must see every variable again.
    Guard([this] { Dictionary().ClearFilter(); });
    // The filter is cleared before the base class finishes closing.
    TOutputSelectionWindow::done(result);
}
