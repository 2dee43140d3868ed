// The report writer and the summary-file reader against pages written by hand.
#include "Errors.h"
#include "FileHelpers.h"
#include "ReportFixtures.h"
#include "TMirandoReport.h"
#include "report/ProjectSummary.h"
#include "report/RunReport.h"
#include "report/SummaryBlocks.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

class ReportWriterTest : public ::testing::Test {
protected:
    // TMPDIR points into the scratch directory for the test's length and is unset afterwards, so
    // no later test inherits it.
    void SetUp() override { qputenv("TMPDIR", m_scratch.Path().toUtf8()); }
    void TearDown() override { qunsetenv("TMPDIR"); }
    TScratch m_scratch;
    TTestUserInterface m_ui;
};

TEST_F(ReportWriterTest, PageWithTextLinesAndTablesMatchesTheHandWrittenPage)
{
    // The header text holds <, &, quotes and é, so the byte comparison covers how the page header
    // escapes them.
    TMirandoReport report("Sample", "Run <1> & \"test\" \u00e9");
    report.Title("Leaching & <sorption>");
    report.TextLine("a  b");
    report.TextLine(QString::fromUtf8("M\u00e9t\u00e9o <x> \U0001D11E"));
    // An empty line gives a bare <BR>.
    report.TextLine("");
    // The second column is hidden (width 0): it is left out of the cells and the width.
    report.GridTable({{50, 0, 70, 30},
                      {{"RUN_ID", "HIDDEN", "SUBSTANCE", ""}, {"1", "h", "A&B", ""}, {"2", "h", "\u00dcn\u00ef", "0.5"}}},
                     true, 0, true);
    report.GridTable({{40}, {{"x"}, {"y"}}}, false, 1, false);
    // Without a directory, Finish writes <name>.htm in the private temporary directory and returns
    // its path.
    const QString path = report.Finish();
    EXPECT_EQ(QFileInfo(path).fileName(), "Sample.htm");
    EXPECT_EQ(QFileInfo(path).absolutePath(), PrivateTempDir());
    EXPECT_EQ(FileBytes(path), FileBytes(ReportExpected("writer.htm")));

    TRecordingShellOpener opener;
    // Show hands the page's path to the opener and tells the user nothing while the opener
    // succeeds.
    report.Show(opener, m_ui);
    EXPECT_EQ(opener.files, QStringList{path});
    EXPECT_TRUE(m_ui.Transcript().isEmpty());
    // An opener that reports failure makes Show show an error naming the page.
    opener.answer = false;
    report.Show(opener, m_ui);
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Error: Could not start " + path});
}

