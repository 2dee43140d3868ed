// The management-scheme windows driven as a user: tillage and deposition as the
// plain case of the editor rules, then what the application and irrigation windows
// add.
#include "WindowFixture.h"

#include "editors/TfrmSchemes.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace {

// The question asked when a window with unsaved changes closes; each test sets the answer it
// needs.
const QString kSave = QStringLiteral("Save the changed information ?");
// The message shown when a scheme whose LOCKED column is Yes is edited.
const QString kLocked = QStringLiteral("Record is locked because it is a predefined record");

} // namespace

// Each test creates its own window after OpenAt has positioned the scheme dataset, so the window
// opens on a known row.
class SchemeWindowsTest : public WindowTest {};

// Follows one tillage scheme from start to end. PLOUGH is current on opening, a new DISC scheme is
// inserted and posted through the navigator, and a tillage is added to DISC. Deleting PLOUGH after
// the confirmation also removes its tillages.
TEST_F(SchemeWindowsTest, TillageSchemeInsertedPostedAndDeletedWithItsTillages)
{
    OpenAt(QStringLiteral("TillageSchemes"), QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("PLOUGH"));
    TfrmTillageSchemes window(Context());
    Show(window);
    EXPECT_EQ(window.windowTitle(), Caption("Tillage Schemes"));
    EXPECT_EQ(T(QStringLiteral("TillageSchemes")).Text(QStringLiteral("TILLAGESCHEMECODE")), QStringLiteral("PLOUGH"));
    // pnlDetails holds the child rows. It shows while the scheme is browsed and hides during an
    // insert, when lblSaveFirst takes its place.
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));
    // Counted before the delete so the test first proves that PLOUGH has tillages; with none, the
    // cascade check at the end would pass without proving anything.
    const int ploughRows = Count(QStringLiteral("TILLAGES WHERE TILLAGESCHEMECODE = 'PLOUGH'"));
    ASSERT_GT(ploughRows, 0);

    // A new scheme: its code takes the focus, the tillages wait until it is saved.
    Click(&window, QStringLiteral("nav_TillageSchemes_insert"));
    // Insert moves the focus to the code field, the key of the new row.
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QWidget*>(QStringLiteral("edt_TILLAGESCHEMECODE")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("lblSaveFirst")));
    EXPECT_EQ(Find<QLabel>(&window, QStringLiteral("lblSaveFirst"))->text(),
              QStringLiteral("Tillages will only be shown after you have saved your changes"));
    Type(&window, QStringLiteral("edt_TILLAGESCHEMECODE"), QStringLiteral("DISC"));
    Type(&window, QStringLiteral("edt_DESCRIPTION"), QStringLiteral("Disc harrow"));
    Click(&window, QStringLiteral("nav_TillageSchemes_post")); // the navigator saves without asking
    // Once posted, the scheme exists, so the details return and the save-first label goes.
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE = 'DISC'")).toString(),
              QStringLiteral("Disc harrow"));
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("lblSaveFirst")));

    // A tillage of the new scheme, date typed day first.
    Click(&window, QStringLiteral("nav_Tillages_insert"));
    // 15/10/2001 is read day first and stored as 2001-10-15, as the query below checks, not as a
    // fifteenth month.
    Type(&window, QStringLiteral("edt_MDATE"), QStringLiteral("15/10/2001"));
    Type(&window, QStringLiteral("edt_DEPTH"), QStringLiteral("0.25"));
    Click(&window, QStringLiteral("nav_Tillages_post"));
    // The test never types a scheme code, yet the tillage belongs to DISC, the current scheme.
    EXPECT_EQ(Column(QStringLiteral("SELECT MDATE || '/' || DEPTH FROM TILLAGES WHERE TILLAGESCHEMECODE = 'DISC'")),
              QStringList{QStringLiteral("2001-10-15/0.2500000000000000")});

    // Deleting PLOUGH asks, and its tillages go with it.
    ASSERT_TRUE(T(QStringLiteral("TillageSchemes")).Locate(QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("PLOUGH")));
    // The confirmation has to be expected before the click that asks it; answering Yes lets the
    // delete go ahead.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    Click(&window, QStringLiteral("nav_TillageSchemes_delete"));
    EXPECT_EQ(Count(QStringLiteral("TILLAGESCHEMES WHERE TILLAGESCHEMECODE = 'PLOUGH'")), 0);
    EXPECT_EQ(Count(QStringLiteral("TILLAGES WHERE TILLAGESCHEMECODE = 'PLOUGH'")), 0);
    // The fixture's list of errors must stay empty, and it is printed when it does not.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

