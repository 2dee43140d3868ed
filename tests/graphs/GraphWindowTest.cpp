// The detailed output windows as a user drives them: the graphs window on the
// calculated demonstration run, the options window, the graph templates, and the
// main window's doors to them.
#include "GraphFixtures.h"

#include "../mainwindow/MainWindowSession.h"
#include "../mainwindow/UserActions.h"
#include "TfrmDetailedOutputGraphs2.h"
#include "TfrmDetailedOutputOptions2.h"
#include "TfrmGraphTemplates.h"
#include "TfrmGraphUsingTemplate.h"
#include "TfrmMain.h"
#include "connection/TConnectSequence.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"
#include "output/TGraphPrograms.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The row of a grid whose cell in `column` shows `text`; -1 when none does.
int RowShowing(QTableView* grid, int column, const QString& text)
{
    // Rows are scanned in model order and the first cell whose display text matches wins.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, column).data().toString() == text)
            return row;
    return -1;
}

QPoint CellCentre(QTableView* grid, int row, int column)
{
    // visualRect is in viewport coordinates, which is why the clicks are sent to the viewport. A
    // row scrolled out of sight gives a point outside it.
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void ClickRow(QTableView* grid, int column, const QString& text)
{
    const int row = RowShowing(grid, column, text);
    ASSERT_GE(row, 0) << text;
    // The row is scrolled into view before its centre is taken, so the click lands on the row.
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
}

// A double click as a user makes it: the first click chooses the row.
void DoubleClickRow(QTableView* grid, int column, const QString& text)
{
    ClickRow(grid, column, text);
    // The centre is looked up again after ClickRow has scrolled the grid, and the double click is
    // sent to that point.
    const int row = RowShowing(grid, column, text);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
}

void ClickCheckBox(QListWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    // The click goes 10 pixels in from the item's left edge, where the check box indicator is
    // drawn, so it toggles the check state.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
}

QList<bool> Checks(QListWidget* list)
{
    QList<bool> checks;
    // Only Qt::Checked counts; a partly checked item reads as false.
    for (int i = 0; i < list->count(); ++i)
        checks << (list->item(i)->checkState() == Qt::Checked);
    return checks;
}

QStringList Items(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// One program start the graphs window asked for, recorded by the StartDetached stub instead of
// launched.
struct TStart {
    QString program;
    QStringList arguments;
    QString directory;
};

class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt takes its temporary folder from TMPDIR on Unix, so temporary files made during a test
        // land in the scratch folder. TearDown unsets it again.
        qputenv("TMPDIR", m_scratch.Path().toUtf8());
        ASSERT_TRUE(m_session.Open(m_scratch, m_ui, m_sleeper, m_clock));
        // The multiple-run options are filled with fixed values and accepted, so calculating never
        // waits on a dialog.
        m_session.window->MultipleRunOptionsProvider = [](TMultipleRunOptions& options) {
            options = {2, true};
            return true;
        };
        m_session.window->FormActivate();
        // Messages raised while the session opens are dropped, so each test's transcript checks
        // see only its own steps.
        m_ui.ClearTranscript();
        // No program is launched: each start is recorded in m_starts and reported as successful.
        m_programs.StartDetached = [this](const QString& program, const QStringList& arguments, const QString& dir) {
            m_starts.push_back({program, arguments, dir});
            return true;
        };
    }
    void TearDown() override
    {
        m_session.Close();
        qunsetenv("TMPDIR");
    }
    void Calculate()
    {
        // The menu action calculates as the user's menu choice would. Any message it raises means
        // the calculation went wrong.
        m_session.window->findChild<QAction*>("CalculateSelectedRuns1")->trigger();
        ASSERT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|');
    }
    TDataset& Runs() { return m_session.dm->Table("Runs"); }
    // Locate moves the current row of the Runs table, and the windows opened afterwards work on
    // that run.
    void GoToRun(int runId) { ASSERT_TRUE(Runs().Locate("RUNID", runId)); }
    QString RunDirectory() const { return m_session.connection->RunDirectory(); }
    QString Status(QWidget* window) { return Child<QStatusBar>(window, "sbStatus")->currentMessage(); }
    QSqlQuery Query(const QString& sql) { return ExecSQL(m_session.dm->Database(), sql); }
    std::unique_ptr<TfrmDetailedOutputGraphs2> OpenGraphs()
    {
        // Any exception the window reports fails the test. The window gets m_programs, whose
        // StartDetached was replaced in SetUp.
        auto window = std::make_unique<TfrmDetailedOutputGraphs2>(
            *m_session.dm, m_ui, [](const std::exception& e) { ADD_FAILURE() << e.what(); }, RunDirectory(), m_programs);
        window->show();
        return window;
    }

    TScratch m_scratch;
    TTestUserInterface m_ui;
    TNoSleeper m_sleeper;
    // A fixed clock keeps the time the code reads the same on every run.
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    TMainWindowSession m_session;
    // The tests expect the viewer's path to start with the first folder, and run.sh to name the
    // exporter in BinDir.
    TGraphPrograms m_programs{QStringLiteral("/opt/xyvelda"), BinDir()};
    std::vector<TStart> m_starts;
};

