#include "database/ScenarioDatabase.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "TfrmMain.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"
#include "connection/VeldaInstall.h"
#include "FileHelpers.h"

#include <QApplication>
#include <QMenuBar>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QScrollBar>
#include <QHeaderView>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Window.fdb");
        // An installation of its own: the embedded engine lets one process at a time
        // open the connection-test file, and the window tests run side by side.
        InstallInto(m_scratch, m_db);
        m_ui.ExpectAny(TAnswer::Yes); // the first-access question of a fresh database
        m_connection = std::make_unique<TConnectSequence>(m_ui, m_sleeper, BinDir());
        ASSERT_TRUE(m_connection->ConnectAtStartUp());
        m_dm = std::make_unique<TdmVelda>(m_ui, m_clock);
        m_dm->SetRunDirectory(m_connection->RunDirectory());
        m_window = std::make_unique<TfrmMain>(*m_dm, *m_connection, m_ui, m_clock, BinDir());
        m_window->Terminate = [] { ADD_FAILURE() << "terminated"; };
        m_window->FormActivate();
        m_ui.ClearTranscript();
    }
    void TearDown() override
    {
        m_window.reset();
        m_dm.reset();
        m_connection.reset();
    }
    template <class T>
    T* Find(const char* name)
    {
        T* widget = m_window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Cell(int row, int column)
    {
        QTableView* grid = Find<QTableView>("grdRuns");
        return grid->model()->index(row, column).data().toString();
    }

    TScratch m_scratch;
    QString m_db;
    TTestUserInterface m_ui;
    TNoSleeper m_sleeper;
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    std::unique_ptr<TConnectSequence> m_connection;
    std::unique_ptr<TdmVelda> m_dm;
    std::unique_ptr<TfrmMain> m_window;
};

} // namespace

TEST_F(MainWindowTest, OpensOnTheLastProjectWithItsCaptionAndGrid)
{
    EXPECT_EQ(m_window->windowTitle(),
              "Kalda-VELDA 1.1.1 - Database: " + m_db + ", Project: Demonstration project");
    QTableView* grid = Find<QTableView>("grdRuns");
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Selected");
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "Yes");
    EXPECT_TRUE(Find<QAction>("CalculateSelectedRuns1")->isEnabled());
    EXPECT_EQ(Find<QAction>("CalculateSelectedRuns1")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_FALSE(Find<QAction>("SummaryOutputFile1")->isEnabled()); // nothing calculated yet
    EXPECT_EQ(Find<QLineEdit>("edtName")->text(), "Maize on sand, groundwater series");
}

// Shown at the size it opens with, the grid's five columns fit: nobody has to
// scroll sideways to see whether a run has results.
TEST_F(MainWindowTest, TheGridShowsItsFiveColumnsAtTheDefaultSize)
{
    m_window->show();
    QApplication::processEvents();
    QTableView* grid = Find<QTableView>("grdRuns");
    ASSERT_EQ(grid->model()->columnCount(), 5);
    const int visible = grid->viewport()->width();
    for (int column = 0; column < 5; ++column) {
        const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
        EXPECT_LE(right, visible) << "column " << column << " ends at " << right << " of " << visible;
        EXPECT_GE(grid->columnWidth(column),
                  grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                      grid->model()->headerData(column, Qt::Horizontal).toString()))
            << "column " << column << " is narrower than its title";
    }
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_F(MainWindowTest, SelectsAndCalculatesRuns)
{
    // Double click toggles: run 1 off; then calculate the three selected runs.
    m_window->ToggleSelection();
    EXPECT_EQ(Cell(0, 1), " ");
    int asked = 0;
    m_window->MultipleRunOptionsProvider = [&](TMultipleRunOptions& options) {
        ++asked;
        options = {1, true};
        return true;
    };
    bool disabledDuringRun = false;
    QObject::connect(&m_dm->Table("Runs"), &TDataset::afterPost, [&] {
        if (m_window->Calculating())
            disabledDuringRun = true;
    });
    Find<QAction>("CalculateSelectedRuns1")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|');
    for (int row : {1, 2, 3}) {
        EXPECT_EQ(Cell(row, 3), "Available") << row;
        EXPECT_EQ(Cell(row, 1), " ") << row;
    }
    EXPECT_EQ(Cell(0, 3), "NotAvailable");
    EXPECT_FALSE(disabledDuringRun); // results are recorded after the engine, never during
    EXPECT_TRUE(Find<QPushButton>("btnCalculate")->isEnabled());
    EXPECT_TRUE(m_window->menuBar()->isEnabled());
    EXPECT_EQ(Find<QTabWidget>("pgcRun")->currentIndex(), 4); // the run status page
}

