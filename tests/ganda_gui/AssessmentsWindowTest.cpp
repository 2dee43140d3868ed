// The assessments window on the demonstration, driven with keys and the mouse.
#include "GandaWindowFixture.h"

#include "DacGrid.h"
#include "GandaCaptions.h"
#include "GandaDemonstration.h"
#include "TKIMOInterface.h"
#include "GandaWindowParts.h"
#include "RegistryStore.h"
#include "TfrmAssessments.h"
#include "TfrmGandaAbout.h"
#include "TfrmProjects.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// ui.Texts() is compared with this message without its "Error: " kind prefix, which is seven
// characters long, hence mid(7).
const QString kInvalidKey = QStringLiteral("Error: invalid character (<space> , . / \\ ( ) : ? \" < > | *)");
// The confirmation asked when a save changes the inputs of an assessment with valid results.
// Answering Yes saves it and marks the results invalid.
const QString kInputsChanged = QStringLiteral(
    "Assessment settings are changed. After saving the results are no longer valid. Do you wish to continue?");

class AssessmentsWindowTest : public GandaWindowTest {
protected:
    // Only valid after OpenWindow has set window.
    DacGrid& Grid() const { return *window->grdAssessments; }

    // Starts at column 1, so column 0 is left out, as ColumnTitles().mid(1) does for the titles.
    // Grid rows are 1-based here, and RowCount includes the title row.
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int c = 1; c < Grid().ColCount(); ++c)
            cells << Grid().Cells(c, row);
        return cells;
    }
    // Grid row r is model row r - 1. Column 3 is the Caption column, so clicks land on the caption
    // cell.
    QPoint CellCenter(int row) const
    {
        return Grid().visualRect(Grid().model()->index(row - 1, 3)).center();
    }
    void ClickRow(int row) { QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCenter(row)); }
    // The grid takes a press on another row as a move to it, so the row is
    // clicked into first, then double-clicked as a user does.
    void DoubleClickRow(int row)
    {
        ClickRow(row);
        ClickRow(row);
        QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, CellCenter(row));
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // keyClicks sends one key at a time, so the caption check judges each character as it is
    // typed.
    void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // Empty when nothing has been shown, so an empty transcript does not fail on last().
    QString Last() const { return ui.Transcript().isEmpty() ? QString() : ui.Transcript().last(); }
};