TEST_F(GraphWindowTest, ATimeSeriesGraphAndItsExportChosenAsAUserDoes)
{
    Calculate();
    GoToRun(1);
    auto graphs = OpenGraphs();
    EXPECT_EQ(graphs->windowTitle(), "Kalda-VELDA 1.1.1 - User Defined Graphs");
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 0");
    auto* depths = Child<QListWidget>(graphs.get(), "clbDepths");
    auto* substances = Child<QListWidget>(graphs.get(), "clbSubstances");
    auto* dates = Child<QListWidget>(graphs.get(), "clbDates");
    auto* graph = Child<QPushButton>(graphs.get(), "btnGraph");
    // Depth type "Other" checks every depth of the run at first. Only the parent substance and the
    // last profile date start checked.
    EXPECT_EQ(Items(depths), (QStringList{"0.05", "0.1", "0.2", "0.3", "0.4", "0.5", "0.75", "1", "2"}));
    EXPECT_EQ(Checks(depths), QList<bool>(9, true)); // depth type "Other"
    EXPECT_EQ(Items(substances), (QStringList{"DEMO", "MET1", "MET2"}));
    EXPECT_EQ(Checks(substances), (QList<bool>{true, false, false}));
    EXPECT_EQ(Items(dates), (QStringList{"01-Jul-1995", "01-Jul-2000"}));
    EXPECT_EQ(Checks(dates), (QList<bool>{false, true}));
    // Until a variable is chosen, the Graph button and the depth list stay disabled.
    EXPECT_FALSE(graph->isEnabled());
    EXPECT_FALSE(depths->isEnabled());

    auto* categories = Child<QTableView>(graphs.get(), "grdCategories");
    QTableView* variables = graphs->VariablesGrid();
    // Variables are found by the text of their description, in grid column 1.
    const int description = 1;
    ClickRow(categories, 0, "Substance concentrations");
    // Only what the run wrote is offered.
    EXPECT_EQ(RowShowing(variables, description, "Content in the equilibrium domain of the soil"), -1);
    // A double click adds the variable. A time series enables depths and substances but not dates,
    // which only profiles use.
    DoubleClickRow(variables, description, "Concentration in the liquid phase");
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 1");
    EXPECT_TRUE(graph->isEnabled());
    EXPECT_TRUE(depths->isEnabled());
    EXPECT_TRUE(substances->isEnabled());
    EXPECT_FALSE(dates->isEnabled());

    // A profile variable does not go with a time series: Cancel keeps the selection.
    ClickRow(categories, 0, "Velda Vertical Profiles");
    m_ui.Expect(TMsgKind::Confirmation,
                "A vertical profile variable cannot be mixed with another variable.\r\rDo you want to clear the other "
                "variable(s) ?",
                TAnswer::Cancel);
    DoubleClickRow(variables, description, "Volumetric water content (vertical profile)");
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 1");

    ClickRow(categories, 0, "Water fluxes");
    DoubleClickRow(variables, description, "Cumulative volume flux of water across the lower boundary");
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 2");

    // The first and the third depth, and the first metabolite instead of the parent.
    for (int row : {1, 3, 4, 5, 6, 7, 8})
        ClickCheckBox(depths, row);
    // The loop above leaves only 0.05 and 0.2 checked. This single click checks MET1 and clears
    // DEMO, so only one substance is checked at a time.
    ClickCheckBox(substances, 1);
    EXPECT_EQ(Checks(substances), (QList<bool>{false, true, false}));

    Click(graph);
    ASSERT_EQ(m_starts.size(), 1u);
    const QString commandFile = QDir(RunDirectory()).filePath("UserDefinedGraph.set");
    EXPECT_EQ(m_starts[0].program, "/opt/xyvelda/XYVelda");
    EXPECT_EQ(m_starts[0].arguments, (QStringList{"-c", commandFile}));
    EXPECT_EQ(m_starts[0].directory, RunDirectory());
    // The command file in the run directory must match the stored expected file byte for byte,
    // CRLF endings included.
    EXPECT_EQ(Bytes(commandFile), Bytes(GraphExpected("run1_timeseries.set")));

    // The export runs the exporter on the same choice and leaves its command line.
    const QString target = m_scratch.Path("it's mine.txt");
    // The path is queued as the save dialog's answer. The apostrophe in "it's" tests shell
    // quoting: run.sh writes it as 'it'\''s mine.txt'.
    m_ui.ExpectDialog(target);
    Click(Child<QPushButton>(graphs.get(), "btnExport"));
    EXPECT_EQ(m_ui.Transcript().last(), "Dialog: Save Export as");
    // The heading starts with the x text, then one column per checked depth (0.05 and 0.2), then
    // the flux variable.
    EXPECT_TRUE(Bytes(target).startsWith("Days from start,0.05 m,0.2 m,Cumulative volume flux"));
    EXPECT_EQ(Bytes(QDir(RunDirectory()).filePath("run.sh")),
              "'" + BinDir().toUtf8() + "/sdwin32' UserDefinedGraph.set -o '" +
                  m_scratch.Path("it'\\''s mine.txt").toUtf8() + "' -xy\n");

    Click(Child<QPushButton>(graphs.get(), "btnClearAll"));
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 0");
    EXPECT_FALSE(graph->isEnabled());
    // Every queued answer must have been used, so no expected question went unasked.
    EXPECT_TRUE(m_ui.AllConsumed());
}

