/*
 * Drives the location, lower boundary, drainage, initial condition and project editor windows
 * through their widgets, as a user would, and checks what the widgets show and what ends up in the
 * database. Each test first positions a dataset on a record with OpenAt or OpenOn and only then
 * builds the window from Context(), so the window opens on that record. The answers to expected
 * confirmations are registered before the action that raises them, and the errors collected during
 * an action are checked after it. The last test carries an edited copy of a location through to a
 * calculated run.
 */
#include "EditorFixtures.h"

#include "FileHelpers.h"
#include "editors/TfrmBoundaries.h"
#include "editors/TfrmDrainage.h"
#include "editors/TfrmInitial.h"
#include "editors/TfrmLocations.h"
#include "editors/TfrmProjects.h"
#include "operations/TRunCalculator.h"
#include "operations/TRunOperations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QTableView>

namespace {

// These are the exact texts that the shown messages are compared with, so any change of wording in
// the editors must be made here too.
const QString kLocked = "Record is locked because it is a predefined record";
const QString kSave = "Save the changed information ?";

// Fixture that adds shortcuts for the Locations dataset on top of EditorTest.
class LocationEditorsTest : public EditorTest {
protected:
    TDataset& Locations() { return T("Locations"); }
    // Positions Locations on the given LOCATIONCODE before any window is built, so that the window
    // opens on that location.
    void OpenOn(const QString& code)
    {
        OpenAt("Locations", "LOCATIONCODE", code);
    }
};

TEST_F(LocationEditorsTest, OpensOnTheCodeInsertsWithDefaultsAndDropsNonAsciiTyping)
{
    OpenOn("KORENDAL");
    TfrmLocations window(Context());
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Locations"));
    EXPECT_EQ(Find<QLineEdit>(&window, "edt_LOCATIONCODE")->text(), "KORENDAL");
    // The grid's current row must equal the dataset's record number, which shows that the grid
    // follows the dataset's position.
    EXPECT_EQ(Find<QTableView>(&window, "grd_Locations")->currentIndex().row(), Locations().RecNo());
    // Lookups show names and store codes.
    auto* profile = Find<QComboBox>(&window, "edt_SOILPROFILECODE");
    EXPECT_EQ(profile->currentText(), "Deep loess");
    EXPECT_EQ(Find<QComboBox>(&window, "edt_LBONAMECODE")->currentText(),
              "Sine-shaped flux at the bottom of the profile");

    Click(&window, "nav_Locations_insert");
    auto* code = Find<QLineEdit>(&window, "edt_LOCATIONCODE");
    EXPECT_EQ(window.focusWidget(), code);
    // QChar(0xE9) is a non-ASCII character (U+00E9). The field must drop it, which leaves NEWLOC
    // with the cursor after its six characters.
    TypeInto(code, QString("NEW") + QChar(0xE9) + "LOC");
    EXPECT_EQ(code->text(), "NEWLOC");
    EXPECT_EQ(code->cursorPosition(), 6);
    TypeInto(Find<QLineEdit>(&window, "edt_NAME"), "New place");
    auto* station = Find<QComboBox>(&window, "edt_METEOSTATIONCODE");
    station->setFocus();
    // Key_Down on the focused combo picks the next entry, and that alone must write a station code
    // into the record.
    QTest::keyClick(station, Qt::Key_Down);
    EXPECT_FALSE(Locations().Text("METEOSTATIONCODE").isEmpty());
    profile->setFocus();
    QTest::keyClick(profile, Qt::Key_Down);
    // The combo shows a name, but the value stored must be column 0 of the SoilProfiles row that
    // was picked.
    EXPECT_EQ(Locations().Text("SOILPROFILECODE"), T("SoilProfiles").RowValue(profile->currentIndex(), 0).toString());
    Click(&window, "nav_Locations_post"); // no question from the navigator's post
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Sql("SELECT NAME FROM LOCATIONS WHERE LOCATIONCODE='NEWLOC'"), "New place");
    // Every lower-boundary kind has its rows for the new location.
    EXPECT_EQ(Count("LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE='NEWLOC'"), 2);
    EXPECT_EQ(Count("LOCATIONLBOHEADS WHERE LOCATIONCODE='NEWLOC'"), 1);
}

