// The crop-calendar, crops, substances and transformation-scheme windows driven as
// a user.
#include "WindowFixture.h"

#include "editors/TfrmCropCalendar.h"
#include "editors/TfrmSubstances.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace {

// The error text the metabolite editor gives for a scheme row whose input and output substance are
// the same; the last test answers it first with Cancel and then with Ignore.
const QString kSame = QStringLiteral("Input and output substance cannot be the same");
// The warning expected once the scheme editor is left with DEMO's fractions at 0.6 and 0.5, a sum
// of 1.1.
const QString kSumAboveOne = QStringLiteral("Sum of fractions greater than one; this seldom occurs.");

} // namespace

// Adds nothing to WindowTest; every helper used below comes from that fixture.
class CropWindowsTest : public WindowTest {};

// The crops panel of the calendar window follows the current calendar row: hidden on the "No"
// placeholder, hidden while the calendar has unposted edits, shown again after Post.
TEST_F(CropWindowsTest, CalendarHidesItsCropsForThePlaceholderAndWhileEdited)
{
    // Puts CultivationSequences on MAIZE before the window is built, so the window starts on a
    // real calendar and shows its details.
    OpenAt(QStringLiteral("CultivationSequences"), QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("MAIZE"));
    TfrmCropCalendar window(Context());
    Show(window);
    EXPECT_EQ(window.windowTitle(), Caption("Crop Calendar"));
    // After Show, keyboard focus must be in the calendars grid.
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QWidget*>(QStringLiteral("grd_CultivationSequences")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));
    // Two navigators per table: one edits, one moves.
    for (const char* name : {"nav_CultivationSequences_insert", "nav_CultivationSequences_first",
                             "nav_CultivationSequencexCropsA_post", "nav_CultivationSequencexCropsA_last"})
        EXPECT_NE(window.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // The second navigator for the calendars is found by its own name, apart from the editing one
    // checked in the loop above.
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("nav2_CultivationSequences")), nullptr);

    TDataset& calendars = T(QStringLiteral("CultivationSequences"));
    // "No" is the placeholder code; on it both the details panel and the calendar's edit group
    // disappear.
    ASSERT_TRUE(calendars.Locate(QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("No")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("grpEdit_CultivationSequences")));
    // Moving back to a real calendar must restore both, so visibility is recomputed on each record
    // move and not only when the window opens.
    ASSERT_TRUE(calendars.Locate(QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("WWHEAT")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("grpEdit_CultivationSequences")));

    auto* name = Find<QLineEdit>(&window, QStringLiteral("edt_NAME"));
    // Typing into the name puts the calendar into edit, which hides the crops panel and shows the
    // save-first label instead.
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral(" (2)"));
    EXPECT_FALSE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_EQ(Find<QLabel>(&window, QStringLiteral("lblSaveFirst"))->text(),
              QStringLiteral("Browse Crops in Calendar will only be shown after you have saved your changes"));
    // Posting ends the edit, so the panel returns and the typed suffix is in the database.
    Click(&window, QStringLiteral("nav_CultivationSequences_post"));
    EXPECT_TRUE(Shown(&window, QStringLiteral("pnlDetails")));
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM CULTIVATIONSEQUENCES WHERE CULTIVATIONSEQUENCECODE = 'WWHEAT'")).toString(),
              QStringLiteral("Winter wheat every year (2)"));

    // An unticked "Repeat Crop Calendar" is refused and ticked again.
    auto* repeat = Find<QCheckBox>(&window, QStringLiteral("edt_REPEATCROPS"));
    // The click at x = 4, mid-height, lands on the box's indicator, so it really toggles the check
    // and leaves the calendar in edit.
    QTest::mouseClick(repeat, Qt::LeftButton, {}, QPoint(4, repeat->height() / 2));
    EXPECT_FALSE(repeat->isChecked());
    Click(&window, QStringLiteral("nav_CultivationSequences_post"));
    // ui.Texts() collects every message the window shows; the refusal must be the latest one.
    ASSERT_FALSE(ui.Texts().isEmpty());
    EXPECT_TRUE(ui.Texts().last().startsWith(QStringLiteral("Repeat crop calendar must be checked for")));
    // The window ticks the box again itself, and the calendar stays in Edit because the post was
    // refused.
    EXPECT_TRUE(repeat->isChecked());
    EXPECT_EQ(calendars.State(), TDatasetState::Edit);
    // Cancel drops the refused edit so it is never written.
    calendars.Cancel();
}

