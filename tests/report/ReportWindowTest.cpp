// The report windows as a user drives them from the main window: the Reports button
// with its options, the project summary grid, and the text file viewer of the View
// menu.
#include "FileHelpers.h"
#include "ReportFixtures.h"
#include "../mainwindow/MainWindowSession.h"
#include "../mainwindow/UserActions.h"
#include "TfrmFileView.h"
#include "TfrmMain.h"
#include "TfrmProjectSummary.h"
#include "TfrmReportOptions.h"
#include "batch/TBatchCommandLine.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Acts on modal windows while they are up: `act` is offered the active modal
// window every few milliseconds and returns true once it is done with all of them.
class TModalDriver {
public:
    explicit TModalDriver(std::function<bool(QWidget*)> act)
    {
        // A modal dialog runs its own event loop, so this timer keeps firing every 5 ms while the
        // dialog's exec() blocks the test.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            // Nothing happens while no modal window is up; act returning false keeps the timer
            // running, so later modal windows are offered too.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && act(modal))
                m_timer.stop();
        });
        // The timer starts at construction, so the driver must be built before the click that
        // opens the first modal window.
        m_timer.start();
    }
    // True only once act has returned true; a window that never opened, or that act kept refusing,
    // leaves Done() false.
    bool Done() const { return !m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Chooses an option of the report options window as a user does, and confirms.
void ChooseReport(QWidget* modal, const char* option)
{
    // A real mouse click 8 pixels from the left edge at half height, rather than setChecked, so
    // the button's own click handling runs; the check that follows proves the click landed.
    auto* radio = Child<QRadioButton>(modal, option);
    Click(radio, QPoint(8, radio->height() / 2));
    EXPECT_TRUE(radio->isChecked());
    // OK closes the options window, after which the chosen report is built.
    Click(Child<QPushButton>(modal, "btnOK"));
}

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TMPDIR", m_scratch.Path().toUtf8());
        // As in DemonstrationReportTest, the engine is told to write project summaries for these
        // runs too, so the summary window has rows.
        qputenv("VELDA_STANDIN_PROJECT_SUMMARY", "always");
        ASSERT_TRUE(m_session.Open(m_scratch, m_ui, m_sleeper, m_clock));
        // Pages that would open in a browser are only recorded in m_opener.files.
        m_window->ShellOpener = &m_opener;
        // A dot as the system separator, so no decimal separator notice appears unless a test
        // changes this.
        m_window->SystemDecimalSeparator = [] { return QStringLiteral("."); };
        // Answers the multiple run question without a dialog, filling in {2, true} and going on.
        m_window->MultipleRunOptionsProvider = [](TMultipleRunOptions& options) {
            options = {2, true};
            return true;
        };
        m_window->FormActivate();
        m_window->show();
        // Messages from opening and activating the main window are cleared, so each test sees only
        // its own.
        m_ui.ClearTranscript();
    }
    void TearDown() override
    {
        // The session is closed before the environment is reset, while the variables still hold
        // the values it ran with.
        m_session.Close();
        qunsetenv("TMPDIR");
        qunsetenv("VELDA_STANDIN_PROJECT_SUMMARY");
    }
    QPushButton* Reports() { return Child<QPushButton>(m_window.get(), "btnReports"); }
    void Calculate()
    {
        // The assertion right after trigger relies on the calculation having finished by the time
        // trigger returns.
        Child<QAction>(m_window.get(), "CalculateSelectedRuns1")->trigger();
        ASSERT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|');
    }

    TScratch m_scratch;
    TTestUserInterface m_ui;
    TNoSleeper m_sleeper;
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    TRecordingShellOpener m_opener;
    TMainWindowSession m_session;
    // References into the session, so they always show what the session currently holds, also
    // after Close.
    std::unique_ptr<TConnectSequence>& m_connection = m_session.connection;
    std::unique_ptr<TfrmMain>& m_window = m_session.window;
};