// The user checks further runs of the project: the graph and the export hold the
// same series of each run, labelled by run.
TEST_F(GraphWindowTest, TheSameSeriesOfTheRunsTheUserChecksInOneGraph)
{
    Calculate();
    GoToRun(1);
    auto graphs = OpenGraphs();
    auto* runs = Child<QListWidget>(graphs.get(), "clbCompareRuns");
    ASSERT_TRUE(Child<QWidget>(graphs.get(), "pnlCompareRuns")->isVisible());
    // The list shows the project's other runs. Run 1, the current run, is not among them, so the
    // first entry is run 2.
    ASSERT_EQ(runs->count(), 3);
    EXPECT_TRUE(Items(runs)[0].startsWith("2: ")) << Items(runs).join('|').toStdString();
    EXPECT_EQ(Checks(runs), QList<bool>(3, false));

    ClickRow(Child<QTableView>(graphs.get(), "grdCategories"), 0, "Water fluxes");
    DoubleClickRow(graphs->VariablesGrid(), 1, "Cumulative volume flux of water across the lower boundary");
    // Checking the first two entries adds runs 2 and 3 to the run 1 series.
    ClickCheckBox(runs, 0);
    ClickCheckBox(runs, 1);
    Click(Child<QPushButton>(graphs.get(), "btnGraph"));
    ASSERT_EQ(m_starts.size(), 1u);
    const QStringList lines =
        QString::fromUtf8(Bytes(QDir(RunDirectory()).filePath("UserDefinedGraph.set"))).split("\r\n");
    QStringList files;
    for (const QString& line : lines)
        if (line.startsWith("data "))
            files << line.section(' ', 1, 1);
    EXPECT_EQ(files, (QStringList{"1.out", "2.out", "3.out"}));
    const QString legend = lines.filter(QRegularExpression("^legend ")).value(0);
    EXPECT_TRUE(legend.startsWith("legend 'Run 1: Cumulative volume flux")) << legend.toStdString();
    EXPECT_TRUE(legend.contains("'Run 3: Cumulative volume flux")) << legend.toStdString();

    const QString target = m_scratch.Path("three.txt");
    m_ui.ExpectDialog(target);
    Click(Child<QPushButton>(graphs.get(), "btnExport"));
    const QString header = QString::fromUtf8(Bytes(target)).section("\r\n", 0, 0);
    // One CSV column per run, each heading starting with "Run ".
    EXPECT_EQ(header.count(",Run "), 3) << header.toStdString();
    EXPECT_TRUE(m_ui.AllConsumed());
}

