// The application schemes window: the guard of scheme changes with each answer
// and what it leaves in the store, the caption check, the day-month selector and
// the interception window.
#include "GandaStoreFixture.h"

#include "DacGrid.h"
#include "GandaCaptions.h"
#include "GandaWindowParts.h"
#include "TDayMonthSelector.h"
#include "TfrmApplicationSchemes.h"
#include "TfrmInceptions.h"
#include "TfrmProjects.h"
#include "TfrmScenarios.h"

#include <QTableWidget>
#include <QScrollBar>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using AS = AssessmentsTable;

// Asked when only the opened assessment's own results are at stake. The tests give this exact text
// to ui.Expect as the question to answer.
const QString kChangeThis =
    QStringLiteral("If you changes this applicationscheme the results of this assessment will be invalid. Continue?");
// Asked when another assessment also uses the scheme. Tests that open assessment 0 on the store as
// SetUp leaves it expect this question.
const QString kChangeOthers = QStringLiteral("This applicationscheme is also used in other assessments. Continue?");
const QString kChangeOthersResults = QStringLiteral(
    "This applicationscheme is also used in other assessments. Results of these assessments will be invalid. "
    "Continue?");

// Each test gets a store from GandaStoreTest, a private copy of the shipped scheme in `scheme`,
// and a project built on that copy. The window under test lives in `window` and is driven through
// the recording interface `ui`.
class SchemesWindowTest : public GandaStoreTest {
protected:
    void SetUp() override
    {
        GandaStoreTest::SetUp();
        // When the base fixture skips the test, no scheme copy or project is made.
        if (IsSkipped())
            return;
        // An editable copy of the shipped scheme; assessment 0 uses it.
        TdcApplicationSchemes schemes;
        schemes.Open();
        // Positions on the shipped scheme with item ID "1". Its copy then gives the ID that every
        // test edits, so the shipped scheme stays as it is.
        schemes.LocateByItemID(QStringLiteral("1"), true);
        scheme = schemes.Item()->Copy()->get<ApplicationSchemesTable::ApplicationSchemeId>();
        // The tests use assessmentIds[0] as the opened assessment and assessmentIds[1] as the
        // other one.
        project = StoreProject(QStringLiteral("P"), 2, 1, scheme);
    }
    void TearDown() override
    {
        // Reset before the base TearDown, so the window is destroyed while the store it was opened
        // on still exists.
        window.reset();
        GandaStoreTest::TearDown();
    }

    void SetValid(qint32 id, bool valid)
    {
        // Writes the text 'True' or 'False' straight into the table, bypassing the window, so each
        // case starts from a known validity.
        Db().ExecSQL(QStringLiteral("UPDATE ASSESSMENTS SET VALIDRESULTS='%1' WHERE ASSESSMENTID=%2")
                         .arg(valid ? "True" : "False")
                         .arg(id));
    }
    QString Valid(qint32 id) const
    {
        // Reads the same column back as text, which is why callers compare against "True" and
        // "False".
        return Scalar(QStringLiteral("SELECT VALIDRESULTS FROM ASSESSMENTS WHERE ASSESSMENTID=%1").arg(id));
    }
    QString Dosages() const
    {
        // Joins the copy's dosages with spaces in date order, so startsWith() looks at the
        // earliest application, the one the window shows first.
        return Scalar(QStringLiteral("SELECT group_concat(DOSAGE, ' ') FROM (SELECT DOSAGE FROM APPLICATIONS WHERE "
                                     "APPLICATIONSCHEMEID=%1 ORDER BY APPLICATIONDATE)")
                          .arg(scheme));
    }