TEST_F(ReportWindowTest, RunReportFromTheReportsButtonWithTheDecimalSeparatorNotice)
{
    EXPECT_FALSE(Reports()->isEnabled()); // nothing calculated yet
    Calculate();
    ASSERT_TRUE(Reports()->isEnabled());

    // Cancel makes no report.
    TModalDriver cancel([](QWidget* modal) {
        Click(Child<QPushButton>(modal, "btnCancel"));
        return true;
    });
    // Click returns only after the modal options window has closed, because its event loop ran
    // inside the click.
    Click(Reports());
    EXPECT_TRUE(cancel.Done());
    // Cancel ends the report: no page reached the opener.
    EXPECT_TRUE(m_opener.files.isEmpty());

    // A comma as the system separator brings up the notice that the report uses a dot.
    m_window->SystemDecimalSeparator = [] { return QStringLiteral(","); };
    TModalDriver choose([](QWidget* modal) {
        // Other modal windows are left alone, and the timer keeps offering whatever modal window
        // comes next.
        if (modal->objectName() != "frmReportOptions")
            return false;
        EXPECT_EQ(Child<QWidget>(modal, "rgReportOptions")->property("title").toString(), " Choose a report option ");
        ChooseReport(modal, "rbRunReport");
        return true;
    });
    Click(Reports());
    EXPECT_TRUE(choose.Done());
    EXPECT_EQ(m_ui.Transcript(),
              QStringList{"Information: Please take note that the Decimal Separator character\rof this report is a dot !! "
                          "(So two and a half is presented as 2.5)"});
    // The run report is always written as KALDAVELDAReport.htm in the private temporary directory.
    ASSERT_EQ(m_opener.files, QStringList{PrivateTempDir() + "/KALDAVELDAReport.htm"});
    const QByteArray page = FileBytes(m_opener.files[0]);
    // In a page, blanks become &nbsp; and each text line ends in <BR>, as ReportTextTest shows.
    EXPECT_TRUE(page.contains("*&nbsp;Run:&nbsp;1&nbsp;Maize&nbsp;on&nbsp;sand,&nbsp;groundwater&nbsp;series<BR>"));
    EXPECT_TRUE(page.contains("*&nbsp;End&nbsp;of&nbsp;VELDA&nbsp;REPORT:&nbsp;Leaching<BR>"));
}

