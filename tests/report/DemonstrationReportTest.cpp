// The run report and the project summary of the demonstration project, calculated by
// the stand-in engine, and the project summary's choice of runs and columns.
#include "Errors.h"
#include "FileHelpers.h"
#include "ReportFixtures.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"
#include "operations/TRunCalculator.h"
#include "report/ProjectSummary.h"
#include "report/RunReport.h"

#include <QDir>

namespace {

class TSilentHost : public ICalculationHost {
public:
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        options = {2, true};
        return true;
    }
};

class DemonstrationReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TMPDIR points into the scratch directory for the length of each test, so temporary files
        // go there; TearDown unsets it so no later test inherits it.
        qputenv("TMPDIR", m_scratch.Path().toUtf8());
        // The database is a copy of the checked-in template, so calculations and the UPDATEs of
        // the second test change only the copy in the scratch directory.
        m_db = OpenScenarioDatabase(m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Report.fdb"));
        m_runDir = m_scratch.Path("runs");
        QDir().mkpath(m_runDir);
    }
    void TearDown() override
    {
        qunsetenv("TMPDIR");
        // Unset here as well, because the first test sets it and a failed assertion would
        // otherwise leave it set for later tests.
        qunsetenv("VELDA_STANDIN_PROJECT_SUMMARY");
        // The fixture's handle is released before the connection is closed, so this fixture holds
        // no handle to a closed connection.
        m_db = QSqlDatabase();
        CloseScenarioDatabase();
    }
    // The page must equal the expected file; a differing page is kept for comparison.
    void ExpectPage(TMirandoReport& report, const QString& expected)
    {
        // Finish writes the page below the scratch directory and returns its path, which the
        // failure message prints so the written page can be found.
        const QString path = report.Finish(m_scratch.Path());
        EXPECT_EQ(FileBytes(path), FileBytes(ReportExpected(expected))) << "written: " << path;
        // When KV_KEEP_REPORTS names a directory, the written page is copied there under the
        // expected file's name, whether or not the comparison passed.
        if (!qEnvironmentVariableIsEmpty("KV_KEEP_REPORTS"))
            QFile::copy(path, QDir(qEnvironmentVariable("KV_KEEP_REPORTS")).filePath(expected));
    }
    void WriteSummary(int runId, const QStringList& lines)
    {
        // A summary file is named <runId>.sum in the run directory; lines are joined with CRLF,
        // and the last line also gets one.
        WriteTextFile(m_runDir + "/" + QString::number(runId) + ".sum", lines.join("\r\n") + "\r\n");
    }
    static QStringList SummaryBlock(const QStringList& keyLines)
    {
        // Wraps the key lines in the start and end lines of a Project_Summary block, the block the
        // project summary reads.
        return QStringList{"* VELDA REPORT: Project_Summary"} + keyLines +
               QStringList{"* End of VELDA REPORT: Project_Summary"};
    }

    TScratch m_scratch;
    QSqlDatabase m_db;
    QString m_runDir;
    TTestUserInterface m_ui;
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
};

TEST_F(DemonstrationReportTest, ReportAndProjectSummaryOfTheCalculatedDemonstrationProject)
{
    // The demonstration runs are not standard-scenario runs: the engine is told to
    // write their project summaries all the same.
    qputenv("VELDA_STANDIN_PROJECT_SUMMARY", "always");
    {
        // The data module lives only inside these braces, so it and its open tables are gone
        // before the report and summary are built.
        TdmVelda dm(m_ui, m_clock);
        dm.SetRunDirectory(m_runDir);
        dm.Table("Projects").Open();
        dm.Table("Runs").Open();
        TSilentHost host;
        ASSERT_TRUE(TRunCalculator(dm, m_ui, m_clock, host, m_runDir, BinDir()).CalculateSelectedRuns());
    }
    // Texts() holds whatever the user interface was asked to show; it stays empty only if the
    // calculation showed no message at all.
    ASSERT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|');

    TMirandoReport run = MakeRunReport(m_runDir + "/1.sum", m_ui);
    ExpectPage(run, "demo_run1.htm");

    const TProjectSummary summary(m_db, 1, m_runDir, m_ui);
    ASSERT_EQ(summary.RowCount(), 4);
    // One column of width 100 per title, then the titles as the first row and one row per run, in
    // the summary's own order.
    TReportTable table;
    for (int c = 0; c < summary.Titles().size(); ++c)
        table.ColumnWidths << 100;
    table.Rows << summary.Titles();
    for (int r = 0; r < summary.RowCount(); ++r)
        table.Rows << summary.Row(r);
    TMirandoReport page = MakeProjectSummaryReport("Demonstration project", m_clock.Today(), table);
    ExpectPage(page, "demo_summary.htm");
    EXPECT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|');
}