TEST_F(AssessmentsWindowTest, OpensOnTheRememberedProjectWithItsAssessmentsAndCaptions)
{
    OpenWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GANDA_2_KD - Assessments [project: Demonstration]"));
    EXPECT_EQ(Grid().ColumnTitles().mid(1),
              QStringList({"Selected", "ID", "Caption", "Description", "Scenario", "Substance", "ApplicationScheme",
                           "Creation Date", "Modification Date"}));
    // Three rows mean the title row plus the two demonstration assessments, ids 0 and 1.
    ASSERT_EQ(Grid().RowCount(), 3);
    const QStringList first = Row(1);
    EXPECT_EQ(first.mid(0, 3), QStringList({"Yes", "0", "Paddy_North"}));
    EXPECT_TRUE(first[3].startsWith(QStringLiteral("Paddy demonstration on "))) << first[3];
    EXPECT_EQ(first.mid(4, 3), QStringList({"Paddy_North", "PDY", "Two_sprays"}));
    // The store's stamps, to the second.
    EXPECT_EQ(first[7], Column(0, "CAST(CREATIONDATE AS TEXT)"));
    EXPECT_EQ(Row(2).mid(4, 3), QStringList({"Paddy_Delta", "PDY", "Two_sprays"}));
    EXPECT_EQ(window->cbxSubstance->currentText(), QStringLiteral("PDY"));
    EXPECT_EQ(window->mnuAbout->text(), QStringLiteral("About GANDA_2_KD"));
    EXPECT_EQ(Grid().columnWidth(1), 70);
    EXPECT_EQ(Grid().columnWidth(4), 200);
    // Nothing to tell on a fresh demonstration.
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

TEST_F(AssessmentsWindowTest, RefusesCaptionCharactersTypedOrPasted)
{
    OpenWindow();
    ClickRow(2);
    QLineEdit* caption = window->edtCaption;
    caption->selectAll();
    // The space is refused and reported once, so the caption becomes "Newname".
    Type(caption, QStringLiteral("New name"));
    EXPECT_EQ(caption->text(), QStringLiteral("Newname"));
    EXPECT_EQ(ui.Texts(), QStringList({kInvalidKey.mid(7)}));
    // Each of these seven keys is refused and adds one message: 1 + 7 = 8 in the transcript.
    for (const char* key : {".", "/", "*", "+", "=", ";", "\\"}) {
        Type(caption, QString::fromLatin1(key));
        EXPECT_EQ(caption->text(), QStringLiteral("Newname")) << key;
    }
    EXPECT_EQ(ui.Transcript().size(), 8);
    // The grid shows the edited caption before anything is saved.
    EXPECT_EQ(Grid().Cells(3, 2), QStringLiteral("Newname"));

    // Pasted text has no key of its own: the whole caption is checked.
    ui.ClearTranscript();
    QApplication::clipboard()->setText(QStringLiteral("../x"));
    caption->setFocus();
    // The pasted text joins the caption as "Newname../x", the whole of it is refused, and the edit
    // is emptied.
    QTest::keyClick(caption, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ui.Transcript(),
              QStringList({"Error: " + InvalidCaptionText(QStringLiteral("Newname../x"))}));
    EXPECT_EQ(caption->text(), QString());

    // An emptied caption cannot be saved; the stored one stays.
    ui.ClearTranscript();
    // Saving an empty caption is refused, and the stored "Paddy_Delta" of assessment 1 stays.
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_EQ(ui.Transcript(), QStringList({"Error: Caption should not be empty"}));
    EXPECT_EQ(Column(1, "CAPTION"), QStringLiteral("Paddy_Delta"));
    Type(caption, QStringLiteral("Delta_2"));
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_EQ(Column(1, "CAPTION"), QStringLiteral("Delta_2"));
}

TEST_F(AssessmentsWindowTest, CalculatesTheSelectedAssessmentsAndGuardsTheirResults)
{
    OpenWindow();
    EXPECT_TRUE(window->btnCalculate->isEnabled());
    // Both demonstration assessments are selected ("Yes"), so both are calculated.
    Click(window->btnCalculate);
    EXPECT_EQ(ui.Transcript(), QStringList({"Information: Finished"}));
    for (qint32 id : {0, 1}) {
        EXPECT_EQ(Column(id, "VALIDRESULTS"), QStringLiteral("True")) << Column(id, "ERRORMESSAGE");
        EXPECT_TRUE(Column(id, "ASSESSMENTREPORT").contains(QStringLiteral("ZOLVAR REPORT: Summary")));
    }
    EXPECT_TRUE(window->cbValidResults->isChecked());
    EXPECT_TRUE(window->btnCalculate->isEnabled());

    // A new description is no new input: the results stay valid without a word.
    ui.ClearTranscript();
    ClickRow(1);
    Type(window->edtDescription, QStringLiteral(" (edited)"));
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
    EXPECT_EQ(Column(0, "VALIDRESULTS"), QStringLiteral("True"));
    EXPECT_TRUE(Column(0, "DESCRIPTION").endsWith(QStringLiteral(" (edited)")));

    // Another scenario is: No keeps the editor as it is, unsaved.
    window->cbxScenario->setFocus();
    // Down moves the scenario combo to the next entry. The grid cell follows at once, while the
    // store keeps SCENARIOID 1 until a save.
    QTest::keyClick(window->cbxScenario, Qt::Key_Down);
    EXPECT_EQ(Grid().Cells(5, 1), QStringLiteral("Paddy_Delta"));
    // Queues the answer No for the next confirmation with this text. AllConsumed later checks that
    // every queued answer was used.
    ui.Expect(TMsgKind::Confirmation, kInputsChanged, TAnswer::No);
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_EQ(window->cbxScenario->currentText(), QStringLiteral("Paddy_Delta"));
    // After No the edit is still pending, so Save stays enabled for the Yes round.
    EXPECT_TRUE(window->navigator->Button(TNavigator::naSave)->isEnabled());
    EXPECT_EQ(Column(0, "SCENARIOID"), QStringLiteral("1"));
    EXPECT_EQ(Column(0, "VALIDRESULTS"), QStringLiteral("True"));
    // Yes saves it without the results.
    ui.Expect(TMsgKind::Confirmation, kInputsChanged, TAnswer::Yes);
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_EQ(Column(0, "SCENARIOID"), QStringLiteral("2"));
    EXPECT_EQ(Column(0, "VALIDRESULTS"), QStringLiteral("False"));
    EXPECT_FALSE(window->cbValidResults->isChecked());
    EXPECT_TRUE(ui.AllConsumed());
}

TEST_F(AssessmentsWindowTest, SortingOrSearchingTheGridAsksBeforeResultsGo)
{
    OpenWindow();
    Click(window->btnCalculate);
    QHeaderView* header = Grid().horizontalHeader();
    // Both ways must ask the inputs question exactly once. With No, they must leave the pending
    // scenario in the editor and the stored scenario and results as they were.
    const struct {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"header click",
         [&] {
             // Clicks five pixels into header section 3, halfway down the header.
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
         }},
        {"search",
         [&] {
             // The find window must not come up; should it, it goes again.
             QTimer::singleShot(0, [] {
                 if (QWidget* modal = QApplication::activeModalWidget())
                     modal->close();
             });
             QTest::keyClick(&Grid(), Qt::Key_F, Qt::ControlModifier);
         }},
    };
    // Makes a pending scenario change on assessment 0 after its results were made valid by the
    // calculation above.
    ClickRow(1);
    window->cbxScenario->setFocus();
    QTest::keyClick(window->cbxScenario, Qt::Key_Down);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ui.ClearTranscript();
        ui.Expect(TMsgKind::Confirmation, kInputsChanged, TAnswer::No);
        Grid().setFocus();
        way.act();
        EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
        // The confirmation must be the only message, so no find window or other message came up.
        EXPECT_EQ(ui.Transcript().size(), 1) << ui.Transcript().join('\n');
        EXPECT_EQ(window->cbxScenario->currentText(), QStringLiteral("Paddy_Delta"));
        EXPECT_EQ(Column(0, "SCENARIOID"), QStringLiteral("1"));
        EXPECT_EQ(Column(0, "VALIDRESULTS"), QStringLiteral("True"));
    }
}