TEST_F(LocationEditorsTest, ClosingAsksToSaveAndCancelKeepsTheWindow)
{
    OpenOn("KORENDAL");
    TfrmLocations window(Context());
    window.show();
    TypeInto(Find<QLineEdit>(&window, "edt_COUNTRY"), "Belgium");
    // Answering Cancel must stop the close: the window stays open and KORENDAL keeps its stored
    // country, Germany.
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Cancel);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Sql("SELECT COUNTRY FROM LOCATIONS WHERE LOCATIONCODE='KORENDAL'"), "Germany");
    // Answering Yes saves the typed country and lets the close go through.
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Sql("SELECT COUNTRY FROM LOCATIONS WHERE LOCATIONCODE='KORENDAL'"), "Belgium");
}

TEST_F(LocationEditorsTest, PredefinedLocationIsRefusedAndItsCopyIsEditable)
{
    // The record is marked predefined in the database before the window opens, so the window loads
    // it as locked.
    Exec("UPDATE LOCATIONS SET LOCKED='Yes' WHERE LOCATIONCODE='ZANDVLIET'");
    OpenOn("ZANDVLIET");
    TfrmLocations window(Context());
    window.show();
    auto* name = Find<QLineEdit>(&window, "edt_NAME");
    TypeInto(name, "x");
    // The keystroke is refused with the locked message, the dataset stays in Browse and the field
    // keeps its stored name.
    EXPECT_EQ(ui.Texts().value(0), kLocked);
    EXPECT_EQ(Locations().State(), TDatasetState::Browse);
    EXPECT_EQ(name->text(), "Zandvliet, sand with shallow groundwater");

    // Copying is allowed on a locked record. The copy's code is copy_ followed by the original
    // code, and its LOCKED is 'No'.
    Click(&window, "btnCopy");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Locations().Text("LOCATIONCODE"), "copy_ZANDVLIET");
    EXPECT_EQ(Sql("SELECT LOCKED FROM LOCATIONS WHERE LOCATIONCODE='copy_ZANDVLIET'"), "No");
    // Clears the earlier messages, so any message from here on comes from editing the copy.
    ui.ClearTranscript();
    TypeInto(name, "Mine now");
    Click(&window, "nav_Locations_post");
    EXPECT_EQ(Sql("SELECT NAME FROM LOCATIONS WHERE LOCATIONCODE='copy_ZANDVLIET'"), "Mine now");
}

// A message box takes the focus from the field the user typed into: the refusal is
// still told once per keystroke, not again when the field loses the focus.
TEST_F(LocationEditorsTest, OneKeyInAPredefinedRecordShowsTheLockedMessageOnce)
{
    Exec("UPDATE LOCATIONS SET LOCKED='Yes' WHERE LOCATIONCODE='ZANDVLIET'");
    OpenOn("ZANDVLIET");
    TfrmLocations window(Context());
    window.show();
    // Focus changes only reach an active window, so the test waits for activation before it relies
    // on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Makes each shown message take the focus away, as a real message box does. A lost focus could
    // otherwise raise a second refusal.
    ui.WhileShown = [] {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    };
    // Each field gets its own transcript, so a second message from either field would show up in
    // the comparison.
    for (const char* field : {"edt_NAME", "edt_COUNTRY"}) {
        ui.ClearTranscript();
        TypeInto(Find<QLineEdit>(&window, field), "x");
        EXPECT_EQ(ui.Texts(), QStringList{kLocked}) << field;
    }
    // Reset here so that the focus stealing does not carry over to later messages.
    ui.WhileShown = nullptr;
    EXPECT_EQ(Locations().State(), TDatasetState::Browse);
}