TEST_F(ReportWindowTest, ProjectSummaryWindowSortsCopiesAndShowsItsPage)
{
    Calculate();
    bool checked = false;
    // The options window returns false, so the driver keeps running until the summary window
    // appears.
    TModalDriver driver([&](QWidget* modal) {
        if (modal->objectName() == "frmReportOptions") {
            ChooseReport(modal, "rbProjectSummary");
            return false;
        }
        auto* summary = qobject_cast<TfrmProjectSummary*>(modal);
        // The grid is filled after the window is up; while it has no rows the driver tries again
        // on the next tick.
        if (!summary || summary->Grid()->rowCount() == 0)
            return false; // not filled yet
        EXPECT_EQ(summary->windowTitle(),
                  "Kalda-VELDA 1.1.1 - Overview of results of ORBA runs in project: Demonstration project");
        EXPECT_FALSE(Child<QLabel>(summary, "lblWait")->isVisible());
        // The status bar counts the four runs of project 1.
        EXPECT_EQ(Child<QStatusBar>(summary, "sbStatus")->currentMessage(), "Runs found: 4");
        QTableWidget* grid = summary->Grid();
        QHeaderView* header = grid->horizontalHeader();
        auto title = [&](int column) { return grid->horizontalHeaderItem(column)->text(); };
        auto column = [&](int c) {
            QStringList cells;
            for (int r = 0; r < grid->rowCount(); ++r)
                cells << grid->item(r, c)->text();
            return cells;
        };
        EXPECT_EQ(title(3), "PEC_DEMO");
        EXPECT_EQ(title(6), "PEC_ACID");
        auto clickTitle = [&](int c, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // A click 5 pixels inside the left edge of the section, in the header viewport's
            // coordinates, where a click on a title sorts.
            Click(header->viewport(), QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2), modifiers);
        };
        // Sort on the substance, then Shift-click the parent's result as a second key.
        clickTitle(2);
        // A plain click makes the substance the only key, ascending.
        EXPECT_EQ(column(2), (QStringList{"ACID", "DEMO", "DEMO", "DEMO"}));
        clickTitle(3, Qt::ShiftModifier);
        // With PEC_DEMO as the second key, ascending, run 4 (ACID) stays first and the three DEMO
        // runs follow by their result: 2, 3, 1.
        EXPECT_EQ(column(0), (QStringList{"4", "2", "3", "1"}));
        clickTitle(3, Qt::ShiftModifier); // the second key the other way round
        // Shift-clicking a column already among the keys flips only that key, so the DEMO runs
        // reverse to 1, 3, 2.
        EXPECT_EQ(column(0), (QStringList{"4", "1", "3", "2"}));
        clickTitle(0);
        // The first plain click replaces both keys with RUN_ID ascending; the second flips it,
        // giving 4, 3, 2, 1.
        clickTitle(0); // again: descending
        EXPECT_EQ(column(0), (QStringList{"4", "3", "2", "1"}));

        Click(Child<QPushButton>(summary, "btnCopyToClipboard"));
        const QStringList lines = QApplication::clipboard()->text().split("\r\n");
        // The text ends in CRLF, so splitting gives one empty string after the last run: 1 + 4 + 1
        // = 6.
        EXPECT_EQ(lines.size(), 6); // titles, four runs, and the end of the last line
        EXPECT_TRUE(lines[0].startsWith("RUN_ID\tRESULT_TEXT\tSUBSTANCE\tPEC_DEMO\t")) << lines[0];
        // The clipboard follows the grid's current order, so the first run is 4 after the
        // descending sort.
        EXPECT_TRUE(lines[1].startsWith("4\t")) << lines[1];

        // The page goes to the recording opener; Close ends the modal window, and returning true
        // stops the driver.
        Click(Child<QPushButton>(summary, "btnShowInBrowser"));
        Click(Child<QPushButton>(summary, "btnClose"));
        checked = true;
        return true;
    });
    Click(Reports());
    // False means the summary window was never reached or never filled.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(m_ui.Transcript().isEmpty()) << m_ui.Transcript().join('|');
    // Only the project summary page was opened, under its own fixed name.
    ASSERT_EQ(m_opener.files, QStringList{PrivateTempDir() + "/ORBAVELDAProjectSummary.htm"});
    const QByteArray page = FileBytes(m_opener.files[0]);
    EXPECT_TRUE(page.contains("<P class=\"FontTitle1\">Project summary report of project: Demonstration project</P>"));
    // The date line comes from the fixed clock, not the real one.
    EXPECT_TRUE(page.contains("Date:&nbsp;01/05/2012<BR>"));
    EXPECT_TRUE(page.contains("<TABLE WIDTH="));
}