// The placeholder scheme No is listed without its edit group or details. Moving to DRIFT01 brings
// both back, and once DRIFT01 is locked, typing into it is refused.
TEST_F(SchemeWindowsTest, PlaceholderAndPredefinedDepositionSchemes)
{
    OpenAt(QStringLiteral("DepositionSchemes"), QStringLiteral("DEPOSITIONSCHEMECODE"), QStringLiteral("No"));
    TfrmDepositions window(Context());
    Show(window);
    EXPECT_EQ(window.windowTitle(), Caption("Deposition Schemes"));
    // The placeholder is listed but has neither edit group nor depositions.
    EXPECT_FALSE(Shown(&window, QStringLiteral("grpEdit_DepositionSchemes")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("pnlDetails")));
    ASSERT_TRUE(T(QStringLiteral("DepositionSchemes")).Locate(QStringLiteral("DEPOSITIONSCHEMECODE"), QStringLiteral("DRIFT01")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("grpEdit_DepositionSchemes")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));

    // A predefined scheme refuses the first key typed into it.
    Exec(QStringLiteral("UPDATE DEPOSITIONSCHEMES SET LOCKED = 'Yes' WHERE DEPOSITIONSCHEMECODE = 'DRIFT01'"));
    // Refresh rereads the row so the dataset holds the LOCKED value that Exec wrote straight to
    // the database.
    T(QStringLiteral("DepositionSchemes")).Refresh();
    auto* description = Find<QLineEdit>(&window, QStringLiteral("edt_DESCRIPTION"));
    description->setFocus();
    // The first key press is rejected: the locked message appears once, the dataset stays in
    // Browse and the description keeps its stored text.
    QTest::keyClicks(description, QStringLiteral("x"));
    EXPECT_EQ(ui.Texts(), QStringList{kLocked});
    EXPECT_EQ(T(QStringLiteral("DepositionSchemes")).State(), TDatasetState::Browse);
    EXPECT_EQ(description->text(), QStringLiteral("Spray drift from neighbouring fields in May"));
}

// Closing with a pending edit asks the save question. Cancel keeps the window open in Edit, and
// Yes posts the new description before the window closes.
TEST_F(SchemeWindowsTest, EditedDescriptionIsPostedWithTheQuestionOnClose)
{
    OpenAt(QStringLiteral("TillageSchemes"), QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("PLOUGH"));
    TfrmTillageSchemes window(Context());
    Show(window);
    Type(&window, QStringLiteral("edt_DESCRIPTION"), QStringLiteral("Deep ploughing"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Cancel);
    EXPECT_FALSE(window.close()); // Cancel keeps the window and the edit
    EXPECT_EQ(T(QStringLiteral("TillageSchemes")).State(), TDatasetState::Edit);
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE = 'PLOUGH'")).toString(),
              QStringLiteral("Deep ploughing"));
}

// Each test starts with DEMO_ABS current and the application schemes window shown. The window is
// held in a unique_ptr so that TearDown destroys it before the base fixture's TearDown runs.
class ApplicationWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        OpenAt(QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("DEMO_ABS"));
        window = std::make_unique<TfrmApplicationSchemes>(Context());
        Show(*window);
    }
    void TearDown() override
    {
        window.reset();
        WindowTest::TearDown();
    }
    // Finds the parameter field in the edit group of the given table, then the label whose buddy
    // is that field, so it is the label placed beside the field. Returns nullptr when no label is
    // tied to it.
    QLabel* ParameterLabel(const QString& table)
    {
        auto* edit = Find<QWidget>(window.get(), QStringLiteral("grpEdit_") + table);
        QWidget* field = edit->findChild<QWidget*>(QStringLiteral("edt_APPLICATIONPARAMETER"));
        for (QLabel* label : edit->findChildren<QLabel*>())
            if (label->buddy() == field)
                return label;
        return nullptr;
    }
    std::unique_ptr<TfrmApplicationSchemes> window;
};