TEST_F(LocationEditorsTest, CopyTakesEveryBoundaryAndDrainageRowInOneTransaction)
{
    // A series of its own, so the copy must replace the rows a new location gets.
    Exec("INSERT INTO LOCATIONLBOGROUNDWATERTS (LOCATIONCODE, MDATE, GRWLEV) VALUES ('KLEIPOLDER', '1995-06-01', -80)");
    OpenOn("KLEIPOLDER");
    TfrmLocations window(Context());
    window.show();
    Click(&window, "btnCopy");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Sql("SELECT NAME FROM LOCATIONS WHERE LOCATIONCODE='copy_KLEIPOLDER'"), "copy_Kleipolder, drained clay");
    // The copy must start with ORBASELECTED 0, whatever value the original has.
    EXPECT_EQ(Sql("SELECT ORBASELECTED FROM LOCATIONS WHERE LOCATIONCODE='copy_KLEIPOLDER'").toInt(), 0);
    // For each child table the copy must have as many rows as the original. The original must have
    // at least one, or the equality would prove nothing.
    for (const char* table : {"DRAINAGES", "LOCATIONLBOGROUNDWATERS", "LOCATIONLBOGROUNDWATERTS", "LOCATIONLBOFLUXSINES",
                              "LOCATIONLBOQHS", "LOCATIONLBODIRICHLETS", "LOCATIONLBODIRICHLETTS", "LOCATIONLBOHEADS"}) {
        SCOPED_TRACE(table);
        const int original = Count(QString(table) + " WHERE LOCATIONCODE='KLEIPOLDER'");
        EXPECT_GT(original, 0);
        EXPECT_EQ(Count(QString(table) + " WHERE LOCATIONCODE='copy_KLEIPOLDER'"), original);
    }
    // The inserted level must have come over to the copy, which shows that the copy replaced the
    // rows a new location gets instead of keeping them.
    EXPECT_EQ(Sql("SELECT GRWLEV FROM LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE='copy_KLEIPOLDER' "
                  "AND MDATE='1995-06-01'").toDouble(), -80.0);

    // A second copy of the original fails on the key: nothing of it stays.
    Locations().Locate("LOCATIONCODE", "KLEIPOLDER");
    // Total number of drainage rows before the failing copy; a copy left half done would raise
    // this count.
    const int drainages = Count("DRAINAGES");
    Click(&window, "btnCopy");
    // Exactly one error is expected, from the duplicate copy_KLEIPOLDER key.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(Count("LOCATIONS WHERE LOCATIONCODE='copy_KLEIPOLDER'"), 1);
    EXPECT_EQ(Count("DRAINAGES"), drainages);
    Locations().Cancel();
}

TEST_F(LocationEditorsTest, DrainageLevelsFollowTheLateralDrainageBox)
{
    OpenOn("KLEIPOLDER");
    TfrmLocations window(Context());
    window.show();
    auto* drainage = Find<QPushButton>(&window, "btnDrainage");
    EXPECT_TRUE(drainage->isEnabled());
    Click(&window, "btnDrainage");
    // children records the object names of the child windows opened so far; at this point only the
    // drainage window has opened.
    EXPECT_EQ(children, QStringList{"TfrmDrainage"});

    auto* optdra = Find<QCheckBox>(&window, "edt_OPTDRA");
    // The click lands near the left edge, halfway down, where the check box indicator is drawn.
    QTest::mouseClick(optdra, Qt::LeftButton, {}, QPoint(5, optdra->height() / 2));
    EXPECT_FALSE(optdra->isChecked());
    // Clearing lateral drainage disables the drainage button at once, before anything is saved.
    EXPECT_FALSE(drainage->isEnabled());
    // Opening another window saves the location first (no question: the user asked for it).
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    Click(&window, "btnLowerBoundary");
    // OPTDRA is stored as 'No' only because opening the boundary window saved the location first.
    EXPECT_EQ(Sql("SELECT OPTDRA FROM LOCATIONS WHERE LOCATIONCODE='KLEIPOLDER'"), "No");
    EXPECT_EQ(children.last(), "TfrmBoundaries");
}