// kvbatch summary gives a script what the project summary window shows: the same
// columns and, run by run, the same values (results as numbers in JSON).
TEST_F(ReportWindowTest, KvbatchSummaryHoldsTheValuesOfTheWindow)
{
    Calculate();
    QStringList titles;
    QList<QStringList> rows;
    // The titles and cells are taken from the window in the order it first shows them, before any
    // sorting.
    TModalDriver driver([&](QWidget* modal) {
        if (modal->objectName() == "frmReportOptions") {
            ChooseReport(modal, "rbProjectSummary");
            return false;
        }
        auto* summary = qobject_cast<TfrmProjectSummary*>(modal);
        if (!summary || summary->Grid()->rowCount() == 0)
            return false;
        QTableWidget* grid = summary->Grid();
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->horizontalHeaderItem(c)->text();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c)
                row << grid->item(r, c)->text();
            rows << row;
        }
        Click(Child<QPushButton>(summary, "btnClose"));
        return true;
    });
    Click(Reports());
    ASSERT_EQ(rows.size(), 4);
    ASSERT_TRUE(titles.contains("PEC_DEMO"));
    m_session.Close(); // the embedded engine lets one user at a time in

    // Runs the batch command line in-process: each output line goes to `out`, each error line to
    // `err`, and a non-zero exit code prints the errors.
    auto kvbatch = [&](const QStringList& args, QStringList& out) {
        QStringList err;
        const int code = TBatchCommandLine(
                             BinDir(), [&](const QString& line) { out << line; },
                             [&](const QString& line) { err << line; })
                             .Run(args);
        EXPECT_EQ(code, 0) << err.join('\n');
    };
    QStringList csv, json, text;
    kvbatch({"--yes", "--format", "csv", "summary", m_session.db}, csv); // the last used project
    kvbatch({"--yes", "--format", "json", "summary", m_session.db, "1"}, json);
    // Without --format the output is text with tab-separated cells.
    kvbatch({"--yes", "summary", m_session.db, "1"}, text);

    // No cell of the window holds a comma, a quote or a line break: the lines split plainly.
    ASSERT_EQ(csv.size(), 5);
    // One title line plus four runs; the titles and their order match the window's.
    EXPECT_EQ(csv[0].split(','), titles);
    ASSERT_EQ(text.size(), 5);
    EXPECT_EQ(text[0].split('\t'), titles);
    // The JSON output spans several lines, joined here before parsing.
    const QJsonObject document = QJsonDocument::fromJson(json.join('\n').toUtf8()).object();
    EXPECT_EQ(document["projectId"].toInt(), 1);
    EXPECT_EQ(document["description"].toString(), "Demonstration project");
    EXPECT_EQ(document["resultColumns"].toArray().first().toString(), "PEC_DEMO");
    const QJsonArray runs = document["runs"].toArray();
    ASSERT_EQ(runs.size(), 4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        // The batch output lists the runs in the same order as the window first shows them.
        EXPECT_EQ(csv[r + 1].split(','), rows[r]);
        EXPECT_EQ(text[r + 1].split('\t'), rows[r]);
        const QJsonObject run = runs[r].toObject();
        for (int c = 0; c < titles.size(); ++c) {
            const QJsonValue value = run[titles[c]];
            // The empty-cell check comes first; an empty PEC cell would otherwise fail the
            // isDouble check of the next branch.
            if (rows[r][c].isEmpty() && titles[c].startsWith("PEC_")) {
                EXPECT_TRUE(value.isNull()) << titles[c].toStdString(); // no result of that substance
            } else if (titles[c] == "RUN_ID" || titles[c].startsWith("PEC_")) {
                ASSERT_TRUE(value.isDouble()) << titles[c].toStdString();
                EXPECT_DOUBLE_EQ(value.toDouble(), rows[r][c].toDouble()) << titles[c].toStdString();
            } else {
                // Every other column, text or not, is a JSON string equal to the cell.
                EXPECT_EQ(value.toString(), rows[r][c]) << titles[c].toStdString();
            }
        }
    }
}

TEST_F(ReportWindowTest, ViewMenuShowsRunFilesInTheViewer)
{
    Calculate();
    QAction* log = Child<QAction>(m_window.get(), "LogFile1");
    // The log entry of the View menu is enabled once run 1 has been calculated.
    ASSERT_TRUE(log->isEnabled());
    QString caption;
    QString text;
    TModalDriver driver([&](QWidget* modal) {
        // Caption and text are read before the viewer is closed, because they cannot be read
        // afterwards.
        caption = modal->windowTitle();
        auto* memo = Child<QPlainTextEdit>(modal, "memFile");
        text = memo->toPlainText();
        EXPECT_TRUE(memo->isReadOnly());
        Click(Child<QPushButton>(modal, "btnClose"));
        return true;
    });
    log->trigger();
    // The log is written in lower case and asked for in upper case.
    const QString path = m_connection->RunDirectory() + "/1.log";
    EXPECT_EQ(caption, "File view of: " + path);
    // The viewer shows LF line ends where the file has CRLF.
    EXPECT_EQ(text, ReadTextFileWhole(path).replace("\r\n", "\n"));
    EXPECT_FALSE(text.isEmpty());
}

TEST_F(ReportWindowTest, ViewerOfAMissingFileWarnsAndOpensEmpty)
{
    // The viewer is never shown: LoadFile alone gives the warning and the empty state.
    TfrmFileView viewer(m_ui);
    const QString missing = m_connection->RunDirectory() + "/1.LOG";
    EXPECT_FALSE(viewer.LoadFile(missing));
    // The warning quotes the path exactly as asked for; nothing was calculated in this test, so
    // the file does not exist.
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Warning: File: \"" + missing + "\" not found"});
    // The title stays the viewer's default one, not "File view of:" with a path.
    EXPECT_EQ(viewer.windowTitle(), "Kalda-VELDA 1.1.1 - File Viewer");
    EXPECT_TRUE(viewer.Text()->toPlainText().isEmpty());
}