// The stages and crop buttons open their windows on the crop of the calendar's current crop row.
TEST_F(CropWindowsTest, CalendarOpensStagesAndCropsOnItsCropRow)
{
    OpenAt(QStringLiteral("CultivationSequences"), QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("POTATO"));
    TfrmCropCalendar window(Context());
    Show(window);
    QString stageInfo;
    int stages = -1;
    // onChild runs while each child dialog is open, so the stage window's crop edit and the stage
    // table's record count are read as that window sees them.
    onChild = [&](QDialog& child) {
        if (child.objectName() == QLatin1String("TfrmStages")) {
            stageInfo = child.findChild<QLineEdit*>(QStringLiteral("edt_CROPCODE"))->text();
            stages = T(QStringLiteral("CultivationSequencexCropsB")).RecordCount();
        }
    };
    Click(&window, QStringLiteral("btnStages"));
    Click(&window, QStringLiteral("btnCrop"));
    // children records the object name of each dialog opened, in order: stages first, crops
    // second.
    EXPECT_EQ(children, (QStringList{QStringLiteral("TfrmStages"), QStringLiteral("TfrmCrops")}));
    EXPECT_EQ(stageInfo, QStringLiteral("POTATO"));
    // The stage count seen inside the window must equal the stored stage rows of crop row 3.
    EXPECT_EQ(stages, Count(QStringLiteral("CULTIVATIONSEQUENCEXCROPSB WHERE CULTIVATIONSEQUENCEXCROPID = 3")));
    // After the crops window closes, the Crops table is still on the calendar row's crop.
    EXPECT_EQ(T(QStringLiteral("Crops")).Text(QStringLiteral("CROPCODE")), QStringLiteral("POTATO"));
}