TEST_F(LocationEditorsTest, BoundaryWindowShowsOnlyThePageOfTheKind)
{
    // page is the object name of the tab expected for kind. note, where it is given, is the
    // expected text of that tab's lblNote_ label.
    struct Case {
        const char* kind;
        const char* page;
        const char* note;
    };
    const Case cases[] = {{"GrwLev", "tsGrwLev", nullptr},         {"FLUX", "tsFlux", nullptr},
                          {"Cauchy", "tsCauchy", nullptr},         {"FncGrwLev", "tsFncGrwLev", nullptr},
                          {"Dirichlet", "tsDirichlet", nullptr},   {"ZeroFlux", "tsZeroFlux", "No additional inputs required."},
                          {"FreeDrain", "tsFreeDrain", "No additional input required."},
                          {"Lysimeter", "tsLysimeter", "No additional input required."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The kind is written to the database before each window is built, so every window reads
        // its own case.
        Exec(QString("UPDATE LOCATIONS SET LBONAMECODE='%1' WHERE LOCATIONCODE='KORENDAL'").arg(c.kind));
        OpenOn("KORENDAL");
        TfrmBoundaries window(Context());
        window.show();
        EXPECT_EQ(window.windowTitle(), Caption("Lower Boundary Conditions"));
        QTabWidget* pages = window.Pages();
        EXPECT_EQ(pages->currentWidget()->objectName(), c.page);
        int visible = 0;
        // Counts the visible tabs. Exactly one may show, and the check above makes it the current
        // one.
        for (int i = 0; i < pages->count(); ++i)
            visible += pages->isTabVisible(i) ? 1 : 0;
        EXPECT_EQ(visible, 1);
        if (c.note) {
            EXPECT_EQ(Find<QLabel>(&window, QString("lblNote_") + c.page)->text(), c.note);
        }
        // Closed inside the loop so that each case starts with a new window.
        window.close();
    }
}

TEST_F(LocationEditorsTest, GroundwaterImportReplacesTheSeriesButNotOfAPredefinedRecord)
{
    OpenOn("ZANDVLIET");
    const QString file = scratch.Path("levels.txt");
    // The * line must not count as data: the three dated rows that follow must give three series
    // rows.
    WriteTextFile(file, "* day month year level\n1 1 1990 -120\n1 7 1990 -80.5\n31 12 2010 -110\n");
    {
        TfrmBoundaries window(Context());
        window.show();
        // The import's question is answered Yes, and its file choice returns the scratch file.
        ui.ExpectAny(TAnswer::Yes);
        ui.ExpectDialog(file);
        Click(&window, "btnImportGroundwater");
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
        // The three imported rows replace the series, both in the table and in the window's grid.
        EXPECT_EQ(Count("LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE='ZANDVLIET'"), 3);
        EXPECT_EQ(Find<QTableView>(&window, "grd_LocationLboGroundWaterTS")->model()->rowCount(), 3);
        window.close();
    }
    // Once the boundary row is locked, the same import must be refused with a single error.
    Exec("UPDATE LOCATIONLBOGROUNDWATERS SET LOCKED='Yes' WHERE LOCATIONCODE='ZANDVLIET'");
    TfrmBoundaries window(Context());
    window.show();
    Click(&window, "btnImportGroundwater");
    EXPECT_EQ(errors, QStringList{"Data cannot be imported for a predefined record"});
}

TEST_F(LocationEditorsTest, DeletingTheLastDrainageLevelHidesTheEditGroup)
{
    OpenOn("KLEIPOLDER");
    TfrmDrainage window(Context());
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Drainage"));
    QGroupBox* edit = Find<QGroupBox>(&window, "grpEdit_Drainages");
    EXPECT_TRUE(edit->isVisible());
    // Two confirmed deletions must leave KLEIPOLDER with no drainage levels at all.
    for (int i = 0; i < 2; ++i) {
        ui.Expect(TMsgKind::Confirmation, "Delete record ?", TAnswer::Yes);
        Click(&window, "nav_Drainages_delete");
    }
    EXPECT_EQ(Count("DRAINAGES WHERE LOCATIONCODE='KLEIPOLDER'"), 0);
    // With no rows left the edit group is hidden. It shows during an insert and hides again when
    // the insert is cancelled.
    EXPECT_FALSE(edit->isVisible());
    Click(&window, "nav_Drainages_insert");
    EXPECT_TRUE(edit->isVisible());
    Click(&window, "nav_Drainages_cancel");
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(LocationEditorsTest, InitialContentsAreEditedInTheGrid)
{
    // A project and a run must both be current; the window works on RUNID 1.
    OpenAt("Projects", "PROJECTID", 1);
    OpenAt("Runs", "RUNID", 1);
    TfrmInitial window(Context());
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Initial Conditions for Parent Pesticide"));
    auto* grid = Find<QTableView>(&window, "grd_CntSysEql");
    ASSERT_GT(grid->model()->rowCount(), 0);
    const QModelIndex cell = grid->model()->index(0, 1);
    // Sets the value through the model, as the grid's editor would, and then posts with the
    // navigator.
    EXPECT_TRUE(grid->model()->setData(cell, "2.5"));
    Click(&window, "nav_CntSysEql_post");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    // FIRST 1 with ORDER BY Z selects the row with the smallest Z, which the test expects to be
    // row 0 of the grid.
    EXPECT_EQ(Sql("SELECT FIRST 1 CNTSYSEQL FROM CNTSYSEQL WHERE RUNID=1 ORDER BY Z").toDouble(), 2.5);
}

TEST_F(LocationEditorsTest, ContentStillBeingTypedInTheGridIsSavedOnClose)
{
    OpenAt("Projects", "PROJECTID", 1);
    OpenAt("Runs", "RUNID", 1);
    TfrmInitial window(Context());
    window.show();
    auto* grid = Find<QTableView>(&window, "grd_CntSysNeq");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // F2 opens the cell editor. The text typed there is still only in the editor, not in the
    // model, when close is called.
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto* cell = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, "7.5");
    // The save on close must commit the editor's pending text, 7.5, to CNTSYSNEQ.
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Sql("SELECT FIRST 1 CNTSYSNEQ FROM CNTSYSNEQ WHERE RUNID=1 ORDER BY Z").toDouble(), 7.5);
}