TEST_F(AssessmentsWindowTest, TheSchemesWindowOpensOnlyAfterTheQuestionsOfTheSave)
{
    OpenWindow();
    Click(window->btnCalculate);
    ui.ClearTranscript();
    ClickRow(2);
    window->cbxScenario->setFocus();
    // Up moves assessment 1 from Paddy_Delta (scenario 2) to Paddy_North (scenario 1), unsaved.
    QTest::keyClick(window->cbxScenario, Qt::Key_Up);
    EXPECT_EQ(Grid().Cells(5, 2), QStringLiteral("Paddy_North"));
    int opened = 0;
    // Queues a zero-delay timer that closes whatever modal window is active when it fires and
    // counts it. It fires once the event loop runs, such as inside a modal window's own loop.
    const auto closeSchemes = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++opened;
                modal->close();
            }
        });
    };
    // No keeps the editor as it is and opens nothing.
    ui.Expect(TMsgKind::Confirmation, kInputsChanged, TAnswer::No);
    closeSchemes();
    Click(window->btnApplicationSchemes);
    // Lets a timer that found no modal window fire now, so it cannot close a window in the next
    // step.
    QTest::qWait(1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Column(1, "SCENARIOID"), QStringLiteral("2"));
    EXPECT_EQ(Column(1, "VALIDRESULTS"), QStringLiteral("True"));
    // Yes saves without the results, and the window comes back to the same assessment.
    ui.Expect(TMsgKind::Confirmation, kInputsChanged, TAnswer::Yes);
    // After Yes to the inputs question, opening the schemes window asks for a second confirmation
    // to save first. Both must be answered before the window opens.
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("You have to save the changes before you can continue.\rDo you want to continue and save "
                             "changes?"),
              TAnswer::Yes);
    closeSchemes();
    Click(window->btnApplicationSchemes);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Column(1, "SCENARIOID"), QStringLiteral("1"));
    EXPECT_EQ(Column(1, "VALIDRESULTS"), QStringLiteral("False"));
    // After the schemes window closes, the grid is back on row 2 with that assessment's caption.
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(window->edtCaption->text(), QStringLiteral("Paddy_Delta"));
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
}