TEST_F(GraphWindowTest, AProfileThroughTheTemplateChooser)
{
    Calculate();
    GoToRun(1);
    auto graphs = OpenGraphs();
    auto* categories = Child<QTableView>(graphs.get(), "grdCategories");
    QTableView* variables = graphs->VariablesGrid();
    ClickRow(categories, 0, "Velda Vertical Profiles");
    DoubleClickRow(variables, 1, "Volumetric water content (vertical profile)");
    auto* dates = Child<QListWidget>(graphs.get(), "clbDates");
    EXPECT_TRUE(dates->isEnabled());
    EXPECT_TRUE(Child<QListWidget>(graphs.get(), "clbSubstances")->isEnabled());
    // For profiles the date list is enabled. One click checks 01-Jul-1995 and clears 01-Jul-2000,
    // so one date is chosen at a time.
    ClickCheckBox(dates, 0);
    EXPECT_EQ(Checks(dates), (QList<bool>{true, false}));

    bool chosen = false;
    // The chooser is driven inside this hook, in place of the window's own. `chosen` proves the
    // hook ran.
    graphs->ShowTemplateChooser = [&](TfrmDetailedOutputGraphs2& window) {
        // The chooser gets the graphs window, so its Graph button starts the program through it.
        // That start lands in m_starts.
        TfrmGraphUsingTemplate chooser(*m_session.dm, [](const std::exception& e) { ADD_FAILURE() << e.what(); }, window);
        chooser.show();
        EXPECT_EQ(chooser.windowTitle(), "Kalda-VELDA 1.1.1 - Use Template With Graph");
        ClickRow(chooser.Grid(), 0, "Water content from 0 to 0.5 over twenty years");
        Click(Child<QPushButton>(&chooser, "btnGraph"));
        Click(Child<QPushButton>(&chooser, "btnClose"));
        chosen = true;
    };
    Click(Child<QPushButton>(graphs.get(), "btnGraphUsingTemplate"));
    ASSERT_TRUE(chosen);
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(Bytes(QDir(RunDirectory()).filePath("UserDefinedGraph.set")),
              Bytes(GraphExpected("run1_profile_template.set")));

    // Back to a time series: the profile has to go first.
    ClickRow(categories, 0, "Soil water, groundwater and temperature");
    // The profile is still selected, so a time series needs confirmation. OK clears the profile
    // before GrwLev is added.
    m_ui.Expect(TMsgKind::Confirmation,
                "A normal time series variable cannot be mixed with a vertical profile variable.\r\rDo you want to "
                "clear the other variable(s) ?",
                TAnswer::OK);
    DoubleClickRow(variables, 1, "Groundwater level (negative below the soil surface)");
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 1");
    // Only GrwLev is still marked for the graph. Status reading 1 rules out a second marked row.
    QSqlQuery selected = Query("SELECT VARIABLENAME FROM RUNPRINTVARIABLESDICTIONARY WHERE SELECTEDFORGRAPH = 'Yes'");
    ASSERT_TRUE(selected.next());
    EXPECT_EQ(selected.value(0).toString(), "GrwLev");
    EXPECT_FALSE(dates->isEnabled());
}

TEST_F(GraphWindowTest, WithoutAnOutputFileTheWindowStaysUsable)
{
    GoToRun(1); // not calculated
    auto graphs = OpenGraphs();
    // Without output the window reports through the user interface, not through the exception
    // handler, and still opens.
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Error: Internal error: output file not found"});
    EXPECT_EQ(Child<QListWidget>(graphs.get(), "clbDepths")->count(), 0);
    EXPECT_EQ(Status(graphs.get()), "Number of selected variables: 0");
}