TEST_F(ReportWriterTest, RunReportsOfSummaryFiles)
{
    struct Case {
        const char* summary;
        const char* expected; // the page, or nothing when the report stops
        const char* error;    // what the user is told
    };
    // A null expected page means MakeRunReport throws; "failed.sum" builds a page and also tells
    // the user its error.
    const Case cases[] = {
        {"complete.sum", "complete.htm", nullptr},
        {"unterminated.sum", "unterminated.htm", nullptr}, // LF line ends, block open at the end
        {"failed.sum", "failed.htm", "The report: Leaching was not found."},
        {"not_orba.sum", nullptr, "Internal error: run is not a ORBA run."},
        {"no_header.sum", nullptr, "The report header was not found."},
        {"missing.sum", nullptr, "Internal error: run is not a ORBA run."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        // A fixture that does not exist is passed as an empty path, and gives the same message as
        // a summary of another kind of run.
        const QString summary = QFileInfo::exists(ReportFixture(c.summary)) ? ReportFixture(c.summary) : QString();
        m_ui.ClearTranscript();
        if (!c.expected) {
            // MessageOf runs the call, catches the EKaldaError and returns its message; when the
            // report stops, the user is told nothing.
            EXPECT_EQ(MessageOf<EKaldaError>([&] { MakeRunReport(summary, m_ui); }), c.error);
            EXPECT_TRUE(m_ui.Transcript().isEmpty());
            continue;
        }
        TMirandoReport report = MakeRunReport(summary, m_ui);
        EXPECT_EQ(FileBytes(report.Finish()), FileBytes(ReportExpected(c.expected)));
        EXPECT_EQ(m_ui.Transcript(), c.error ? QStringList{QString("Error: ") + c.error} : QStringList());
    }
}

TEST_F(ReportWriterTest, ShowRunReportFindsTheSummaryIgnoringCaseAndOpensThePage)
{
    // The summary is stored as 7.SUM in upper case, yet ShowRunReport, given only the directory
    // and run 7, finds it.
    QFile::copy(ReportFixture("complete.sum"), m_scratch.Path("7.SUM"));
    TRecordingShellOpener opener;
    ShowRunReport(m_scratch.Path(), 7, m_ui, opener);
    ASSERT_EQ(opener.files.size(), 1);
    EXPECT_EQ(opener.files[0], PrivateTempDir() + "/KALDAVELDAReport.htm");
    EXPECT_EQ(FileBytes(opener.files[0]), FileBytes(ReportExpected("complete.htm")));
    // Any busy state the call started was ended again.
    EXPECT_EQ(m_ui.BusyDepth(), 0);
}

// A link planted under the report's predictable name is replaced, not written through.
TEST_F(ReportWriterTest, APlantedLinkIsReplacedNotFollowed)
{
    const QString victim = m_scratch.Path("victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    const QString page = PrivateTempDir() + "/KALDAVELDAReport.htm";
    // A symbolic link is placed at the path the report will write, pointing at another file.
    ASSERT_TRUE(QFile::link(victim, page));
    TMirandoReport report("KALDAVELDAReport", "t");
    report.Finish();
    // The linked file keeps its four bytes, and the page is now a file of its own instead of the
    // link.
    EXPECT_EQ(FileBytes(victim), "keep");
    EXPECT_FALSE(QFileInfo(page).isSymLink());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(PrivateTempDir()).constData(), &info), 0);
    // The private temporary directory is open to its owner only: mode 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A name reaching outside the directory is refused with EInOutError when the page is finished.
    EXPECT_EQ(MessageOf<EInOutError>([] { TMirandoReport("../escape", "t").Finish(); }),
              "The report name \"../escape\" cannot be used as a file name.");
}

