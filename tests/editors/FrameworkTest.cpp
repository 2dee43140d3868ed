// The shared editor behaviour on a window that is nothing but its description.
#include "EditorFixtures.h"

#include "../mainwindow/MainWindowSession.h"
#include "TfrmMain.h"
#include "editors/TfrmBoundaries.h"
#include "editors/TfrmSchemes.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

// The plan describes a whole editor: TillageSchemes as the master, with a grid, code and
// description fields and comments, Tillages as its detail, and copy settings that duplicate a
// scheme with its tillages.
EditorPlan Tillage()
{
    return EditorPlan{
        .name = "TfrmTillageSchemes",
        .title = "Tillage Schemes",
        .open = {"TillageSchemes", "Tillages"},
        .tables = {{.table = "TillageSchemes",
                    .grid = {{"TILLAGESCHEMECODE", "Code"}, {"DESCRIPTION", "Description"}},
                    .fields = {Code("TILLAGESCHEMECODE", "Code:"), AsciiText("DESCRIPTION", "Description:")},
                    .comments = true}},
        .details = {{.table = "Tillages",
                     .grid = {{"MDATE", "Date"}, {"DEPTH", "Depth (m)"}},
                     .fields = {Date("MDATE", "Date:"), Real("DEPTH", "Depth (m):")}}},
        .saveFirst = "Tillages will only be shown after you have saved your changes",
        .placeholderNO = true,
        .copy = TCopyPlan{.codeColumn = "TILLAGESCHEMECODE", .nameColumn = "DESCRIPTION", .details = {{"Tillages"}}},
    };
}

using FrameworkTest = EditorTest;

// On the record with code "No", the edit group, the copy button and the details stay hidden, and
// moving to PLOUGH shows them all. Typing a change hides the details behind the save-first label
// until the record is saved.
TEST_F(FrameworkTest, PlaceholderRecordAndDetailsWhileEditing)
{
    OpenAt("TillageSchemes", "TILLAGESCHEMECODE", "No");
    EditorWindow window(Context(), Tillage());
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Tillage Schemes"));
    auto* edit = Find<QGroupBox>(&window, "grpEdit_TillageSchemes");
    auto* copy = Find<QPushButton>(&window, "btnCopy");
    auto* details = Find<QWidget>(&window, "pnlDetails");
    auto* label = Find<QLabel>(&window, "lblSaveFirst");
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_FALSE(details->isVisible());

    T("TillageSchemes").Locate("TILLAGESCHEMECODE", "PLOUGH");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_TRUE(details->isVisible());
    TypeInto(Find<QLineEdit>(&window, "edt_DESCRIPTION"), "Ploughing in spring");
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Tillages will only be shown after you have saved your changes");
    // Leaving the record saves it with the usual question.
    ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::Yes);
    Click(&window, "nav_TillageSchemes_first");
    EXPECT_EQ(Sql("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE='PLOUGH'"), "Ploughing in spring");
    EXPECT_FALSE(label->isVisible());
}

// The comment dialog keeps 250 characters. Of the 260 'a' keys only 250 arrive, and the first key
// sent, a non-ASCII character, is not kept. Although the fixture closes the dialog as Rejected,
// the text goes into the record buffer and puts the table in Edit; it reaches the database only
// when the record is posted.
TEST_F(FrameworkTest, CommentsAreLimitedAndPlainAndPostedWithTheRecord)
{
    OpenAt("TillageSchemes", "TILLAGESCHEMECODE", "PLOUGH");
    EditorWindow window(Context(), Tillage());
    window.show();
    QString shown;
    onChild = [&](QDialog& child) {
        EXPECT_EQ(child.windowTitle(), Caption("Comment"));
        auto* memo = child.findChild<QPlainTextEdit*>("memComments");
        ASSERT_NE(memo, nullptr);
        memo->setFocus();
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(QChar(0xE9)), {});
        for (int i = 0; i < 260; ++i)
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, "a", {});
        shown = memo->toPlainText();
    };
    Click(&window, "btnComments_TillageSchemes");
    EXPECT_EQ(shown, QString(250, 'a'));
    EXPECT_EQ(T("TillageSchemes").State(), TDatasetState::Edit);
    EXPECT_EQ(T("TillageSchemes").Text("COMMENTS"), QString(250, 'a'));
    EXPECT_NE(Sql("SELECT COMMENTS FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE='PLOUGH'").toString(), QString(250, 'a'));
    Click(&window, "nav_TillageSchemes_post");
    EXPECT_EQ(Sql("SELECT COMMENTS FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE='PLOUGH'").toString(), QString(250, 'a'));
}

// Return in a line edit neither copies nor posts. No row is added, the window stays open in Edit,
// and no question was asked.
TEST_F(FrameworkTest, EnterInAFieldNeitherCopiesNorSaves)
{
    OpenAt("TillageSchemes", "TILLAGESCHEMECODE", "PLOUGH");
    EditorWindow window(Context(), Tillage());
    window.show();
    const int schemes = Count("TILLAGESCHEMES");
    auto* description = Find<QLineEdit>(&window, "edt_DESCRIPTION");
    TypeInto(description, "Ploughing in spring");
    QTest::keyClick(description, Qt::Key_Return);
    EXPECT_EQ(Count("TILLAGESCHEMES"), schemes);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(T("TillageSchemes").State(), TDatasetState::Edit);
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

// Answering No to the question on close cancels the edit and closes the window, leaving the stored
// description as it was.
TEST_F(FrameworkTest, NoToTheSaveQuestionOnCloseDropsTheChangeAndCloses)
{
    OpenAt("TillageSchemes", "TILLAGESCHEMECODE", "PLOUGH");
    const QVariant stored = Sql("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE='PLOUGH'");
    EditorWindow window(Context(), Tillage());
    window.show();
    TypeInto(Find<QLineEdit>(&window, "edt_DESCRIPTION"), "Ploughing in spring");
    ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::No);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(T("TillageSchemes").State(), TDatasetState::Browse);
    EXPECT_EQ(Sql("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE='PLOUGH'"), stored);
}

