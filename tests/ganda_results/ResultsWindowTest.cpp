// The results window: the engines' input, summary and error files of one
// assessment, one page per engine, reached from the assessments window.
#include "ResultsFixture.h"

#include "TFileTextView.h"
#include "TfrmAssessments.h"
#include "TfrmResults.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class ResultsWindowTest : public GandaResultsTest {
protected:
    // The two pages' texts, each page shown by clicking its tab.
    static QStringList PageTexts(TfrmResults& results)
    {
        QStringList texts;
        // Every page is reached by clicking its tab and checking the index, so a page that cannot
        // be selected fails here.
        QTabBar* tabs = results.pgcResults->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            EXPECT_EQ(results.pgcResults->currentIndex(), i);
            // Each page is a TFileTextView, so its plain text is the file as shown.
            texts << static_cast<TFileTextView*>(results.pgcResults->currentWidget())->toPlainText();
        }
        return texts;
    }
    // Opens the results window with `open` and returns its captions and page texts.
    QStringList Shown(const std::function<void()>& open)
    {
        QStringList shown;
        WithModal<TfrmResults>(open, [&](TfrmResults& results) {
            // The order (title, the two tab captions, then the page texts) matches the list that
            // Expected builds.
            shown << results.windowTitle() << results.pgcResults->tabText(0) << results.pgcResults->tabText(1);
            // The Velda page must use a fixed-pitch font and be read-only.
            EXPECT_TRUE(QFontInfo(results.memVelda->font()).fixedPitch());
            EXPECT_TRUE(results.memVelda->isReadOnly());
            shown << PageTexts(results);
            // The Close button is pressed here, and WithModal still closes the window afterwards.
            QTest::mouseClick(results.btnClose, Qt::LeftButton);
        });
        return shown;
    }
    QStringList Expected(const QString& velda, const QString& zolvar) const
    {
        return {QStringLiteral("Results"), QStringLiteral("Velda"), QStringLiteral("Zolvar"), velda, zolvar};
    }
};

TEST_F(ResultsWindowTest, BeforeAnyRunEachPageNamesTheFolderItLookedIn)
{
    OpenWindow();
    const QString dir = AssessmentDir(0);
    // Each missing-file message names the engine's folder, such as "<assessment dir>/VELDA".
    EXPECT_EQ(Shown([&] { MenuItem(QStringLiteral("Error files"))->trigger(); }),
              Expected("No errorfiles found. (" + dir + "/VELDA)", "No errorfiles found. (" + dir + "/ZOLVAR)"));
    // The results button opens the summary files.
    EXPECT_EQ(Shown([&] { QTest::mouseClick(window->btnViewResults, Qt::LeftButton); }),
              Expected("No results found. (" + dir + "/VELDA)", "No results found. (" + dir + "/ZOLVAR)"));
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

TEST_F(ResultsWindowTest, AfterARunThePagesShowTheEnginesFiles)
{
    OpenWindow();
    Calculate();
    // An engine's files are named after the assessment id inside its folder, so assessment 0 gives
    // VELDA/0.sum, 0.err and 0.vld.
    const QString velda = AssessmentDir(0) + QStringLiteral("/VELDA/0");
    const QString zolvar = AssessmentDir(0) + QStringLiteral("/ZOLVAR/0");
    const QStringList summaries = Shown([&] { QTest::mouseClick(window->btnViewResults, Qt::LeftButton); });
    EXPECT_EQ(summaries, Expected(FileText(velda + ".sum"), FileText(zolvar + ".sum")));
    EXPECT_TRUE(summaries.value(4).contains(QStringLiteral("ZOLVAR REPORT: Summary")));
    // A clean run leaves no error files; a Velda one written as a failing engine does.
    {
        QFile err(velda + ".err");
        ASSERT_TRUE(err.open(QIODevice::WriteOnly));
        // The file is written with CRLF and a UTF-8 ü. It is shown with LF and the decoded ü, so
        // the window reads it as UTF-8.
        err.write("* header\r\nERROR: layer 3 < 0 \xC3\xBC\r\n");
    }
    EXPECT_EQ(Shown([&] { MenuItem(QStringLiteral("Error files"))->trigger(); }),
              Expected(QString::fromUtf8("* header\nERROR: layer 3 < 0 \xC3\xBC\n"),
                       "No errorfiles found. (" + AssessmentDir(0) + "/ZOLVAR)"));

    // The input files are written afresh, then shown.
    QFile::remove(velda + ".vld");
    const QStringList inputs = Shown([&] { MenuItem(QStringLiteral("Input files"))->trigger(); });
    EXPECT_EQ(inputs, Expected(FileText(velda + ".vld"), FileText(zolvar + ".zvr")));
    EXPECT_TRUE(inputs.value(3).contains(QStringLiteral("TimStart"))) << inputs.value(3);
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

TEST_F(ResultsWindowTest, MissingInputsUnknownModesAndNoAssessment)
{
    const QString dir = scratch.Path(QStringLiteral("empty"));
    // Only an empty VELDA folder exists, so an empty folder and an absent one (ZOLVAR) must give
    // the same message.
    QDir().mkpath(dir + QStringLiteral("/VELDA"));
    const struct {
        int mode;
        const char* message;
    } cases[] = {{rmInput, "No inputfiles found. (%1/%2)"},
                 {rmSummary, "No results found. (%1/%2)"},
                 {rmError, "No errorfiles found. (%1/%2)"}};
    for (const auto& c : cases) {
        // The window is built directly here, with no database, for assessment 7 and each known
        // mode.
        TfrmResults results(ui, dir, 7, c.mode);
        results.show();
        EXPECT_EQ(results.memVelda->toPlainText(), QString::fromLatin1(c.message).arg(dir, "VELDA"));
        EXPECT_EQ(results.memZolvar->toPlainText(), QString::fromLatin1(c.message).arg(dir, "ZOLVAR"));
    }
    // Mode 3 is not one of the three known modes, so building the window throws with "Unknown
    // filetype.".
    EXPECT_EQ(MessageOf<EKaldaError>([&] { TfrmResults results(ui, dir, 7, 3); }), QStringLiteral("Unknown filetype."));

    // Without an assessment nothing opens (a window would wait here for ever).
    bool opened = false;
    // If a modal window opened, its own event loop would run this timer and close it. Without a
    // window the timer runs only at processEvents, where it finds nothing.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    TfrmResults::ShowResults(ui, QString(), 0, rmSummary);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

} // namespace