TEST_F(AssessmentsWindowTest, DoubleClickSelectsForCalculationAndWithoutSelectionNothingRuns)
{
    OpenWindow();
    // A double-click toggles the selection. Assessment 0 starts selected, so this clears it in the
    // grid and in the store.
    DoubleClickRow(1);
    EXPECT_EQ(Grid().Cells(1, 1), QString());
    EXPECT_EQ(Column(0, "SELECTEDFOREXECUTION"), QStringLiteral("False"));
    DoubleClickRow(2);
    EXPECT_EQ(Column(1, "SELECTEDFOREXECUTION"), QStringLiteral("False"));
    EXPECT_FALSE(window->cbSelected->isChecked());

    Click(window->btnCalculate);
    EXPECT_EQ(ui.Transcript(), QStringList({"Information: First select one or more assessments. To select "
                                            "double-click on an assessment in the table."}));
    // No calculation ran, so assessment 0's output folder was never made.
    EXPECT_FALSE(QDir(DataPath() + QStringLiteral("/projects/0/0")).exists());

    // Selected again, a failing engine marks the run and shows the status page.
    DoubleClickRow(2);
    EXPECT_EQ(Grid().Cells(1, 2), QStringLiteral("Yes"));
    qputenv("ZOLVAR_STANDIN_MODE", "error:1");
    ui.ClearTranscript();
    Click(window->btnCalculate);
    qunsetenv("ZOLVAR_STANDIN_MODE");
    EXPECT_EQ(ui.Transcript(), QStringList({"Warning: Finished but one or more assessments caused an error."}));
    // Page 1 of the edit pages is where the error message is shown (memErrorMessage, see the input
    // files test).
    EXPECT_EQ(window->pgcEdit->currentIndex(), 1);
    EXPECT_EQ(Column(1, "VALIDRESULTS"), QStringLiteral("False"));
    EXPECT_TRUE(Column(1, "ERRORMESSAGE").startsWith(QStringLiteral("running model ZOLVAR failed")));
}

TEST_F(AssessmentsWindowTest, InputFilesThatCannotBeWrittenSayWhyInsteadOfShowingNothing)
{
    Connect();
    // A slash in the scenario caption keeps it from naming a file. The error stored below names
    // this caption.
    Db().ExecSQL(QStringLiteral("UPDATE SCENARIOS SET CAPTION='North/1' WHERE SCENARIOID=1"));
    // An earlier calculation's failure is no cause of this one.
    Db().ExecSQL(QStringLiteral(
        "UPDATE ASSESSMENTS SET ERRORMESSAGE='running model ZOLVAR failed: an earlier cause' WHERE ASSESSMENTID=0"));
    Disconnect();
    OpenWindow();
    QAction* inputFiles = MenuItem(QStringLiteral("Input files"));
    ASSERT_NE(inputFiles, nullptr);
    bool resultsShown = false;
    // Records whether any modal window, such as the results, comes up while the input files are
    // written. None is expected.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            resultsShown = true;
            modal->close();
        }
    });
    inputFiles->trigger();
    QTest::qWait(1);
    EXPECT_FALSE(resultsShown);
    const QString error = Column(0, "ERRORMESSAGE");
    // The stored message is replaced by this run's cause, not added to the earlier one.
    EXPECT_EQ(error, QStringLiteral("running model VELDA failed: The scenario caption \"North/1\" cannot name a file "
                                    "in the model folder."));
    // The '@' characters in the stored message are shown as line breaks in the message and in the
    // memo.
    const QString shown = QString(error).replace(QLatin1Char('@'), QLatin1Char('\n'));
    EXPECT_EQ(ui.Transcript(), QStringList({"Warning: The input files could not be written.\n" + shown}));
    EXPECT_EQ(window->pgcEdit->currentIndex(), 1);
    EXPECT_EQ(window->memErrorMessage->toPlainText(), shown);
}

