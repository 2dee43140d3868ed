/*
 * Drives the main window over a session on a scratch copy of the demonstration database, with a
 * scripted user, no waiting and a fixed clock. Each test starts from a window that is opened,
 * activated and has its start-up messages cleared, and acts either by calling the window's
 * handlers directly or by sending real key and mouse events through the helpers. Results are
 * checked three ways: the grid's model, the user-interface transcript, and the database rows read
 * back with SQL. The fixture's references point into the session, so closing the session ends the
 * window, data module and connection together.
 */
#include "database/ScenarioDatabase.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "TfrmMain.h"
#include "TestSupport.h"
#include "MainWindowSession.h"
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
#include <QCheckBox>
#include <QSqlQuery>
#include "Format.h"
#include <QKeyEvent>
#include <QTest>

namespace {

// What a keyboard sends for one character.
void Type(QWidget* widget, const QString& text)
{
    // Key codes follow the keyboard. An ASCII letter or digit sends its upper-case code, so 'a'
    // becomes 0x41, which is Qt::Key_A. Every other character, a space or 'é' alike, sends
    // Key_unknown and relies on the event text alone.
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Carries no text, so it suits only keys that act rather than type, such as Home and End.
void Key(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Through the window, as the platform delivers it: the click also moves the focus.
void ClickAt(QWidget* widget, const QPoint& at)
{
    // Unlike sending events straight to the widget, the click goes through QTest, so the focus
    // moves and the window reacts as it would on screen.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

void ClickIn(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

class MainWindowTest : public ::testing::Test {
protected:
    // The order matters. The window is activated as it would be on screen, and only then is the
    // transcript cleared, so that messages shown at start-up never count in a test's expectations.
    void SetUp() override
    {
        ASSERT_TRUE(m_session.Open(m_scratch, m_ui, m_sleeper, m_clock));
        m_window->FormActivate();
        m_ui.ClearTranscript();
    }
    void TearDown() override { m_session.Close(); }
    template <class T>
    T* Find(const char* name)
    {
        // A missing control records a failure naming it and returns null, so a test that goes on
        // to use the control needs an ASSERT_NE of its own.
        T* widget = m_window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Cell(int row, int column)
    {
        QTableView* grid = Find<QTableView>("grdRuns");
        // Reads the model's display text, which is what the user sees, for example "Yes" or " " in
        // the Selected column.
        return grid->model()->index(row, column).data().toString();
    }
    // The user clicks a run in the grid.
    void ClickRun(int row)
    {
        QTableView* grid = Find<QTableView>("grdRuns");
        // The click lands on the name column, column 2. The assertion then stops the test early if
        // the click did not make that row the data set's current record.
        ClickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, 2)).center());
        ASSERT_EQ(m_dm->Table("Runs").RecNo(), row);
    }
    // The run's stored value, as the database holds it.
    QString Stored(int runId, const QString& column)
    {
        QSqlQuery query =
            ExecSQL(m_dm->Database(), QStringLiteral("SELECT %1 FROM RUNS WHERE RUNID=%2").arg(column).arg(runId));
        // A missing run returns a marker text rather than an empty string, so it cannot be
        // mistaken for an empty stored value.
        return query.next() ? query.value(0).toString() : QStringLiteral("<no run>");
    }
    void ShowActive()
    {
        m_window->resize(1400, 1000); // every control of a page in sight
        m_window->show();
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window.get()); // the offscreen platform has no window manager to do it
        QApplication::processEvents();
        // Typing tests depend on this, because only the active window gives a control the keyboard
        // focus.
        ASSERT_TRUE(m_window->isActiveWindow());
    }

    TScratch m_scratch;
    TTestUserInterface m_ui;
    TNoSleeper m_sleeper;
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    TMainWindowSession m_session;
    // Aliases into the session, so test bodies can name the window, data module and connection as
    // members.
    QString& m_db = m_session.db;
    std::unique_ptr<TConnectSequence>& m_connection = m_session.connection;
    std::unique_ptr<TdmVelda>& m_dm = m_session.dm;
    std::unique_ptr<TfrmMain>& m_window = m_session.window;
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
    // The viewport width excludes the vertical scroll bar and the frame. Each column's right edge
    // must fall within it, and each column must be at least as wide as its header title.
    const int visible = grid->viewport()->width();
    for (int column = 0; column < 5; ++column) {
        const int right = grid->columnViewportPosition(column) + grid->columnWidth(column);
        EXPECT_LE(right, visible) << "column " << column << " ends at " << right << " of " << visible;
        EXPECT_GE(grid->columnWidth(column),
                  grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                      grid->model()->headerData(column, Qt::Horizontal).toString()))
            << "column " << column << " is narrower than its title";
    }
    // A maximum of zero means the horizontal scroll bar has nothing to scroll.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_F(MainWindowTest, SelectsAndCalculatesRuns)
{
    // Double click toggles: run 1 off; then calculate the three selected runs.
    m_window->ToggleSelection();
    // The first row is current after opening, so the toggle clears run 1's selection.
    EXPECT_EQ(Cell(0, 1), " ");
    int asked = 0;
    // Replaces the options dialog. Counting the calls proves the dialog is asked once for the
    // whole batch, not once per run.
    m_window->MultipleRunOptionsProvider = [&](TMultipleRunOptions& options) {
        ++asked;
        options = {1, true};
        return true;
    };
    bool disabledDuringRun = false;
    // Fires on every post to Runs. A post made while Calculating() is still true would show that
    // results were written in the middle of the run.
    QObject::connect(&m_dm->Table("Runs"), &TDataset::afterPost, [&] {
        if (m_window->Calculating())
            disabledDuringRun = true;
    });
    Find<QAction>("CalculateSelectedRuns1")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|');
    // Runs 2 to 4 get results and are deselected afterwards. Run 1 was not selected, so its state
    // stays NotAvailable.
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
    // Column 3 follows the summary file, so removing 1.sum turns it to NotAvailable. Column 4
    // keeps its state.
    m_window->RefreshResultStates();
    EXPECT_EQ(Cell(0, 3), "NotAvailable");
    EXPECT_EQ(Cell(0, 4), "Available");

    // The next confirmation is answered No, so the close event must come back ignored. A Yes
    // answer then lets the close through.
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
    // With false every row shows " ", and with true every row shows "Yes", row 3 being the last of
    // the four.
    m_window->SelectAllRuns(false);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Cell(row, 1), " ");
    m_window->SelectAllRuns(true);
    EXPECT_EQ(Cell(3, 1), "Yes");
    QDir runDir(m_connection->RunDirectory());
    WriteTextFile(runDir.filePath("1.out"), "x");
    WriteTextFile(runDir.filePath("17.out"), "x");
    // Only the current run's output goes. 17.out survives, which shows the files are matched by
    // the whole run number, not by a leading "1".
    m_window->DeleteOutputOfSelectedRun();
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Information: Deleted output files for Run : 1"});
    EXPECT_FALSE(QFile::exists(runDir.filePath("1.out")));
    EXPECT_TRUE(QFile::exists(runDir.filePath("17.out")));
}

TEST_F(MainWindowTest, AnInputFileThatCannotBeWrittenIsReportedAndTheWindowStaysUsable)
{
    // Run 2 loses its end time. The refresh makes the open data set see the change before the
    // calculation writes its input.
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

// The user renames a run by typing, as he renames anything: what he types stays on
// screen (a character beyond ASCII is dropped, the caret one back), moving to another
// run asks the usual save question and stores it, and the results are kept.
TEST_F(MainWindowTest, TypingARunNameKeepsItAndStoresIt)
{
    ShowActive();
    m_window->MultipleRunOptionsProvider = [](TMultipleRunOptions&) { return true; };
    m_window->CalculateSelectedRuns1Click();
    ClickRun(0);
    ASSERT_EQ(Cell(0, 3), "Available");
    QLineEdit* name = Find<QLineEdit>("edtName");
    ClickIn(name);
    ASSERT_TRUE(name->hasFocus());
    Key(name, Qt::Key_End);
    // The 'é' arrives as Key_unknown with non-ASCII text, which is how the test checks that such a
    // character is dropped.
    Type(name, QString::fromUtf8(" 2\xC3\xA9"));
    EXPECT_EQ(name->text(), "Maize on sand, groundwater series 2");
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    Key(name, Qt::Key_Home);
    Type(name, "New ");
    EXPECT_EQ(name->text(), "New Maize on sand, groundwater series 2");
    // Home then four typed characters puts the caret at 4, the length of "New ".
    EXPECT_EQ(name->cursorPosition(), 4);
    EXPECT_TRUE(m_ui.Transcript().isEmpty()) << m_ui.Transcript().join('|');

    // The scripted answer must be queued before the click, because moving to another run is what
    // raises the question.
    m_ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::Yes);
    ClickRun(1);
    EXPECT_EQ(m_ui.Transcript().size(), 1) << m_ui.Transcript().join('|');
    EXPECT_EQ(Stored(1, "NAME"), "New Maize on sand, groundwater series 2");
    EXPECT_EQ(Stored(1, "RESULTSSUMMARY"), "Available"); // renaming keeps the results
    EXPECT_EQ(Cell(0, 2), "New Maize on sand, groundwater series 2");
    EXPECT_FALSE(m_dm->Table("Runs").IsEditing());
    EXPECT_NE(name->text(), Stored(1, "NAME")); // the second run's own name

    // Moving back and on again: nothing was left changed, so nothing is asked.
    ClickRun(0);
    // Moving back to run 1 and on to run 3 raises no second question, since the transcript stays
    // at one entry.
    ClickRun(2);
    EXPECT_EQ(m_ui.Transcript().size(), 1) << m_ui.Transcript().join('|');
}

// Every other editing control of the run pages keeps what is typed or ticked and
// stores it when the user moves to another run.
TEST_F(MainWindowTest, EveryRunControlStoresWhatTheUserEnters)
{
    ShowActive();
    // Set before run 1 is shown, so its controls load these codes. The loop below asserts that
    // every control is enabled.
    ExecSQL(m_dm->Database(), "UPDATE RUNS SET OPTHYSTERESISCODE='Yes', OPTDELTIMPRNCODE='Other' WHERE RUNID=1");
    m_dm->Table("Runs").Refresh();
    ClickRun(0);
    struct TTyped {
        const char* control;
        const char* column;
        const char* typed;
        const char* stored;
    };
    // Pairs what is typed with what the column should hold. Dates are typed as day/month/year, so
    // "02/01/1990" becomes "1990-01-02". "0.000001" may come back as "1e-06".
    const TTyped typed[] = {
        {"edtAmaSysEnd", "AMASYSEND", "0.5", "0.5"},
        {"edtTimStart", "TIMSTART", "02/01/1990", "1990-01-02"},
        {"edtTimEnd", "TIMEND", "31/12/1995", "1995-12-31"},
        {"edtRealFormat", "REALFORMAT", "G14.6", "G14.6"},
        {"edtDelTimPrn", "DELTIMPRN", "3", "3"},
        {"edtZFoc", "ZFOC", "0.75", "0.75"},
        {"edtDelTimHdlMin", "DELTIMHDLMIN", "0.000001", "1e-06"},
        {"edtDelTimHdlMax", "DELTIMHDLMAX", "0.25", "0.25"},
        {"edtThetaTol", "THETATOL", "0.002", "0.002"},
        {"edtGWLTol", "GWLTOL", "2", "2"},
        {"edtMaxItHdl", "MAXITHDL", "25", "25"},
        {"edtPreHeaWetDryMin", "PREHEAWETDRYMIN", "0.3", "0.3"},
    };
    QTabWidget* pages = Find<QTabWidget>("pgcRun");
    // Switches to the tab that contains the control, so the control is visible and can take a
    // click and the focus.
    auto showPageOf = [&](QWidget* control) {
        for (int page = 0; page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(control))
                pages->setCurrentIndex(page);
        QApplication::processEvents();
    };
    for (const TTyped& t : typed) {
        QLineEdit* edit = Find<QLineEdit>(t.control);
        ASSERT_NE(edit, nullptr);
        showPageOf(edit);
        ASSERT_TRUE(edit->isEnabled()) << t.control;
        ClickIn(edit);
        ASSERT_TRUE(edit->hasFocus()) << t.control;
        // Selects the old text so that the typed characters replace it instead of being inserted
        // into it.
        edit->selectAll(); // as a double click or Ctrl+A does
        Type(edit, QLatin1String(t.typed));
        EXPECT_EQ(edit->text(), QLatin1String(t.typed)) << t.control;
    }
    const char* const boxes[] = {"cbxRepeatHydrology", "cbxDetailedOutput", "cbxPrintCumulatives"};
    QStringList before;
    for (const char* box : boxes) {
        QCheckBox* check = Find<QCheckBox>(box);
        showPageOf(check);
        before << YesNoText(check->isChecked());
        ClickAt(check, QPoint(8, check->height() / 2)); // on the box, not the empty row beside it
    }
    m_ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::Yes);
    ClickRun(1);
    EXPECT_EQ(m_ui.Transcript().size(), 1) << m_ui.Transcript().join('|');
    for (const TTyped& t : typed) {
        const QString stored = Stored(1, QLatin1String(t.column));
        bool number = false;
        // A numeric value is compared as a number, so "1e-06" equals 0.000001. Anything else, such
        // as a date, is compared by prefix, which allows for a time part after the date.
        const double value = stored.toDouble(&number);
        if (number)
            EXPECT_DOUBLE_EQ(value, QString::fromLatin1(t.stored).toDouble()) << t.column;
        else
            EXPECT_TRUE(stored.startsWith(QLatin1String(t.stored))) << t.column << ": " << stored;
    }
    const char* const columns[] = {"REPEATHYDROLOGY", "DETAILEDOUTPUT", "PRINTCUMULATIVES"};
    // Each box was clicked once, so each stored value must differ from the Yes/No text recorded
    // before the click. The comparison ignores case.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Stored(1, QLatin1String(columns[i])).toUpper(), before[i].toUpper()) << columns[i];
}