TEST(ReportTextTest, EscapingAndTextLines)
{
    struct Case {
        QString text;
        QString standard;
        QString paddy;
    };
    // Non-ASCII characters become decimal references, as é becomes &#233; and € becomes &#8364;.
    const Case cases[] = {
        {"a  b", "a&nbsp;&nbsp;b<BR>", "a&nbsp;&nbsp;b<BR>"},
        {"plain text", "plain&nbsp;text<BR>", "plain&nbsp;text<BR>"},
        {"x<y & z>w", "x&lt;y&nbsp;&amp;&nbsp;z&gt;w<BR>", "x&lt;y&nbsp;&amp;&nbsp;z&gt;w<BR>"},
        {"\u00e9\u20ac", "&#233;&#8364;<BR>", "&#233;&#8364;<BR>"},
        // Stored multi-line texts of the paddy tool keep only a break at the very end.
        {"a\r\nb\r", "a\r\nb\r<BR>", "ab<BR><BR>"},
        {QString("a\nb") + QChar(0), QString("a\nb") + QChar(0) + "<BR>", "ab<BR>"},
        {"", "<BR>", "<BR>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TMirandoReport standard("s", "t");
        TMirandoReport paddy("p", "t", TReportStyle::Paddy);
        standard.TextLine(c.text);
        // Lines().last() is the line the TextLine call just added.
        paddy.TextLine(c.text);
        EXPECT_EQ(standard.Lines().last(), c.standard);
        EXPECT_EQ(paddy.Lines().last(), c.paddy);
    }
}

TEST(ReportTextTest, PaddyStyleHasSmallTableFontsAndAPageBreakClass)
{
    // The style lines are those between the "<!--" and "-->" lines of the page's head.
    const QStringList lines = TMirandoReport("p", "t", TReportStyle::Paddy).Lines();
    const int first = int(lines.indexOf("<!--")) + 1;
    const QStringList styles = lines.mid(first, lines.indexOf("-->") - first);
    ASSERT_EQ(styles.size(), 8);
    EXPECT_EQ(styles[0], ".FontStandard   {font-family: Courier, Courier, sans-serif; font-size: 8pt}");
    EXPECT_EQ(styles[4], ".TableHeaderRow {font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-weight: bold; "
                         "background-color: #B2B7CA}");
    EXPECT_EQ(styles[7], ".PageBreak      {page-break-after:always}");
}

TEST(SummaryBlocksTest, ProjectSummaryKeyLines)
{
    const QStringList lines = {
        "* VELDA REPORT: Header",
        "* Substance NotThisOne",
        "* End of VELDA REPORT: Header",
        "  *   VELDA   REPORT:   Project_Summary", // runs of blanks separate words
        "* run_id 5",                             // keys compare in upper case
        "* Result_Text 80th  percentile <x> & y", // the value keeps its inner blanks
        "* Substance",                            // two words: no key line
        "* Unknown_Key ignored",
        "* Result_PEC_A 0.25",
        "* RESULT_max_A 0.5",
        "* Result_MEAN_A 0.125",
        "* Result_PEC_B 9",
        "* Result_PEC_C 10",
        "* End of VELDA REPORT: Project_Summary",
        "* Location AfterTheEnd",
    };
    // Only the Project_Summary block is read: the Header block's Substance before it and the
    // Location after its end line are ignored.
    const std::optional<TProjectSummaryEntry> entry = ParseProjectSummary(lines);
    ASSERT_TRUE(entry.has_value());
    const QMap<QString, QString> values{{"RUN_ID", "5"}, {"RESULT_TEXT", "80th  percentile <x> & y"}};
    // Keys are upper-cased, unknown keys are dropped and a line of two words gives no key, leaving
    // RUN_ID and RESULT_TEXT.
    EXPECT_EQ(entry->Values, values);
    const QList<QPair<QString, QString>> results{{"PEC_A", "0.25"}, {"MAX_A", "0.5"}, {"MEAN_A", "0.125"}};
    // A key with the prefix "Result_" is a result, named by the rest of the key upper-cased, so
    // "RESULT_max_A" becomes "MAX_A"; the first three are kept in file order.
    EXPECT_EQ(entry->Results, results);
    // PEC_B and PEC_C come after three results and are only counted.
    EXPECT_EQ(entry->IgnoredResults, 2);
    // Lines without a Project_Summary block give no entry.
    EXPECT_FALSE(ParseProjectSummary(lines.mid(0, 3)).has_value());
    // The end line of another block does not close it.
    EXPECT_EQ(ReportBlockLines({"* VELDA REPORT: Leaching", "* End of VELDA REPORT: Header", "x"}, 0, "Leaching").size(), 3);
}

TEST(ProjectSummaryGridTest, SortingAndClipboard)
{
    using K = QList<TSortKey>;
    // A plain click on a new column makes it the only key, ascending; a plain click on the only
    // key flips it.
    EXPECT_EQ(SortKeysAfterClick({}, 2, false), (K{{2, true}}));
    EXPECT_EQ(SortKeysAfterClick({{2, true}}, 2, false), (K{{2, false}}));
    // A plain click on a key, when there are several, leaves that key alone and ascending.
    EXPECT_EQ(SortKeysAfterClick({{2, true}, {3, true}}, 2, false), (K{{2, true}}));
    // A Shift-click appends a new column as an ascending key; on a column already among the keys
    // it flips only that key.
    EXPECT_EQ(SortKeysAfterClick({{2, true}}, 3, true), (K{{2, true}, {3, true}}));
    EXPECT_EQ(SortKeysAfterClick({{2, true}, {3, true}}, 3, true), (K{{2, true}, {3, false}}));

    QList<QStringList> rows = {{"a", "10"}, {"b", "9"}, {"a", "1E-5"}, {"B", "x"}, {"a", "2"}};
    SortRows(rows, {{1, true}});
    // numbers as numbers; a text after them
    EXPECT_EQ(rows, (QList<QStringList>{{"a", "1E-5"}, {"a", "2"}, {"b", "9"}, {"a", "10"}, {"B", "x"}}));
    SortRows(rows, {{0, false}, {1, true}});
    // "b" and "B" tie on the first key, so case does not count there, and the second key puts 9
    // before "x".
    EXPECT_EQ(rows, (QList<QStringList>{{"b", "9"}, {"B", "x"}, {"a", "1E-5"}, {"a", "2"}, {"a", "10"}}));

    // Cells are joined with tabs, each line ends in CRLF, the last one too, and an empty cell
    // leaves nothing between the tab and the line end.
    EXPECT_EQ(GridClipboardText({"RUN_ID", "PEC"}, {{"1", "0.5"}, {"2", ""}}), "RUN_ID\tPEC\r\n1\t0.5\r\n2\t\r\n");
}

} // namespace