// A file of several slices: the first page is there at once, the rest arrives while
// the window keeps handling events, and nothing is lost or doubled at the seams.
TEST_F(ReportWindowTest, LargeFileArrivesWholeInSlices)
{
    QByteArray content;
    // Lines are added until the content passes three slices plus 100 bytes, so it spans at least
    // four slices; the two-byte é and the CRLF pairs give seams that can fall inside a character
    // or a line end.
    for (int i = 0; content.size() < 3 * TfrmFileView::kSliceBytes + 100; ++i)
        content += "line " + QByteArray::number(i) + " \xc3\xa9 " + QByteArray(80, 'x') + "\r\n";
    // The last line has no line end and ends in 0xff, a byte that is not valid UTF-8.
    content += "last line without end \xff";
    const QString path = m_scratch.Path("big.out");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    TfrmFileView viewer(m_ui);
    viewer.show();
    ASSERT_TRUE(viewer.LoadFile(path));
    // LoadFile returns with the first slice shown and the rest still to come.
    EXPECT_TRUE(viewer.Loading());
    EXPECT_TRUE(viewer.Text()->toPlainText().startsWith("line 0 \u00e9 xxx"));
    // Up to 1000 passes of the event loop, each of which may append more of the file.
    for (int i = 0; i < 1000 && viewer.Loading(); ++i)
        QApplication::processEvents();
    ASSERT_FALSE(viewer.Loading());
    // QString::fromUtf8 turns the invalid byte into U+FFFD, as the viewer's text must.
    QString expected = QString::fromUtf8(content).replace("\r\n", "\n");
    EXPECT_EQ(viewer.Text()->toPlainText(), expected);
    EXPECT_TRUE(expected.endsWith(QChar(0xFFFD))); // a damaged byte shows, it does not stop the view
    // Appending the later slices does not move the view away from the top.
    EXPECT_EQ(viewer.Text()->verticalScrollBar()->value(), 0); // still at the top
}

// A long file is read with the keys as in any viewer: both ends with Ctrl+End and
// Ctrl+Home, a page at a time with Page Down and Page Up.
TEST_F(ReportWindowTest, ViewerKeysMoveThroughALongFile)
{
    QByteArray content;
    // 3000 short lines, far more than fit in the window, so the scroll bar has a range.
    for (int i = 0; i < 3000; ++i)
        content += "line " + QByteArray::number(i) + "\n";
    const QString path = m_scratch.Path("long.sum");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    TfrmFileView viewer(m_ui);
    viewer.show();
    // Until the window is exposed the viewport has no size, so page steps and the scroll bar range
    // would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    ASSERT_TRUE(viewer.LoadFile(path));
    QPlainTextEdit* text = viewer.Text();
    QScrollBar* bar = text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool(int)> where;
        const char* expected;
    } steps[] = {
        {Qt::Key_End, Qt::ControlModifier, [&](int v) { return v >= bar->maximum() - 1; }, "at the end"},
        {Qt::Key_Home, Qt::ControlModifier, [](int v) { return v == 0; }, "at the top"},
        {Qt::Key_PageDown, Qt::NoModifier, [&](int v) { return v > 0 && v < bar->maximum(); }, "one page down"},
        {Qt::Key_PageDown, Qt::NoModifier, [&](int v) { return v > bar->pageStep(); }, "two pages down"},
        {Qt::Key_PageUp, Qt::NoModifier, [&](int v) { return v > 0 && v <= bar->pageStep(); }, "one page up"},
        {Qt::Key_PageUp, Qt::NoModifier, [](int v) { return v == 0; }, "back at the top"},
    };
    // The steps run in order, each starting where the previous one left the scroll bar.
    for (const auto& step : steps) {
        QTest::keyClick(text, step.key, step.modifiers);
        EXPECT_TRUE(step.where(bar->value())) << step.expected << ": " << bar->value() << " of " << bar->maximum();
    }
}

} // namespace