TEST_F(AssessmentsWindowTest, ClosingWritesTheProjectAndDeletingRemovesTheAssessmentsFolder)
{
    OpenWindow();
    Click(window->btnCalculate);
    // Output folders are laid out as projects/<project id>/<assessment id>.
    const QString folder = DataPath() + QStringLiteral("/projects/0/1");
    ASSERT_TRUE(QDir(folder).exists());
    ClickRow(2);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this item of Assessments ?"),
              TAnswer::OK);
    Click(window->navigator->Button(TNavigator::naDelete));
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(QDir(DataPath() + QStringLiteral("/projects/0/0")).exists());
    EXPECT_EQ(Count(QStringLiteral("ASSESSMENTS")), 1);
    EXPECT_EQ(Grid().RowCount(), 2);
    // close() returns true: no question stopped the window from closing.
    EXPECT_TRUE(window->close());
    CloseWindow();
    // Closing stored the current project, "0", as the last opened one under the machine scope.
    EXPECT_EQ(TRegistryStore(TRegistryScope::Machine)
                  .ReadString(QStringLiteral("SOFTWARE/GANDA/VERSION_2_KD"), QStringLiteral("LastOpenedProject"))
                  .value_or(QString()),
              QStringLiteral("0"));
}

TEST_F(AssessmentsWindowTest, TheDeleteKeyOfAGridDoesWhatItsDeleteButtonDoes)
{
    OpenWindow();
    Click(window->btnCalculate);
    ui.ClearTranscript();
    // An assessment goes with its folder.
    const QString assessmentFolder = DataPath() + QStringLiteral("/projects/0/1");
    ASSERT_TRUE(QDir(assessmentFolder).exists());
    ClickRow(2);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this item of Assessments ?"),
              TAnswer::OK);
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Count(QStringLiteral("ASSESSMENTS")), 1);
    EXPECT_FALSE(QDir(assessmentFolder).exists());

    // A project asks about its assessments, and its folder goes too.
    TfrmProjects* projects = window->ProjectsWindow();
    // With projects as context, the timer fires while the projects window runs modally after the
    // click below. The project is deleted with its one remaining assessment, and then the window
    // is cancelled.
    QTimer::singleShot(0, projects, [&] {
        ui.Expect(TMsgKind::Confirmation,
                  QStringLiteral("Deleting this item will also delete 1 item(s) from table Assessments, do you want to "
                                 "continue ?"),
                  TAnswer::OK);
        projects->grdProjects->setFocus();
        QTest::keyClick(projects->grdProjects, Qt::Key_Delete);
        QTest::mouseClick(projects->btnCancel, Qt::LeftButton);
    });
    Click(window->btnProjects);
    EXPECT_EQ(Count(QStringLiteral("PROJECTS")), 0);
    EXPECT_FALSE(QDir(DataPath() + QStringLiteral("/projects/0")).exists());
    // With its project deleted, the title no longer names a project.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GANDA_2_KD - Assessments"));
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
}

TEST_F(AssessmentsWindowTest, AStoredCaptionWithRefusedCharactersIsMarkedWhenLoaded)
{
    Connect();
    Db().ExecSQL(QStringLiteral("UPDATE ASSESSMENTS SET CAPTION='Delta (old)' WHERE ASSESSMENTID=1"));
    Disconnect();
    OpenWindow();
    // Row 1's caption is acceptable, so there is no mark until row 2, which holds the stored
    // "Delta (old)", is reached.
    EXPECT_EQ(window->edtCaption->toolTip(), QString());
    ClickRow(2);
    EXPECT_EQ(window->edtCaption->toolTip(), InvalidCaptionText(QStringLiteral("Delta (old)")));
    EXPECT_EQ(window->edtCaption->palette().color(QPalette::Base), QColor(Qt::red));
    // Mending it is the way out; typing in it keeps refusing the characters.
    window->edtCaption->selectAll();
    Type(window->edtCaption, QStringLiteral("Delta_old"));
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_EQ(Column(1, "CAPTION"), QStringLiteral("Delta_old"));
    // Saving an acceptable caption removes the tooltip.
    EXPECT_EQ(window->edtCaption->toolTip(), QString());
}