TEST_F(FrameworkTest, InsertFocusesTheFieldOfItsOwnTableWhereAnotherTableHasTheSameColumn)
{
    struct TCase {
        const char* masterTable;
        const char* keyColumn;
        const char* code;
        std::function<std::unique_ptr<EditorWindow>(const TEditorContext&)> make;
        const char* table;
        const char* column;
    };
    const TCase cases[] = {
        {"Locations", "LOCATIONCODE", "ZANDVLIET",
         [](const TEditorContext& c) { return std::make_unique<TfrmBoundaries>(c); }, "LocationLboGroundWaterTS",
         "MDATE"},
        {"ApplicationSchemes", "APPLICATIONSCHEMECODE", "DEMO_ABS",
         [](const TEditorContext& c) { return std::make_unique<TfrmApplicationSchemes>(c); }, "ApplicationsAbsolute",
         "APPLICATIONTYPECODE"},
    };
    // After the detail's insert button, the focus must land on the column's field inside that
    // detail's own edit group and be visible.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table);
        OpenAt(c.masterTable, c.keyColumn, c.code);
        std::unique_ptr<EditorWindow> window = c.make(Context());
        window->show();
        Click(window.get(), QString("nav_%1_insert").arg(c.table));
        QWidget* focus = window->focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), QString("edt_") + c.column);
        EXPECT_TRUE(focus->isVisible());
        EXPECT_TRUE(Find<QWidget>(window.get(), QString("grpEdit_") + c.table)->isAncestorOf(focus));
        // Cancel drops the pending insert before the next case.
        T(c.table).Cancel();
    }
}

TEST_F(FrameworkTest, ClickingARowWhileANewRecordIsPendingGoesToTheRecordClicked)
{
    Exec("INSERT INTO TILLAGESCHEMES (TILLAGESCHEMECODE, DESCRIPTION, LOCKED) VALUES ('DISC', 'Disc harrow', 'No')");
    // One pass leaves the new record untouched; the other types the code ZZZ. Clicking row 1,
    // DISC, must move to DISC either way: the untouched record is dropped without a question,
    // while the typed one is saved after Yes, as the final count of ZZZ shows. No error reaches
    // the handler.
    for (const QString& typed : {QString(), QString("ZZZ")}) {
        SCOPED_TRACE(typed.toStdString());
        OpenAt("TillageSchemes", "TILLAGESCHEMECODE", "DISC");
        EditorWindow window(Context(), Tillage());
        window.show();
        Click(&window, "nav_TillageSchemes_insert");
        if (!typed.isEmpty()) {
            TypeInto(Find<QLineEdit>(&window, "edt_TILLAGESCHEMECODE"), typed);
            ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::Yes);
        }
        auto* grid = Find<QTableView>(&window, "grd_TillageSchemes");
        const QModelIndex disc = grid->model()->index(1, 0);
        ASSERT_EQ(disc.data().toString(), "DISC");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(disc).center());
        EXPECT_EQ(T("TillageSchemes").Text("TILLAGESCHEMECODE"), "DISC");
        EXPECT_EQ(Find<QLineEdit>(&window, "edt_TILLAGESCHEMECODE")->text(), "DISC");
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    }
    EXPECT_EQ(Count("TILLAGESCHEMES WHERE TILLAGESCHEMECODE = 'ZZZ'"), 1);
}

class MainWindowEditorsTest : public TMainWindowTest {};

TEST_F(MainWindowEditorsTest, EditMenuAndButtonsOpenTheEditorsOnTheRun)
{
    TfrmMain& main = *session.window;
    QStringList opened;
    QString locationShown;
    // ExecDialog is replaced, so each editor opened from a menu item or button is recorded, shown
    // and closed without running modally.
    main.ExecDialog = [&](QDialog& dialog) {
        opened << dialog.objectName();
        dialog.show();
        if (auto* code = dialog.findChild<QLineEdit*>("edt_LOCATIONCODE"))
            locationShown = code->text();
        dialog.close();
        return int(QDialog::Rejected);
    };
    TDataset& runs = session.dm->Table("Runs");
    runs.Last();
    const QString location = runs.Text("LOCATIONCODE");
    // The Locations editor opens on the location of the last run, where Runs was left.
    main.findChild<QAction*>("Locations1")->trigger();
    EXPECT_EQ(opened, QStringList{"TfrmLocations"});
    EXPECT_EQ(locationShown, location);

    auto* more = main.findChild<QPushButton*>("btnLocation");
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    auto* projects = main.findChild<QPushButton*>("btnProjects");
    ASSERT_TRUE(projects->isEnabled());
    QTest::mouseClick(projects, Qt::LeftButton);
    // The buttons and these menu actions open their editors in this order. AllConsumed checks that
    // no queued answer was left unused.
    for (const char* action : {"InitialConditionsForPesticides1", "InitialConditionsForGroundwater1", "Projects1"})
        main.findChild<QAction*>(action)->trigger();
    EXPECT_EQ(opened, (QStringList{"TfrmLocations", "TfrmLocations", "TfrmProjects", "TfrmInitial",
                                   "TfrmInitialGroundWater", "TfrmProjects"}));
    EXPECT_TRUE(ui.AllConsumed());
}

} // namespace