TEST_F(DemonstrationReportTest, ProjectSummaryTakesRunsWithSummaryOutputAndTheirResults)
{
    // Runs 1 to 4 make up project 1; 5 belongs to project 2.
    ExecSQL(m_db, "UPDATE RUNS SET RESULTSSUMMARY='Available' WHERE RUNID IN (1, 2, 3, 5)");
    // Run 4 has a summary block, but its RESULTSSUMMARY of 'Error' keeps it out of the rows.
    ExecSQL(m_db, "UPDATE RUNS SET RESULTSSUMMARY='Error' WHERE RUNID=4");
    WriteSummary(1, SummaryBlock({"* Run_ID 1", "* Substance S&1", "* Result_A 1.5", "* Location L1"}));
    // Five result keys: the first three (B, C, A) are kept and D and E are dropped, giving one
    // "More than 3 results" message each.
    WriteSummary(2, SummaryBlock({"* Run_ID 2", "* Result_B 2.5", "* Result_C 3", "* Result_A 0.5", "* Result_D 9",
                                  "* Result_E 10", "* Report_Type T"}));
    WriteSummary(3, {"* VELDA REPORT: Header", "* End of VELDA REPORT: Header"}); // no project summary
    WriteSummary(4, SummaryBlock({"* Run_ID 4"}));                                   // failed: not listed
    WriteSummary(5, SummaryBlock({"* Run_ID 5"}));                                   // another project

    const TProjectSummary summary(m_db, 1, m_runDir, m_ui);
    // The two messages come from run 2's two dropped results; the last one comes from run 3, whose
    // file has no Project_Summary block.
    EXPECT_EQ(m_ui.Transcript(), (QStringList{"Error: More than 3 results, ignoring", "Error: More than 3 results, ignoring",
                                              "Error: Internal error, project summary not found"}));
    // A key "Result_X" becomes the column "X"; A, B and C sit between SUBSTANCE and LOCATION, and
    // the run's other keys fill the fixed columns.
    EXPECT_EQ(summary.Titles(),
              (QStringList{"RUN_ID", "RESULT_TEXT", "SUBSTANCE", "A", "B", "C", "LOCATION", "APPLICATION_SCHEME",
                           "CROP_CALENDAR", "SOIL_TYPE", "METEO_STATION", "IRRIGATION_SCHEME", "DEPOSITION_SCHEME",
                           "REPORT_TYPE"}));
    ASSERT_EQ(summary.RowCount(), 2);
    // Values appear as written in the file, so "S&1" keeps its ampersand; keys a run does not give
    // are empty cells.
    EXPECT_EQ(summary.Row(0), (QStringList{"1", "", "S&1", "1.5", "", "", "L1", "", "", "", "", "", "", ""}));
    EXPECT_EQ(summary.Row(1), (QStringList{"2", "", "", "0.5", "2.5", "3", "", "", "", "", "", "", "", "T"}));

    // Without any summary output there are no rows and no columns of results.
    const TProjectSummary none(m_db, 2, m_scratch.Path("nowhere"), m_ui);
    EXPECT_EQ(none.RowCount(), 0);
    // The fixed columns alone: 14 titles above minus the three result columns A, B and C leaves
    // 11.
    EXPECT_EQ(none.Titles().size(), 11);
}

} // namespace