// The 20 April row is AppSolTil, so the label starts as Depth (m):. Choosing AppSolSur hides both
// label and field, AppSolInj brings them back with the depth label, and AppCrpUsr relabels the
// field as a fraction. Cancel drops the changed type.
TEST_F(ApplicationWindowTest, ApplicationTypeDecidesTheParameterField)
{
    EXPECT_EQ(window->windowTitle(), Caption("Application Schemes"));
    TDataset& abs = T(QStringLiteral("ApplicationsAbsolute"));
    ASSERT_TRUE(abs.Locate(QStringLiteral("MDATE"), QDate(1991, 4, 20))); // AppSolTil
    QLabel* label = ParameterLabel(QStringLiteral("ApplicationsAbsolute"));
    QWidget* absoluteEdit = Find<QWidget>(window.get(), QStringLiteral("grpEdit_ApplicationsAbsolute"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Depth (m):"));

    Choose(absoluteEdit, QStringLiteral("edt_APPLICATIONTYPECODE"), QStringLiteral("AppSolSur"));
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(Shown(window.get(), QStringLiteral("edt_APPLICATIONPARAMETER")));
    Choose(absoluteEdit, QStringLiteral("edt_APPLICATIONTYPECODE"), QStringLiteral("AppSolInj"));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Depth (m):"));
    Choose(absoluteEdit, QStringLiteral("edt_APPLICATIONTYPECODE"), QStringLiteral("AppCrpUsr"));
    EXPECT_EQ(label->text(), QStringLiteral("Fraction intercepted(-):"));
    abs.Cancel();
}

// Each copy button copies the current row of its page to the next day. On the absolute page 15
// June gains a row on 16 June, and on the relative page of DEMO_REL the row at 30 gains a copy at
// 31.
TEST_F(ApplicationWindowTest, RowCopiesComeOneDayLater)
{
    TDataset& abs = T(QStringLiteral("ApplicationsAbsolute"));
    ASSERT_TRUE(abs.Locate(QStringLiteral("MDATE"), QDate(1991, 6, 15)));
    Click(window.get(), QStringLiteral("btnCopyAbsolute"));
    EXPECT_EQ(Column(QStringLiteral("SELECT APPLICATIONTYPECODE || '/' || DOSAGE FROM APPLICATIONSABSOLUTE WHERE "
                                    "APPLICATIONSCHEMECODE = 'DEMO_ABS' AND MDATE = '1991-06-16'")),
              QStringList{QStringLiteral("AppCrpUsr/0.5000000000000000")});

    ASSERT_TRUE(T(QStringLiteral("ApplicationSchemes"))
                    .Locate(QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("DEMO_REL")));
    auto* pages = Find<QTabWidget>(window.get(), QStringLiteral("pgcApplications"));
    // Index 1 is the relative page, made current before its row is located and its copy button
    // clicked.
    pages->setCurrentIndex(1);
    ASSERT_TRUE(T(QStringLiteral("ApplicationsRelative")).Locate(QStringLiteral("DATERELATIVE"), 30));
    Click(window.get(), QStringLiteral("btnCopyRelative"));
    EXPECT_EQ(Column(QStringLiteral("SELECT DATERELATIVE FROM APPLICATIONSRELATIVE WHERE APPLICATIONSCHEMECODE = "
                                    "'DEMO_REL' ORDER BY DATERELATIVE")),
              (QStringList{QStringLiteral("-5"), QStringLiteral("30"), QStringLiteral("31")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

// btnCopy copies the current scheme under copy_ followed by the old code, prefixes the description
// the same way, leaves LOCKED at No and makes the copy current. DEMO_ABS's three absolute rows
// come along.
TEST_F(ApplicationWindowTest, SchemeCopyTakesBothKindsOfApplicationsInOneGo)
{
    Click(window.get(), QStringLiteral("btnCopy"));
    EXPECT_EQ(T(QStringLiteral("ApplicationSchemes")).Text(QStringLiteral("APPLICATIONSCHEMECODE")),
              QStringLiteral("copy_DEMO_ABS"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION || '/' || LOCKED FROM APPLICATIONSCHEMES WHERE "
                                 "APPLICATIONSCHEMECODE = 'copy_DEMO_ABS'")).toString(),
              QStringLiteral("copy_Spring applications on fixed dates/No"));
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSABSOLUTE WHERE APPLICATIONSCHEMECODE = 'copy_DEMO_ABS'")), 3);

    // A second copy before renaming is refused whole: no scheme, no rows.
    ASSERT_TRUE(T(QStringLiteral("ApplicationSchemes"))
                    .Locate(QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("DEMO_ABS")));
    // Copying DEMO_ABS again would make copy_DEMO_ABS a second time. One error is reported, and
    // the unchanged counts show that the scheme and its rows are refused together.
    Click(window.get(), QStringLiteral("btnCopy"));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSCHEMES WHERE APPLICATIONSCHEMECODE STARTING WITH 'copy_'")), 1);
    EXPECT_EQ(Count(QStringLiteral("APPLICATIONSABSOLUTE WHERE APPLICATIONSCHEMECODE = 'copy_DEMO_ABS'")), 3);
}

// Inserting a scheme hides the application pages behind the save-first label. Cancel brings them
// back and puts the focus on the scheme grid.
TEST_F(ApplicationWindowTest, NewSchemeHidesTheApplicationsUntilSaved)
{
    Click(window.get(), QStringLiteral("nav_ApplicationSchemes_insert"));
    EXPECT_FALSE(Shown(window.get(), QStringLiteral("pgcApplications")));
    EXPECT_EQ(Find<QLabel>(window.get(), QStringLiteral("lblSaveFirst"))->text(),
              QStringLiteral("Applications will only be shown after you have saved your changes"));
    EXPECT_TRUE(Shown(window.get(), QStringLiteral("lblSaveFirst")));
    Click(window.get(), QStringLiteral("nav_ApplicationSchemes_cancel"));
    EXPECT_TRUE(Shown(window.get(), QStringLiteral("pgcApplications")));
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>(QStringLiteral("grd_ApplicationSchemes")));
}

TEST_F(SchemeWindowsTest, IrrigationPanelFollowsTheTypeAndOnlyCopiesMakeSchemes)
{
    OpenAt(QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("ORBA"));
    TfrmIrrigationSchemes window(Context());
    Show(window);
    EXPECT_EQ(window.windowTitle(), Caption("Irrigation Schemes"));
    // The scheme navigator moves only.
    for (const char* missing : {"insert", "delete", "post", "cancel", "prior", "next"})
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("nav_IrrigationSchemes_") + QLatin1String(missing)), nullptr);
    // The scheme navigator keeps only movement buttons such as first, so new schemes come only
    // from btnCopy, while the irrigation navigator still has insert.
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("nav_IrrigationSchemes_first")), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("nav_Irrigations_insert")), nullptr);

    // An automatic type has no dates and cannot be copied.
    EXPECT_FALSE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_EQ(Find<QLabel>(&window, QStringLiteral("lblSaveFirst"))->text(),
              QStringLiteral("This irrigation scheme can have \nno irrigations"));
    // For ORBA the note is the no-irrigations text joined with a newline, the details are hidden
    // and copying is disabled, which is what IrrigationPanel gives in Browse for a type without
    // irrigations.
    EXPECT_FALSE(Find<QPushButton>(&window, QStringLiteral("btnCopy"))->isEnabled());

    // A dated scheme shows its irrigations and copies with them.
    ASSERT_TRUE(T(QStringLiteral("IrrigationSchemes"))
                    .Locate(QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("DEMO_DATED")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("lblSaveFirst")));
    const int rows = Count(QStringLiteral("IRRIGATIONS WHERE IRRIGATIONSCHEMECODE = 'DEMO_DATED'"));
    ASSERT_GT(rows, 0);

    // Editing the description hides them until saved.
    auto* description = Find<QLineEdit>(&window, QStringLiteral("edt_DESCRIPTION"));
    description->setFocus();
    // One typed character puts the scheme into Edit, which hides the details, shows the save-first
    // note and disables copying until Cancel returns to Browse.
    QTest::keyClicks(description, QStringLiteral("!"));
    EXPECT_FALSE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_EQ(Find<QLabel>(&window, QStringLiteral("lblSaveFirst"))->text(),
              QStringLiteral("Irrigations will only be shown after\nyou have saved your changes"));
    EXPECT_FALSE(Find<QPushButton>(&window, QStringLiteral("btnCopy"))->isEnabled());
    T(QStringLiteral("IrrigationSchemes")).Cancel();
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));

    // The copy takes every irrigation of DEMO_DATED, counted earlier, and copy_DEMO_DATED becomes
    // the current scheme.
    Click(&window, QStringLiteral("btnCopy"));
    EXPECT_EQ(Count(QStringLiteral("IRRIGATIONS WHERE IRRIGATIONSCHEMECODE = 'copy_DEMO_DATED'")), rows);
    EXPECT_EQ(T(QStringLiteral("IrrigationSchemes")).Text(QStringLiteral("IRRIGATIONSCHEMECODE")),
              QStringLiteral("copy_DEMO_DATED"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}