TEST_F(GraphWindowTest, OptionsWindowSwitchesProfilesAndWritesTheRunsChoiceBack)
{
    GoToRun(2); // no profile dates, depth type "All"
    // Every column after the first in run 2's row must be Yes or No. The Yes values are counted.
    const auto yesCount = [&] {
        QSqlQuery row = Query("SELECT * FROM RUNPRINTVARIABLES WHERE RUNID = 2");
        EXPECT_TRUE(row.next());
        int yes = 0;
        for (int i = 1; i < row.record().count(); ++i) {
            const QString value = row.value(i).toString();
            EXPECT_TRUE(value == "Yes" || value == "No") << row.record().fieldName(i) << "=" << value;
            yes += value == "Yes";
        }
        return yes;
    };
    const int before = yesCount();
    {
        TfrmDetailedOutputOptions2 options(*m_session.dm, m_ui, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
        options.show();
        EXPECT_EQ(options.windowTitle(), "Kalda-VELDA 1.1.1 - Detailed Output Options");
        EXPECT_EQ(Status(&options), QStringLiteral("Number of selected variables: %1").arg(before));
        EXPECT_FALSE(Child<QWidget>(&options, "pnlDepths")->isEnabled()); // only "Other" takes depths

        ClickRow(Child<QTableView>(&options, "grdCategories"), 0, "Velda Vertical Profiles");
        EXPECT_TRUE(Child<QWidget>(&options, "pnlDates")->isVisible());
        EXPECT_FALSE(Child<QComboBox>(&options, "cbxOutputDepthType")->isVisible());
        m_ui.Expect(TMsgKind::Information,
                    "Switching a \"Velda Vertical Profiles\" variable on/off switches them ALL on/off.", TAnswer::OK);
        // One profile variable switches all of them, so the count rises by 8. Run 2 has no profile
        // dates, so the last day of the simulation is added.
        DoubleClickRow(options.VariablesGrid(), 1, "Soil temperature (vertical profile)");
        EXPECT_EQ(m_ui.Transcript().last(), "Information: No output dates for Vertical Profiles added yet, added the "
                                            "last day of simulation of this run.");
        EXPECT_EQ(Status(&options), QStringLiteral("Number of selected variables: %1").arg(before + 8));

        ClickRow(Child<QTableView>(&options, "grdCategories"), 0, "Water fluxes");
        // The flux is switched on too, one more than the eight profile variables.
        DoubleClickRow(options.VariablesGrid(), 1, "Cumulative volume flux of groundwater recharge");
        // Closing writes the choice back. The checks below run after the window is destroyed,
        // against the database.
        Click(Child<QPushButton>(&options, "btnClose"));
    }
    EXPECT_TRUE(m_ui.AllConsumed());
    QSqlQuery run = Query("SELECT TEM_VPRF, CONGAS_VPRF, FLVLIQGRW FROM RUNPRINTVARIABLES WHERE RUNID = 2");
    ASSERT_TRUE(run.next());
    EXPECT_EQ(run.value(0).toString(), "Yes");
    EXPECT_EQ(run.value(1).toString(), "Yes");
    EXPECT_EQ(run.value(2).toString(), "Yes"); // off in the demonstration data
    EXPECT_EQ(yesCount(), before + 9);
    QSqlQuery dates = Query("SELECT OUTPUTDATE FROM RUNPRINTVERTPROFDATES WHERE RUNID = 2");
    ASSERT_TRUE(dates.next());
    // The date added is run 2's last simulation day.
    EXPECT_EQ(dates.value(0).toDate(), QDate(2010, 12, 31));
    EXPECT_FALSE(dates.next());
}

TEST_F(GraphWindowTest, OptionsButtonsSetTheWholeDictionary)
{
    GoToRun(1);
    TfrmDetailedOutputOptions2 options(*m_session.dm, m_ui, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
    options.show();
    // Counts from the dictionary: all variables, those marked as default, and those marked
    // ISZOLVARVARIABLE.
    QSqlQuery total = Query("SELECT COUNT(*), SUM(CASE WHEN DEFAULTVALUE = 'Yes' THEN 1 ELSE 0 END),"
                            " SUM(CASE WHEN ISZOLVARVARIABLE = 'Yes' THEN 1 ELSE 0 END) FROM RUNPRINTVARIABLESDICTIONARY");
    ASSERT_TRUE(total.next());
    const struct {
        const char* button;
        int expected;
    } steps[] = {{"btnClearAll", 0},
                 {"btnAddZolvar", total.value(2).toInt()},
                 {"btnSetAll", total.value(0).toInt()},
                 {"btnSetDefaults", total.value(1).toInt()}};
    for (const auto& step : steps) {
        Click(Child<QPushButton>(&options, step.button));
        EXPECT_EQ(Status(&options), QStringLiteral("Number of selected variables: %1").arg(step.expected)) << step.button;
    }
}

TEST_F(GraphWindowTest, TemplatesAreEditedAndTheMainWindowOpensEveryWindow)
{
    {
        TfrmGraphTemplates templates(*m_session.dm, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
        templates.show();
        EXPECT_EQ(templates.windowTitle(), "Kalda-VELDA 1.1.1 - Graph Templates");
        // A new template gets the code GraphTemplate0 and the name GraphTemplate0Name; only the
        // code is edited below.
        Click(Child<QPushButton>(&templates, "navTemplates_insert"));
        auto* code = Child<QLineEdit>(&templates, "edtCode");
        EXPECT_EQ(code->text(), "GraphTemplate0");
        code->selectAll();
        QTest::keyClicks(code, "Flux");
        // A character with a code above 127 is typed between "Flux" and "2".
        QTest::sendKeyEvent(QTest::Click, code, Qt::Key_unknown, QString(QChar(0xE9)), {});
        QTest::keyClicks(code, "2");
        EXPECT_EQ(code->text(), "Flux2"); // nothing above 127 in a code
        Click(Child<QPushButton>(&templates, "navTemplates_post"));
        Click(Child<QPushButton>(&templates, "btnClose"));
    }
    QSqlQuery saved = Query("SELECT NAME, XUSE FROM XYGRAPHTEMPLATES WHERE GRAPHTEMPLATECODE = 'Flux2'");
    ASSERT_TRUE(saved.next());
    EXPECT_EQ(saved.value(0).toString(), "GraphTemplate0Name");
    EXPECT_TRUE(m_ui.Transcript().isEmpty()) << m_ui.Transcript().join('|'); // the post button asks nothing

    // Each door of the main window opens its window modally on the current run.
    QStringList opened;
    // Each door opens its window modally and would block the click. Every 5 ms the timer records
    // and closes whatever modal widget is active, letting the call return.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            modal->close();
        }
    });
    closer.start();
    Click(Child<QPushButton>(m_session.window.get(), "btnGraphs"));
    m_session.window->findChild<QAction*>("DetailedOutputOptions1")->trigger();
    auto* optionsButton = Child<QPushButton>(m_session.window.get(), "btnDetailedOutputOptions");
    EXPECT_EQ(optionsButton->text(), "Detailed output options ...");
    // click() fires even though the button's page is not shown, where a QTest mouse click would
    // need the button on screen.
    optionsButton->click(); // on a page not in sight
    m_session.window->findChild<QAction*>("GraphTemplates1")->trigger();
    // The options window opens twice: once from the menu action and once from the button.
    EXPECT_EQ(opened, (QStringList{"frmDetailedOutputGraphs2", "frmDetailedOutputOptions2", "frmDetailedOutputOptions2",
                                   "frmGraphTemplates"}));
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Error: Internal error: output file not found"}); // nothing calculated
}

} // namespace

