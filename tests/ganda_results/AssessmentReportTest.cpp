// The assessment report: written from the stored texts, escaped, saved into the
// private temporary folder and handed to the desktop.
#include "ResultsFixture.h"

#include "AssessmentReport.h"
#include "FileHelpers.h"
#include "TfrmAssessments.h"
#include "TfrmGandaAbout.h"
#include "VersionInfo.h"

#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// Adds helpers that find the report file, press the report button and read a saved page back as
// text.
class AssessmentReportTest : public GandaResultsTest {
protected:
    QString ReportPath(const QString& caption) const
    {
        // The caption becomes the file name unchanged, so a caption such as "Rizière_<&>_Co" gives
        // "Rizière_<&>_Co.htm" in the private temporary folder.
        return PrivateTempDir() + QLatin1Char('/') + caption + QStringLiteral(".htm");
    }
    void ClickReport() { QTest::mouseClick(window->btnAssessmentReport, Qt::LeftButton); }
    // The page as a browser reads it, hard spaces as blanks.
    static QString Readable(const QString& path)
    {
        QTextDocument page;
        // The bytes are read as Latin-1 because the page holds only ASCII with entities.
        // QTextDocument turns "&lt;", "&#232;" and the like back into characters.
        page.setHtml(QString::fromLatin1(FileBytes(path)));
        // Each "&nbsp;" becomes U+00A0, which is changed to a blank so the expectations can use
        // ordinary spaces.
        return page.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
    }
};

// The whole page is compared byte for byte with a stored page. This is stable only because the
// clock is fixed before the click and both version placeholders are filled in afterwards.
TEST_F(AssessmentReportTest, DemonstrationReportMatchesTheExpectedPage)
{
    OpenWindow();
    // After a calculation the assessment has valid results, so the transcript stays empty and
    // carries no warning.
    Calculate();
    SetNow(QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9)));
    ClickReport();
    const QString path = ReportPath(Column(0, "CAPTION"));
    // Exactly one file, the saved page, must be handed to the desktop.
    EXPECT_EQ(opener.files, QStringList{path}) << opener.files.join('\n');
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
    QByteArray expected = FileBytes(SourceDir() + QStringLiteral("/tests/ganda_results/expected/demonstration.htm"));
    expected.replace("@GANDA_VERSION@", GandaVersionText(QStringLiteral(KV_VERSION_TEXT), false).toLatin1())
        .replace("@KV_VERSION@", KV_VERSION_TEXT);
    EXPECT_EQ(FileBytes(path), expected);
}

// VALIDRESULTS 'False' brings the warning. A non-empty error message takes the place of the stored
// report text, which is why "old summary" must not appear.
TEST_F(AssessmentReportTest, AFailedRunShowsItsErrorEscapedAfterTheWarning)
{
    // Stored captions escape the typing filter, so the page must cope with '<' too.
    StoreBeforeOpening(0, QString::fromUtf8(
        "CAPTION='Rizière_<&>_Co', DESCRIPTION='dose < 1 & Ünder ≥ 0', VALIDRESULTS='False', "
        "ERRORMESSAGE='Error in model: VELDA,\"x < 1 & ü\"@* second  line', "
        "ASSESSMENTREPORT='@Summary output of model: VELDA@old summary'"));
    OpenWindow();
    ClickReport();
    EXPECT_EQ(ui.Transcript(), QStringList{"Warning: This assessment has no or invalid results!"})
        << ui.Transcript().join('\n');
    const QString path = ReportPath(QString::fromUtf8("Rizière_<&>_Co"));
    ASSERT_EQ(opener.files, QStringList{path});

    const QByteArray bytes = FileBytes(path);
    // Characters outside ASCII are written as numeric entities; for example, è becomes "&#232;"
    // and ≥ becomes "&#8805;".
    for (const char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 128u) << "the page is not plain ASCII";
    // In the raw bytes each blank is "&nbsp;", markup characters are escaped, and each line ends
    // in "<BR>" plus CRLF.
    EXPECT_TRUE(bytes.contains("Assessment:&nbsp;Rizi&#232;re_&lt;&amp;&gt;_Co,&nbsp;dose&nbsp;&lt;&nbsp;1&nbsp;&amp;&nbsp;"
                               "&#220;nder&nbsp;&#8805;&nbsp;0<BR>\r\n"));
    EXPECT_TRUE(bytes.contains("<TITLE>GANDA_2_KD - report</TITLE>"));
    const QString page = Readable(path);
    EXPECT_TRUE(page.contains(QString::fromUtf8("Assessment: Rizière_<&>_Co, dose < 1 & Ünder ≥ 0\n"))) << page;
    // The '@' inside the error message starts a new line, and the double blank before "line"
    // survives as two spaces.
    EXPECT_TRUE(page.contains(QString::fromUtf8("Error in model: VELDA,\"x < 1 & ü\"\n* second  line"))) << page;
    EXPECT_TRUE(page.contains(
        QStringLiteral("Scenario  : Paddy_North, Demonstration paddy, northern plain, single rice crop\n")))
        << page;
    EXPECT_FALSE(page.contains(QStringLiteral("old summary")));
}