    void Open(qint32 assessment)
    {
        // The scheme ID is passed as text, the same form that SelectedSchemeID returns.
        window = std::make_unique<TfrmApplicationSchemes>(ui, assessment, QString::number(scheme));
        window->show();
        // Waiting until the window is exposed lets the later key and mouse events reach a shown
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TypeDosage(const QString& text)
    {
        window->edtDosage->setFocus();
        // Selecting all first makes the typed text replace the whole dosage instead of being added
        // to it. The first key press is what raises the guard question.
        window->edtDosage->selectAll();
        QTest::keyClicks(window->edtDosage, text);
    }
    // Presses Save on the applications navigator, not on the schemes navigator.
    void Save() { QTest::mouseClick(window->navApplications->Button(TNavigator::naSave), Qt::LeftButton); }

    // Records each message in a transcript and answers confirmations with the answers queued by
    // Expect. AllConsumed tells whether every queued answer was used.
    TTestUserInterface ui;
    std::unique_ptr<TfrmApplicationSchemes> window;
    qint32 scheme = 0;
    TStoredProject project{};
};

TEST_F(SchemesWindowTest, ShowsTheAssessmentsSchemeWithItsApplicationsByDate)
{
    Open(project.assessmentIds[0]);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GANDA_2_KD - ApplicationSchemes"));
    EXPECT_EQ(window->SelectedSchemeID(), QString::number(scheme));
    // Column 1 of the current scheme row holds the caption. The copy's caption is the shipped one
    // with "_copy" added.
    EXPECT_EQ(window->grdApplicationSchemes->Cells(1, window->grdApplicationSchemes->Row()),
              QStringLiteral("Two_sprays_copy"));
    // mid(1) skips the title of the first column.
    EXPECT_EQ(window->grdApplications->ColumnTitles().mid(1),
              QStringList({"Type", "<sort>", "Date", "Dosage", "Spraydrift"}));
    // Row 0 is the header. Applications follow in date order, so 15-May is in row 1 and 20-Jul in
    // row 2.
    EXPECT_EQ(window->grdApplications->Cells(3, 1), QStringLiteral("15-May"));
    EXPECT_EQ(window->grdApplications->Cells(3, 2), QStringLiteral("20-Jul"));
    // The edit fields show the application of the current row, the first one.
    EXPECT_EQ(window->edtDosage->text(), QStringLiteral("0.5"));
    EXPECT_EQ(window->lblApplicationParameterValue->text(), QStringLiteral("read from table in database"));
    EXPECT_TRUE(window->navApplications->Button(TNavigator::naInsert)->isEnabled());
}

// Per case: which assessments have valid results, the question the first change
// asks, the answer, and what the store keeps.
struct TGuardCase {
    const char* name;
    bool thisValid;
    bool otherValid;
    bool otherUsesScheme;
    QString question; // empty: nothing asked
    TAnswer answer;
    // Whether the typed "2" stays in the dosage edit after the answer.
    bool changeKept;
    // Validity of each assessment right after the first key press, before any save.
    bool thisValidAfter;
    bool otherValidAfter;
};

TEST_F(SchemesWindowTest, TheFirstChangeOfAUsedSchemeAsksAndTakesResultsAsAnswered)
{
    // When the other assessment shares the scheme, the question names the others, with or without
    // results. Otherwise kChangeThis is asked only if the own results are valid. OK clears
    // VALIDRESULTS on every assessment that had it: "results elsewhere, OK" goes from True/True to
    // False/False. Cancel restores "0.5" and leaves both flags as they were.
    const TGuardCase cases[] = {
        {"unused elsewhere, no results", false, false, false, {}, TAnswer::OK, true, false, false},
        {"own results, OK", true, false, false, kChangeThis, TAnswer::OK, true, false, false},
        {"own results, Cancel", true, false, false, kChangeThis, TAnswer::Cancel, false, true, false},
        {"used elsewhere without results", false, false, true, kChangeOthers, TAnswer::OK, true, false, false},
        {"results elsewhere, OK", true, true, true, kChangeOthersResults, TAnswer::OK, true, false, false},
        {"results elsewhere, Cancel", true, true, true, kChangeOthersResults, TAnswer::Cancel, false, true, true},
    };
    const qint32 self = project.assessmentIds[0];
    const qint32 other = project.assessmentIds[1];
    for (const TGuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so a guard already cleared by the previous case's window
        // does not carry over.
        window.reset();
        // Clears the transcript so AllConsumed and the failure output concern this case only.
        ui.ClearTranscript();
        SetValid(self, c.thisValid);
        SetValid(other, c.otherValid);
        // Points the other assessment either at the copy or at shipped scheme 1, which decides
        // whether the scheme is used elsewhere.
        Db().ExecSQL(QStringLiteral("UPDATE ASSESSMENTS SET APPLICATIONSCHEMEID=%1 WHERE ASSESSMENTID=%2")
                         .arg(c.otherUsesScheme ? scheme : 1)
                         .arg(other));
        // Taken before the window opens, to prove that a refused change writes nothing.
        const QString before = Dosages();
        Open(self);
        // The answer is queued before typing, since the question comes on the first key.
        if (!c.question.isEmpty())
            ui.Expect(TMsgKind::Confirmation, c.question, c.answer);
        TypeDosage(QStringLiteral("2"));
        EXPECT_EQ(window->edtDosage->text(), c.changeKept ? QStringLiteral("2") : QStringLiteral("0.5"));
        EXPECT_EQ(Valid(self), c.thisValidAfter ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_EQ(Valid(other), c.otherValidAfter ? QStringLiteral("True") : QStringLiteral("False"));
        if (c.changeKept) {
            // Cleared for the rest of the window's life: more edits ask nothing,
            // the save only asks its own question.
            window->edtSprayDrift->setFocus();
            QTest::keyClicks(window->edtSprayDrift, QStringLiteral("5"));
            // The second edit raises no guard question. Only the save asks.
            ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the item of Applications ?"), TAnswer::Yes);
            Save();
            // The earliest application now has dosage 2, so the first change was saved along with
            // the later one.
            EXPECT_TRUE(Dosages().startsWith(QStringLiteral("2"))) << Dosages();
        } else {
            // A refused change leaves nothing to save.
            EXPECT_FALSE(window->navApplications->Button(TNavigator::naSave)->isEnabled());
            EXPECT_EQ(Dosages(), before);
        }
        EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
        // Back to the shipped dosages for the next case.
        Db().ExecSQL(QStringLiteral("UPDATE APPLICATIONS SET DOSAGE=0.5, SPRAYDRIFTPERC=2.5 WHERE "
                                    "APPLICATIONSCHEMEID=%1 AND DOSAGE=2")
                         .arg(scheme));
    }
}

TEST_F(SchemesWindowTest, TheKeysOfTheApplicationsGridAskAsItsButtonsDo)
{
    const qint32 self = project.assessmentIds[0];
    SetValid(self, true);
    Open(self);
    const QString before = Dosages();
    window->grdApplications->setFocus();
    // The Delete key raises the same guard question as the Delete button. Cancel leaves the rows
    // and the validity untouched.
    ui.Expect(TMsgKind::Confirmation, kChangeThis, TAnswer::Cancel);
    QTest::keyClick(window->grdApplications, Qt::Key_Delete);
    EXPECT_EQ(Dosages(), before);
    EXPECT_EQ(Valid(self), QStringLiteral("True"));
    ui.Expect(TMsgKind::Confirmation, kChangeThis, TAnswer::Cancel);
    QTest::keyClick(window->grdApplications, Qt::Key_Insert);
    // Three rows are the header and the two applications: a refused Insert adds no row.
    EXPECT_EQ(window->grdApplications->RowCount(), 3);
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');

    // Confirmed, the key deletes without a further question; the results are gone.
    ui.Expect(TMsgKind::Confirmation, kChangeThis, TAnswer::OK);
    QTest::keyClick(window->grdApplications, Qt::Key_Delete);
    // One of the two applications is left.
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONS"), QStringLiteral("APPLICATIONSCHEMEID=%1").arg(scheme)), 1);
    EXPECT_EQ(Valid(self), QStringLiteral("False"));
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
}

TEST_F(SchemesWindowTest, AChangedApplicationLeftForAnotherRowAsksAsTheSaveButtonDoes)
{
    const qint32 self = project.assessmentIds[0];
    SetValid(self, true);
    Open(self);
    // The stored dates are taken as text, to tell later whether the month change reached the
    // store.
    const QString dates = Scalar(QStringLiteral("SELECT group_concat(CAST(APPLICATIONDATE AS TEXT), ' ') FROM "
                                                "APPLICATIONS WHERE APPLICATIONSCHEMEID=%1")
                                     .arg(scheme));
    // Index 2 selects the third month, which changes the date of the current application without
    // any key going to an edit field.
    window->dmsApplicationDate->MonthList()->setCurrentIndex(2);
    // Queued before the grid key, because moving to another row with a changed application raises
    // the guard question.
    ui.Expect(TMsgKind::Confirmation, kChangeThis, TAnswer::Cancel);
    window->grdApplications->setFocus();
    QTest::keyClick(window->grdApplications, Qt::Key_Down);
    // After Cancel the row is still 1, and the results remain valid.
    EXPECT_EQ(window->grdApplications->Row(), 1);
    EXPECT_EQ(Valid(self), QStringLiteral("True"));
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');

    // Both answers are queued in the order asked: the guard question first, then the save
    // question.
    ui.Expect(TMsgKind::Confirmation, kChangeThis, TAnswer::OK);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the item of Applications ?"), TAnswer::Yes);
    QTest::keyClick(window->grdApplications, Qt::Key_Down);
    EXPECT_EQ(window->grdApplications->Row(), 2);
    EXPECT_EQ(Valid(self), QStringLiteral("False"));
    // The dates differ, so the month change was written before the grid moved to row 2.
    EXPECT_NE(Scalar(QStringLiteral("SELECT group_concat(CAST(APPLICATIONDATE AS TEXT), ' ') FROM APPLICATIONS "
                                    "WHERE APPLICATIONSCHEMEID=%1")
                         .arg(scheme)),
              dates);
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
}

TEST_F(SchemesWindowTest, AnUnreadableDosageIsNeverStoredOnClosing)
{
    Open(project.assessmentIds[0]);
    const QString before = Dosages();
    // The first key of "abc" raises the guard question before the text is found unreadable.
    ui.Expect(TMsgKind::Confirmation, kChangeOthers, TAnswer::OK);
    TypeDosage(QStringLiteral("abc"));
    // An unreadable dosage leaves nothing that Save can store.
    EXPECT_FALSE(window->navApplications->Button(TNavigator::naSave)->isEnabled());
    // Cancel keeps the window open with the text to mend; OK drops it.
    for (const TAnswer answer : {TAnswer::Cancel, TAnswer::OK}) {
        // Closing with unreadable input asks InvalidInputQuestion. Cancel keeps the window
        // visible, and OK closes it without storing.
        ui.Expect(TMsgKind::Confirmation, TDACGUIConnector::InvalidInputQuestion(), answer);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        EXPECT_EQ(window->isVisible(), answer == TAnswer::Cancel);
        EXPECT_EQ(Dosages(), before);
    }
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
}

TEST_F(SchemesWindowTest, TheSchemeButtonsSaveAChangedApplicationBeforeMovingOn)
{
    const struct {
        TNavigator::TAction action;
        const char* name;
    } buttons[] = {{TNavigator::naSave, "save"}, {TNavigator::naInsert, "insert"}, {TNavigator::naFirst, "first"}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        window.reset();
        // Sets dosage 4, left by the previous pass, back to 0.5, so startsWith("4") proves this
        // pass's save.
        Db().ExecSQL(QStringLiteral("UPDATE APPLICATIONS SET DOSAGE=0.5 WHERE APPLICATIONSCHEMEID=%1 AND DOSAGE=4")
                         .arg(scheme));
        Open(project.assessmentIds[0]);
        ui.Expect(TMsgKind::Confirmation, kChangeOthers, TAnswer::OK);
        TypeDosage(QStringLiteral("4"));
        // For Save only, a character is also typed in the description, giving the scheme itself an
        // edit to save.
        if (button.action == TNavigator::naSave) {
            window->edtDescription->setFocus();
            QTest::keyClicks(window->edtDescription, QStringLiteral("!"));
        }
        // Each scheme button first asks to save the changed application.
        ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the item of Applications ?"), TAnswer::Yes);
        QTest::mouseClick(window->navSchemes->Button(button.action), Qt::LeftButton);
        EXPECT_TRUE(Dosages().startsWith(QStringLiteral("4"))) << Dosages();
        EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
        ui.ClearTranscript();
    }
}

TEST_F(SchemesWindowTest, ARefusedTypeOrCaptionLeavesTheItemAsItWas)
{
    Open(project.assessmentIds[0]);
    window->cbxApplicationType->setFocus();
    // Down tries the next application type, which is refused with kSchemeParameterError. The combo
    // goes back to index 0, and there is nothing to save.
    QTest::keyClick(window->cbxApplicationType, Qt::Key_Down);
    EXPECT_EQ(ui.Transcript(), QStringList({"Error: " + kSchemeParameterError}));
    EXPECT_EQ(window->cbxApplicationType->currentIndex(), 0);
    EXPECT_FALSE(window->navApplications->Button(TNavigator::naSave)->isEnabled());

    ui.ClearTranscript();
    window->edtDescription->setFocus();
    // setText puts in a caption containing a space without any key events. The refusal is reported
    // once a key goes to the description, and the caption is emptied.
    window->edtCaption->setText(QStringLiteral("two sprays"));
    QTest::keyClicks(window->edtDescription, QStringLiteral("!"));
    EXPECT_EQ(ui.Transcript(), QStringList({"Error: " + InvalidCaptionText(QStringLiteral("two sprays"))}));
    EXPECT_EQ(window->edtCaption->text(), QString());
}

TEST_F(SchemesWindowTest, SchemesAreCopiedWithTheirApplicationsAndDeletedWhenUnused)
{
    Open(project.assessmentIds[0]);
    // Asserted, because the rest of the test works on the copy.
    ASSERT_TRUE(window->navSchemes->Button(TNavigator::naCopy)->isEnabled());
    QTest::mouseClick(window->navSchemes->Button(TNavigator::naCopy), Qt::LeftButton);
    const QString copy = window->SelectedSchemeID();
    ASSERT_NE(copy, QString::number(scheme)) << ui.Transcript().join('\n');
    // Copying the selected copy adds "_copy" once more.
    EXPECT_EQ(window->edtCaption->text(), QStringLiteral("Two_sprays_copy_copy"));
    // The header and the two applications: the copy carries its applications along.
    EXPECT_EQ(window->grdApplications->RowCount(), 3);

    // A new application of the unused copy: nothing at stake, the save asks only its own question.
    QTest::mouseClick(window->navApplications->Button(TNavigator::naInsert), Qt::LeftButton);
    // Month index 7 and day index 0 give 1 August. Sorting puts it after 20-Jul in row 3, and it
    // is stored in year 2001.
    window->dmsApplicationDate->MonthList()->setCurrentIndex(7);
    window->dmsApplicationDate->DayList()->setCurrentIndex(0);
    TypeDosage(QStringLiteral("1.5"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the item of Applications ?"), TAnswer::Yes);
    Save();
    EXPECT_EQ(window->grdApplications->RowCount(), 4);
    EXPECT_EQ(window->grdApplications->Cells(3, 3), QStringLiteral("01-Aug"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CAST(APPLICATIONDATE AS TEXT) FROM APPLICATIONS WHERE "
                                    "APPLICATIONSCHEMEID=%1 AND DOSAGE=1.5")
                         .arg(copy)),
              QStringLiteral("2001/08/01 00:00:00"));

    // The question tells what goes along: Cancel keeps it all.
    const QString applicationsGo = QStringLiteral(
        "Deleting this item will also delete 3 item(s) from table Applications, do you want to continue ?");
    // Three applications go along: the two copied ones plus the new one. Cancel keeps them all.
    ui.Expect(TMsgKind::Confirmation, applicationsGo, TAnswer::Cancel);
    QTest::mouseClick(window->navSchemes->Button(TNavigator::naDelete), Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONS"), QStringLiteral("APPLICATIONSCHEMEID=") + copy), 3);
    ui.Expect(TMsgKind::Confirmation, applicationsGo, TAnswer::OK);
    QTest::mouseClick(window->navSchemes->Button(TNavigator::naDelete), Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSCHEMES"), QStringLiteral("APPLICATIONSCHEMEID=") + copy), 0);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONS"), QStringLiteral("APPLICATIONSCHEMEID=") + copy), 0);
    // After the delete the window selects another scheme, not the deleted one.
    EXPECT_NE(window->SelectedSchemeID(), copy);
    // The scheme the assessments use cannot go.
    EXPECT_FALSE(window->navSchemes->Button(TNavigator::naDelete)->isEnabled());

    // Nothing goes along with a scheme without applications: the plain question.
    QTest::mouseClick(window->navSchemes->Button(TNavigator::naInsert), Qt::LeftButton);
    // The caption typed for the new scheme contains no space, so it passes the caption check.
    QTest::keyClicks(window->edtCaption, QStringLiteral("Empty"));
    QTest::mouseClick(window->navSchemes->Button(TNavigator::naSave), Qt::LeftButton);
    const QString empty = window->SelectedSchemeID();
    ASSERT_FALSE(empty.isEmpty());
    // A scheme without applications gets the plain delete question, without any count.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this item of ApplicationSchemes ?"),
              TAnswer::OK);
    QTest::mouseClick(window->navSchemes->Button(TNavigator::naDelete), Qt::LeftButton);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSCHEMES"), QStringLiteral("APPLICATIONSCHEMEID=") + empty), 0);
    EXPECT_TRUE(ui.AllConsumed()) << ui.Transcript().join('\n');
}

TEST_F(SchemesWindowTest, DayMonthSelectorKeepsTheDayWithinTheMonth)
{
    TDayMonthSelector selector;
    int changes = 0;
    selector.OnChange = [&] { ++changes; };
    // An unset selector reads as 1 January 1900.
    EXPECT_EQ(selector.Date(), QDate(1900, 1, 1));
    selector.SetDate(QDate(2007, 1, 31));
    // The year is always set to 2001, and day 31 is kept in January. SetDate does not count as a
    // change.
    EXPECT_EQ(selector.Date(), QDate(2001, 1, 31));
    EXPECT_EQ(changes, 0);
    selector.MonthList()->setCurrentIndex(1);
    // February 2001 has 28 days, so day 31 becomes 28 and the day list holds 28 entries.
    EXPECT_EQ(selector.Date(), QDate(2001, 2, 28));
    EXPECT_EQ(selector.DayList()->count(), 28);
    selector.MonthList()->setCurrentIndex(2);
    // March keeps day 28; the day clamped in February does not come back as 31.
    EXPECT_EQ(selector.Date(), QDate(2001, 3, 28));
    // Only the two month selections are counted.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(selector.MonthList()->width(), 50);
}

TEST_F(SchemesWindowTest, ScenariosAndInterceptionsAreShownReadOnly)
{
    TfrmScenarios scenarios(ui);
    EXPECT_EQ(scenarios.windowTitle(), QStringLiteral("GANDA_2_KD - Scenarios"));
    EXPECT_EQ(scenarios.grdScenarios->RowCount(), 3);
    EXPECT_EQ(scenarios.grdScenarios->Cells(1, 1), QStringLiteral("Paddy_North"));
    EXPECT_TRUE(scenarios.edtCaption->isReadOnly());
    // The scenarios are read-only: inserting is disabled, but moving through the records still
    // works.
    EXPECT_FALSE(scenarios.navigator->Button(TNavigator::naInsert)->isEnabled());
    EXPECT_TRUE(scenarios.navigator->Button(TNavigator::naLast)->isEnabled());

    TfrmInceptions interceptions;
    EXPECT_EQ(interceptions.windowTitle(), QStringLiteral("Interception fraction"));
    const QStringList rows = interceptions.RowTexts();
    ASSERT_FALSE(rows.isEmpty());
    // RowTexts gives each row's cells joined by '|'.
    const QStringList cells = rows.first().split(QLatin1Char('|'));
    // The first cell is 8 characters long and the fifth 10, and the third holds " - ".
    EXPECT_EQ(cells[0].size(), 8) << cells[0];
    EXPECT_TRUE(cells[2].contains(QStringLiteral(" - "))) << cells[2];
    EXPECT_EQ(cells[4].size(), 10) << cells[4];
    // Neither the codes nor the titles are cut, and all columns show at once.
    interceptions.show();
    QTableWidget* grid = interceptions.grdInterceptions;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Each column is at least as wide as its header hint and wider than the text of any of its
        // cells.
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        for (int r = 0; r < grid->rowCount(); ++r)
            EXPECT_GT(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text())) << c;
    }
    // With every column fitting, no horizontal scroll bar is shown.
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