// Copying a crop writes a copy_ record with its own root densities, and the copy's densities can
// then be edited in the root density window.
TEST_F(CropWindowsTest, CropCopyTakesRootDensitiesAndLeavesTheWizardAlone)
{
    OpenAt(QStringLiteral("Crops"), QStringLiteral("CROPCODE"), QStringLiteral("MAIZE"));
    TfrmCrops window(Context());
    Show(window);
    EXPECT_EQ(window.windowTitle(), Caption("Crops"));
    // The copy gets code copy_MAIZE, a copy_ prefixed name, ORBASELECTED 0 and LOCKED No, all
    // checked through one concatenated string.
    Click(&window, QStringLiteral("btnCopy"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME || '/' || ORBASELECTED || '/' || LOCKED FROM CROPS WHERE CROPCODE = 'copy_MAIZE'"))
                  .toString(),
              QStringLiteral("copy_Maize/0/No"));
    // Root densities are compared as "depth:density" strings in depth order, so each depth of
    // MAIZE must reappear with the same density for the copy.
    EXPECT_EQ(Column(QStringLiteral("SELECT RELATIVEDEPTH || ':' || ROOTDENSITY FROM CROPROOTDENSITIES WHERE CROPCODE = "
                                    "'copy_MAIZE' ORDER BY RELATIVEDEPTH")),
              Column(QStringLiteral("SELECT RELATIVEDEPTH || ':' || ROOTDENSITY FROM CROPROOTDENSITIES WHERE CROPCODE = "
                                    "'MAIZE' ORDER BY RELATIVEDEPTH")));

    // Root densities of the copy are edited in the grid of their own window.
    onChild = [&](QDialog& child) {
        // ASSERT inside the lambda returns only from the lambda; the test goes on.
        auto* grid = child.findChild<QTableView*>(QStringLiteral("grd_CropRootDensities"));
        ASSERT_NE(grid, nullptr);
        // Three rows means the window shows the copy's densities and not both crops'.
        EXPECT_EQ(grid->model()->rowCount(), 3);
        // Row 0 is the shallowest depth; column 1 is the density, which the query below reads back
        // at RELATIVEDEPTH 0.
        grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("0.9"));
        // Prompts stay off only for this scope, so Post writes without asking.
        TPromptsOff silent(*dm);
        T(QStringLiteral("CropRootDensities")).Post();
    };
    Click(&window, QStringLiteral("btnRootDensity"));
    EXPECT_EQ(children, QStringList{QStringLiteral("TfrmRootDensity")});
    // The edited 0.9 must be stored for the copy at depth 0.
    EXPECT_DOUBLE_EQ(Sql(QStringLiteral("SELECT ROOTDENSITY FROM CROPROOTDENSITIES WHERE CROPCODE = 'copy_MAIZE' AND "
                                        "RELATIVEDEPTH = 0")).toDouble(),
                     0.9);
    // errors collects failures the fixture noticed; the joined list is printed if any occurred.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

// Adds nothing to WindowTest; every helper used below comes from that fixture.
class SubstanceWindowsTest : public WindowTest {};

// Which pages, groups and fields are visible or enabled depends on the current substance and on
// its option columns.
TEST_F(SubstanceWindowsTest, PagesFollowThePlaceholderAndTheOptions)
{
    // The main window filters the shared table to parents; the editor shows all.
    T(QStringLiteral("Substances")).SetFilter(QStringLiteral("IsParent = 'Yes'"), true);
    OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
    TfrmSubstances window(Context());
    Show(window);
    EXPECT_EQ(window.windowTitle(), Caption("Substances"));
    TDataset& substances = T(QStringLiteral("Substances"));
    EXPECT_EQ(substances.Text(QStringLiteral("SUBSTANCECODE")), QStringLiteral("DEMO"));
    ASSERT_TRUE(substances.Locate(QStringLiteral("SUBSTANCECODE"), QStringLiteral("MET2")));

    auto* pages = Find<QTabWidget>(&window, QStringLiteral("pgcPages"));
    // On page 1, MET2 shows only the user-defined Kf group and ACID only the pH-dependent one;
    // neither shows the pH-independent group.
    pages->setCurrentIndex(1);
    EXPECT_TRUE(Shown(&window, QStringLiteral("grpKfUserDefined")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("grpPhIndependent")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("grpPhDependent")));
    ASSERT_TRUE(substances.Locate(QStringLiteral("SUBSTANCECODE"), QStringLiteral("ACID")));
    EXPECT_TRUE(Shown(&window, QStringLiteral("grpPhDependent")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("grpKfUserDefined")));

    // On page 4, with the record's own options, the DSPCRP half-life is enabled and the PENCRP one
    // is not.
    pages->setCurrentIndex(4);
    EXPECT_TRUE(Find<QWidget>(&window, QStringLiteral("edt_DT50DSPCRP"))->isEnabled());
    EXPECT_FALSE(Find<QWidget>(&window, QStringLiteral("edt_DT50PENCRP"))->isEnabled());
    // The option list offers only "Lumped"; a stored "Specified" still decides the fields.
    substances.Edit();
    // Setting the value without posting already flips which fields are enabled; Cancel then
    // restores the stored option.
    substances.SetValue(QStringLiteral("OPTDSPCRP"), QStringLiteral("Specified"));
    EXPECT_FALSE(Find<QWidget>(&window, QStringLiteral("edt_DT50DSPCRP"))->isEnabled());
    EXPECT_TRUE(Find<QWidget>(&window, QStringLiteral("edt_DT50TRACRP"))->isEnabled());
    substances.Cancel();

    pages->setCurrentIndex(2);
    EXPECT_TRUE(Find<QWidget>(&window, QStringLiteral("edt_CNTLIQTRAREF"))->isEnabled());
    // Clicking the option box at (4, 4) ticks it, which disables the reference value and puts the
    // record in edit, hence the Cancel below.
    QTest::mouseClick(Find<QCheckBox>(&window, QStringLiteral("edt_OPTCNTLIQTRAREF")), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(Find<QWidget>(&window, QStringLiteral("edt_CNTLIQTRAREF"))->isEnabled());
    substances.Cancel();

    // On the placeholder the page control and the copy and scheme buttons are all hidden.
    ASSERT_TRUE(substances.Locate(QStringLiteral("SUBSTANCECODE"), QStringLiteral("No")));
    EXPECT_FALSE(pages->isVisible());
    EXPECT_FALSE(Shown(&window, QStringLiteral("btnCopy")));
    EXPECT_FALSE(Shown(&window, QStringLiteral("btnTransformationScheme")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

// Copying a substance uses the fixed code "copy" and takes all its transformations with it.
TEST_F(SubstanceWindowsTest, CopyGoesToTheFixedCodeWithItsMetabolites)
{
    // Adds DEMO to MET2 beside the DEMO to MET1 row already present, so the copy has two
    // metabolites to take.
    Exec(QStringLiteral("INSERT INTO SUBSTANCETRANSFORMATIONS (SUBSTANCECODEIN, SUBSTANCECODEOUT, FRAPRTDAU, LOCKED) "
                        "VALUES ('DEMO', 'MET2', 0.1, 'No')"));
    OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
    TfrmSubstances window(Context());
    Show(window);
    Click(&window, QStringLiteral("btnCopy"));
    // The rename warning is the only message the copy produces.
    EXPECT_EQ(ui.Texts(),
              QStringList{QStringLiteral("It is a good idea to rename your Substance, otherwise future copying will fail.")});
    EXPECT_EQ(T(QStringLiteral("Substances")).Text(QStringLiteral("SUBSTANCECODE")), QStringLiteral("copy"));
    // Only the code is fixed; the name still gets the copy_ prefix.
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SUBSTANCES WHERE SUBSTANCECODE = 'copy'")).toString(),
              QStringLiteral("copy_Demonstration parent"));
    EXPECT_EQ(Column(QStringLiteral("SELECT SUBSTANCECODEOUT FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEIN = "
                                    "'copy' ORDER BY 1")),
              (QStringList{QStringLiteral("MET1"), QStringLiteral("MET2")}));
}

// The scheme editor offers the metabolites as output choices, a row added through its controls is
// stored, and a fraction sum above one is warned about.
TEST_F(SubstanceWindowsTest, SchemeEditorOffersMetabolitesAndChecksOnClose)
{
    // MET1's fraction becomes 0.6, so adding 0.5 for MET2 gives 1.1 and triggers kSumAboveOne.
    Exec(QStringLiteral("UPDATE SUBSTANCETRANSFORMATIONS SET FRAPRTDAU = 0.6 WHERE SUBSTANCECODEIN = 'DEMO'"));
    OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
    TfrmSubstances window(Context());
    Show(window);
    QStringList offered;
    onChild = [&](QDialog& editor) {
        EXPECT_EQ(editor.windowTitle(), Caption("Transformation Scheme Editor"));
        auto* to = editor.findChild<QComboBox*>(QStringLiteral("edt_SUBSTANCECODEOUT"));
        ASSERT_NE(to, nullptr);
        // Offered codes are read from item data, the stored code, not from the shown text.
        for (int i = 0; i < to->count(); ++i)
            offered << to->itemData(i).toString();
        // A second metabolite through the controls.
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("nav_SubstanceTransformations_insert")),
                          Qt::LeftButton);
        auto* fraction = editor.findChild<QWidget*>(QStringLiteral("edt_FRAPRTDAU"));
        // Insert must put focus on the fraction edit so typing starts there.
        EXPECT_EQ(editor.focusWidget(), fraction);
        QTest::keyClicks(fraction, QStringLiteral("0.5"));
        QTest::keyClick(fraction, Qt::Key_Tab);
        const int met2 = to->findData(QStringLiteral("MET2"));
        ASSERT_GE(met2, 0);
        to->setCurrentIndex(met2);
        // setCurrentIndex does not emit activated, so it is emitted by hand as a mouse pick would.
        emit to->activated(met2);
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("nav_SubstanceTransformations_post")),
                          Qt::LeftButton);
    };
    Click(&window, QStringLiteral("btnTransformationScheme"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("MET1"), QStringLiteral("MET2")}));
    // SQLite prints the stored reals with sixteen decimals inside the concatenation, hence the
    // long strings.
    EXPECT_EQ(Column(QStringLiteral("SELECT SUBSTANCECODEOUT || ':' || FRAPRTDAU FROM SUBSTANCETRANSFORMATIONS WHERE "
                                    "SUBSTANCECODEIN = 'DEMO' ORDER BY 1")),
              (QStringList{QStringLiteral("MET1:0.6000000000000000"), QStringLiteral("MET2:0.5000000000000000")}));
    // The sum warning is the only message, shown as the editor closes.
    EXPECT_EQ(ui.Texts(), QStringList{kSumAboveOne});
}

// A row from DEMO into DEMO blocks closing the editor until the error is answered with Ignore.
TEST_F(SubstanceWindowsTest, SchemeIntoItselfKeepsTheEditorOpenUntilIgnored)
{
    Exec(QStringLiteral("INSERT INTO SUBSTANCETRANSFORMATIONS (SUBSTANCECODEIN, SUBSTANCECODEOUT, FRAPRTDAU, LOCKED) "
                        "VALUES ('DEMO', 'DEMO', 0.1, 'No')"));
    OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
    // The scheme editor is opened directly on DEMO, without the substances window.
    TfrmMetaboliteEditor2 editor(Context());
    Show(editor);
    // ui.Expect scripts the answer to the next error with this text; Cancel makes close() return
    // false and the editor stays visible.
    ui.Expect(TMsgKind::Error, kSame, TAnswer::Cancel);
    EXPECT_FALSE(editor.close());
    EXPECT_TRUE(editor.isVisible());
    // Ignore lets the same check pass, so the second close succeeds.
    ui.Expect(TMsgKind::Error, kSame, TAnswer::Ignore);
    EXPECT_TRUE(editor.close());
}