namespace {

TEST_F(GraphWindowTest, ADuplicateProfileDateIsDropped)
{
    GoToRun(1); // profiles on 01-Jul-1995 and 01-Jul-2000
    TfrmDetailedOutputOptions2 options(*m_session.dm, m_ui, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
    options.show();
    ClickRow(Child<QTableView>(&options, "grdCategories"), 0, "Velda Vertical Profiles");
    Click(Child<QPushButton>(&options, "navDates_insert"));
    auto* date = Child<QLineEdit>(&options, "edtOutputDate");
    // The date is typed day first, so it repeats run 1's 01-Jul-1995 profile date.
    QTest::keyClicks(date, "01/07/1995");
    // Any question is answered Yes, so the changed date is saved and the save fails.
    m_ui.ExpectAny(TAnswer::Yes); // save the changed information
    Click(Child<QPushButton>(&options, "navDates_post"));
    EXPECT_EQ(m_ui.Transcript().last(),
              "Error: Error saving the information, probably a duplicate output date has been entered.");
    QSqlQuery count = Query("SELECT COUNT(*) FROM RUNPRINTVERTPROFDATES WHERE RUNID = 1");
    ASSERT_TRUE(count.next());
    // The failed insert leaves both the table and the grid at run 1's two dates.
    EXPECT_EQ(count.value(0).toInt(), 2);
    EXPECT_EQ(Child<QTableView>(&options, "grdDates")->model()->rowCount(), 2);
}

} // namespace