TEST_F(SchemesWindowTest, ProjectsWindowShowsDatesAndRefusesCaptionCharacters)
{
    TfrmProjects projects(ui, DataPath() + QStringLiteral("/projects/"));
    projects.PositionOn(QString::number(project.projectId));
    EXPECT_EQ(projects.windowTitle(), QStringLiteral("GANDA_2_KD - Projects"));
    ASSERT_NE(projects.CurrentProject(), nullptr);
    const int row = projects.grdProjects->Row();
    // The fourth column holds text of 10 characters and the fifth text of 19.
    EXPECT_EQ(projects.grdProjects->Cells(4, row).size(), 10);
    EXPECT_EQ(projects.grdProjects->Cells(5, row).size(), 19);
    projects.show();
    projects.edtCaption->setFocus();
    QTest::keyClicks(projects.edtCaption, QStringLiteral("a:b"));
    // The colon is refused and "ab" is added to the caption "P", with a single message in the
    // transcript.
    EXPECT_EQ(projects.edtCaption->text(), QStringLiteral("Pab"));
    EXPECT_EQ(ui.Transcript().size(), 1);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the item of Projects ?"), TAnswer::Yes);
    // Opening a project with an unsaved caption first asks to save it.
    QTest::mouseClick(projects.btnOpen, Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CAPTION FROM PROJECTS WHERE PROJECTID=%1").arg(project.projectId)),
              QStringLiteral("Pab"));
}

} // namespace