TEST_F(AssessmentsWindowTest, ProjectsChosenInTheProjectsWindowBecomeCurrent)
{
    OpenWindow();
    TfrmProjects* projects = window->ProjectsWindow();
    bool dialogSeen = false;
    // Runs inside the modal projects window: it adds a project named "Second", confirms saving it
    // and opens it.
    QTimer::singleShot(0, projects, [&] {
        dialogSeen = projects->isVisible();
        EXPECT_EQ(projects->windowTitle(), QStringLiteral("GANDA_2_KD - Projects"));
        QTest::mouseClick(projects->navigator->Button(TNavigator::naInsert), Qt::LeftButton);
        QTest::keyClicks(projects->edtCaption, QStringLiteral("Second"));
        ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the item of Projects ?"), TAnswer::Yes);
        QTest::mouseClick(projects->btnOpen, Qt::LeftButton);
    });
    Click(window->btnProjects);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GANDA_2_KD - Assessments [project: Second]"));
    EXPECT_EQ(window->CurrentProjectID(), QStringLiteral("1"));
    // A project without assessments shows "<not available>" in the caption cell and cannot be
    // calculated.
    EXPECT_EQ(Grid().Cells(3, 1), QStringLiteral("<not available>"));
    EXPECT_FALSE(window->btnCalculate->isEnabled());

    // A new assessment belongs to it.
    Click(window->navigator->Button(TNavigator::naInsert));
    Type(window->edtCaption, QStringLiteral("Fresh"));
    Click(window->navigator->Button(TNavigator::naSave));
    // A new assessment cannot be saved until a scenario is chosen.
    EXPECT_EQ(Last(), QStringLiteral("Error: Select a Scenario"));
    // Down chooses an entry in each combo. For the substance this is PDY.
    for (QComboBox* combo : {window->cbxScenario, window->cbxSubstance}) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
    }
    EXPECT_EQ(window->cbxSubstance->currentText(), QStringLiteral("PDY"));
    Click(window->navigator->Button(TNavigator::naSave));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PROJECTID FROM ASSESSMENTS WHERE CAPTION='Fresh'")), QStringLiteral("1"));
    // Choosing the substance took the plug-in's checksum along.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SUBSTANCECHECKSUM FROM ASSESSMENTS WHERE CAPTION='Fresh'")),
              TKIMOInterface::GetSingleton().GetSubstanceChecksumByGUID(kPaddySubstanceGuid));
    EXPECT_FALSE(Scalar(QStringLiteral("SELECT SUBSTANCECHECKSUM FROM ASSESSMENTS WHERE CAPTION='Fresh'")).isEmpty());

    // Cancelled, the window stays on its project.
    QTimer::singleShot(0, projects, [&] { QTest::mouseClick(projects->btnCancel, Qt::LeftButton); });
    Click(window->btnProjects);
    EXPECT_EQ(window->CurrentProjectID(), QStringLiteral("1"));
    EXPECT_TRUE(ui.AllConsumed());
}

// true keeps only the first number of the version. false drops trailing ".0" parts but keeps at
// least one number, so "0.0.0" gives "0".
TEST(GandaAboutTest, VersionTextsDropTrailingZeros)
{
    const struct {
        const char* version;
        const char* first;
        const char* whole;
    } cases[] = {{"1.1.1", "1", "1.1.1"}, {"2.1.0", "2", "2.1"}, {"3.0.0", "3", "3"}, {"0.0.0", "0", "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GandaVersionText(QString::fromLatin1(c.version), true), QString::fromLatin1(c.first)) << c.version;
        EXPECT_EQ(GandaVersionText(QString::fromLatin1(c.version), false), QString::fromLatin1(c.whole)) << c.version;
    }
}

} // namespace