// A link planted at the report's own path must be replaced, not written through. The desktop's
// refusal (answer false) shows as "Could not start" after the warning given for an uncalculated
// assessment.
TEST_F(AssessmentReportTest, APlantedLinkIsReplacedAndARefusalReported)
{
    OpenWindow();
    const QString victim = scratch.Path(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString path = ReportPath(Column(0, "CAPTION"));
    ASSERT_TRUE(QFile::link(victim, path));
    opener.answer = false;
    ClickReport();
    // The link's target keeps its content, so the page went to a fresh file at the path.
    EXPECT_EQ(FileBytes(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(FileBytes(path).startsWith("<HTML>\r\n"));
    EXPECT_EQ(ui.Transcript(), QStringList({"Warning: This assessment has no or invalid results!",
                                            "Error: Could not start " + path}))
        << ui.Transcript().join('\n');
}

// This tests the line builder without a window: seven fixed head lines, then a tail taken from the
// error message or the stored report.
TEST(AssessmentReportLines, StoredTextSplitAtEveryMarker)
{
    TAssessmentReportFacts facts;
    facts.gandaVersion = QStringLiteral("1.2");
    facts.kimoVersion = QStringLiteral("KIMO 1.0.3.2");
    facts.generatedOn = QStringLiteral("2026/03/01 14:05:09");
    facts.caption = QStringLiteral("A");
    facts.description = QStringLiteral("d");
    // The scenario line reads "Scenario  : , " because the facts leave the scenario fields empty.
    const QStringList head{"Ganda version   : 1.2",       "KIMO version       : KIMO 1.0.3.2",
                           "Report generated on: 2026/03/01 14:05:09", "", "Assessment: A, d", "Scenario  : , ", ""};
    const struct {
        const char* error;
        const char* report;
        QStringList tail;
    } cases[] = {
        {"", "", {}},
        {"", "@x@@y\r\n@", {"", "x", "", "y\r\n", ""}},
        {"no marker", "@ignored", {"no marker"}},
    };
    // One facts object is reused, but each case sets both the error and the report, so nothing
    // carries over.
    for (const auto& c : cases) {
        facts.errorMessage = QString::fromLatin1(c.error);
        facts.report = QString::fromLatin1(c.report);
        // Tracing "@x@@y\r\n@": splitting at every '@' gives "", "x", "", "y\r\n" and "", with the
        // CRLF kept inside a line. An empty report gives no tail. A non-empty error is the whole
        // tail, and the report is ignored.
        EXPECT_EQ(AssessmentReportLines(facts), head + c.tail) << c.report;
    }
}

} // namespace