TEST_F(MainWindowTest, ClosingAsksAndResultStatesFollowTheFiles)
{
    m_window->MultipleRunOptionsProvider = [](TMultipleRunOptions&) { return true; };
    m_window->CalculateSelectedRuns1Click();
    ASSERT_EQ(Cell(0, 3), "Available");
    // A summary deleted outside the program shows as not available after reopening.
    QFile::remove(QDir(m_connection->RunDirectory()).filePath("1.sum"));
    m_window->RefreshResultStates();
    EXPECT_EQ(Cell(0, 3), "NotAvailable");
    EXPECT_EQ(Cell(0, 4), "Available");

    m_ui.Expect(TMsgKind::Confirmation, "Close Kalda-VELDA application ?", TAnswer::No);
    QCloseEvent refused;
    QApplication::sendEvent(m_window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    m_ui.Expect(TMsgKind::Confirmation, "Close Kalda-VELDA application ?", TAnswer::Yes);
    QCloseEvent accepted;
    QApplication::sendEvent(m_window.get(), &accepted);
    EXPECT_TRUE(accepted.isAccepted());
}

TEST_F(MainWindowTest, DeleteOutputAndSelectAll)
{
    m_window->SelectAllRuns(false);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Cell(row, 1), " ");
    m_window->SelectAllRuns(true);
    EXPECT_EQ(Cell(3, 1), "Yes");
    QDir runDir(m_connection->RunDirectory());
    WriteTextFile(runDir.filePath("1.out"), "x");
    WriteTextFile(runDir.filePath("17.out"), "x");
    m_window->DeleteOutputOfSelectedRun();
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Information: Deleted output files for Run : 1"});
    EXPECT_FALSE(QFile::exists(runDir.filePath("1.out")));
    EXPECT_TRUE(QFile::exists(runDir.filePath("17.out")));
}

TEST_F(MainWindowTest, AnInputFileThatCannotBeWrittenIsReportedAndTheWindowStaysUsable)
{
    ExecSQL(m_dm->Database(), "UPDATE RUNS SET TIMEND=NULL WHERE RUNID=2");
    m_dm->Table("Runs").Refresh();
    m_window->MultipleRunOptionsProvider = [](TMultipleRunOptions&) { return true; };
    Find<QAction>("CalculateSelectedRuns1")->trigger();
    ASSERT_EQ(m_ui.Texts().size(), 1) << m_ui.Texts().join('|');
    EXPECT_TRUE(m_ui.Texts().first().startsWith("Run 2 was not calculated: ")) << m_ui.Texts().first();
    EXPECT_TRUE(m_ui.Transcript().first().startsWith("Error: "));
    EXPECT_EQ(Cell(0, 3), "Available");    // calculated before the failure
    EXPECT_EQ(Cell(1, 3), "NotAvailable"); // the states posted before writing
    EXPECT_EQ(Cell(2, 3), "NotAvailable"); // never reached
    EXPECT_FALSE(m_window->Calculating());
    EXPECT_TRUE(m_window->menuBar()->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnCalculate")->isEnabled());
    EXPECT_TRUE(Find<QTableView>("grdRuns")->isEnabled());
}