TEST_F(LocationEditorsTest, ProjectsInsertFocusesTheDescriptionAndDoubleClickChooses)
{
    QDir().mkpath(scratch.Path("runs"));
    // The projects window needs run operations. Their run directory is a scratch folder, which is
    // created first.
    TRunOperations runs(*dm, ui, clock, [this] { return scratch.Path("runs"); }, BinDir());
    OpenAt("Projects", "PROJECTID", 1);
    TfrmProjects window(Context(), runs);
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Projects"));
    // The navigator reads as everywhere: |<  >|  +  -  Post  Cancel.
    QStringList order;
    auto* navigator = Find<QWidget>(&window, "nav_Projects");
    // Reads the button texts in layout order and skips any layout item that is not a push button.
    for (int i = 0; i < navigator->layout()->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(navigator->layout()->itemAt(i)->widget()))
            order << button->text();
    EXPECT_EQ(order, (QStringList{"|<", ">|", "+", "-", "Post", "Cancel"}));
    Click(&window, "nav_Projects_insert");
    auto* description = Find<QLineEdit>(&window, "edt_DESCRIPTION");
    EXPECT_EQ(window.focusWidget(), description);
    TypeInto(description, "Third project");
    Click(&window, "nav_Projects_post");
    EXPECT_EQ(Count("PROJECTS WHERE DESCRIPTION='Third project'"), 1);

    auto* grid = Find<QTableView>(&window, "grd_Projects");
    const QRect first = grid->visualRect(grid->model()->index(0, 1));
    // A single click first selects the first row. The double click then chooses that row and
    // closes the window.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_FALSE(window.isVisible());
    // PROJECTID 1 is current after the choice, even though a third project has just been posted.
    EXPECT_EQ(T("Projects").Integer("PROJECTID"), 1);
}

TEST_F(LocationEditorsTest, DeletingAProjectTakesItsRuns)
{
    QDir().mkpath(scratch.Path("runs"));
    TRunOperations runs(*dm, ui, clock, [this] { return scratch.Path("runs"); }, BinDir());
    OpenAt("Projects", "PROJECTID", 2);
    // Project 2 must have runs, or the deletion would not show that its runs are deleted with it.
    ASSERT_GT(Count("RUNS WHERE PROJECTID=2"), 0);
    TfrmProjects window(Context(), runs);
    window.show();
    ui.Expect(TMsgKind::Confirmation, "Delete record ?", TAnswer::Yes);
    Click(&window, "nav_Projects_delete");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Count("PROJECTS WHERE PROJECTID=2"), 0);
    EXPECT_EQ(Count("RUNS WHERE PROJECTID=2"), 0);
}

// Host that answers the multiple-run question without a dialog: it fills in TMultipleRunOptions{1,
// true} and returns true.
class NoQuestionsHost : public ICalculationHost {
public:
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        options = TMultipleRunOptions{1, true};
        return true;
    }
};

TEST_F(LocationEditorsTest, RunOnAnEditedCopiedLocationIsCalculated)
{
    OpenOn("ZANDVLIET");
    {
        TfrmLocations window(Context());
        window.show();
        Click(&window, "btnCopy");
        // These values are typed after the copy, so the run uses edited fields of the copied
        // location.
        TypeInto(Find<QLineEdit>(&window, "edt_ZPNDMAX"), "0.02");
        TypeInto(Find<QLineEdit>(&window, "edt_TEMLBOSTA"), "11");
        Click(&window, "nav_Locations_post");
        window.close();
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n');
    // Points run 1 at the copied location and sets an earlier end time for it.
    Exec("UPDATE RUNS SET LOCATIONCODE='copy_ZANDVLIET', TIMEND='1992-12-31' WHERE RUNID=1");
    OpenAt("Projects", "PROJECTID", 1);
    // Refreshed so that the Runs dataset sees the changed row.
    T("Runs").OpenOrRefresh();
    const QString runDir = scratch.Path("runs");
    QDir().mkpath(runDir);
    dm->SetRunDirectory(runDir);
    NoQuestionsHost host;
    TRunCalculator(*dm, ui, clock, host, runDir, BinDir()).CalculateRuns({1});
    // When the check fails, the run's MODELERRORTEXT is printed with it.
    EXPECT_EQ(Sql("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=1"), "Available")
        << Sql("SELECT MODELERRORTEXT FROM RUNS WHERE RUNID=1").toString();
}

} // namespace
