/*
 * Exercises the soil profile, building block, diffusion and depth factor editors by driving their
 * widgets and then checking the database. Each test positions SoilProfiles or SoilBuildingBlocks
 * on a code with OpenAt before it builds a window. Child windows opened from the profile window
 * are recorded in children and handed to onChild while they are shown, which lets a test check or
 * act inside a dialog.
 */
#include "EditorFixtures.h"

#include "../report/ReportFixtures.h"
#include "HelpGuide.h"
#include "editors/TfrmSoilProfiles.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace {

// Fixture that adds a shortcut to the SoilProfiles dataset on top of EditorTest.
class SoilEditorsTest : public EditorTest {
protected:
    TDataset& Profiles() { return T("SoilProfiles"); }
};

TEST_F(SoilEditorsTest, EditingTheProfileHidesItsDetailsUntilSaved)
{
    OpenAt("SoilProfiles", "SOILPROFILECODE", "ZAND1");
    TfrmSoilProfiles window(Context());
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Soil Profiles"));
    auto* details = Find<QWidget>(&window, "pnlDetails");
    auto* label = Find<QLabel>(&window, "lblSaveFirst");
    EXPECT_TRUE(details->isVisible());
    EXPECT_FALSE(label->isVisible());
    // The row count read from the database is the reference for the horizons grid.
    const int horizons = Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'");
    EXPECT_EQ(Find<QTableView>(&window, "grd_SoilProfilesxSoilBuildingBlocks")->model()->rowCount(), horizons);

    // Typing puts the profile into edit: the details panel hides and the save-first label shows
    // until the change is posted.
    TypeInto(Find<QLineEdit>(&window, "edt_NAME"), "Sand, renamed");
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(),
              "Soil horizons and Non default factors for Depth Effect will only be shown after you have saved your changes");
    Click(&window, "nav_SoilProfiles_post");
    EXPECT_TRUE(details->isVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(Sql("SELECT NAME FROM SOILPROFILES WHERE SOILPROFILECODE='ZAND1'"), "Sand, renamed");

    TypeInto(Find<QLineEdit>(&window, "edt_NAME"), "again");
    // Cancel also brings the details back and returns the focus to the profiles grid.
    Click(&window, "nav_SoilProfiles_cancel");
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(window.focusWidget(), Find<QTableView>(&window, "grd_SoilProfiles"));
}

TEST_F(SoilEditorsTest, HorizonInsertFocusesTheHorizonNumberAndPostsWithoutQuestion)
{
    OpenAt("SoilProfiles", "SOILPROFILECODE", "ZAND1");
    TfrmSoilProfiles window(Context());
    window.show();
    Click(&window, "nav_SoilProfilesxSoilBuildingBlocks_insert");
    auto* number = Find<QLineEdit>(&window, "edt_HORIZONSEQNO");
    EXPECT_EQ(window.focusWidget(), number);
    const int horizons = Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'");
    TypeInto(number, "9");
    // The combo is only looked up to confirm it exists; the code itself is set on the dataset in
    // the next line.
    Find<QComboBox>(&window, "edt_SOILBUILDINGBLOCKCODE");
    T("SoilProfilesxSoilBuildingBlocks").SetValue("SOILBUILDINGBLOCKCODE", "SAND-C");
    TypeInto(Find<QLineEdit>(&window, "edt_THICKNESS"), "0.5");
    TypeInto(Find<QLineEdit>(&window, "edt_COMPARTMENTCNT"), "5");
    Click(&window, "nav_SoilProfilesxSoilBuildingBlocks_post");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'"), horizons + 1);
}

TEST_F(SoilEditorsTest, CopyTakesHorizonsAndDiffusionRowsButNotDepthFactors)
{
    OpenAt("SoilProfiles", "SOILPROFILECODE", "ZAND1");
    // A distinct COFDIFGASTRO value and an added depth factor row make both the copied data and
    // the data left behind recognisable.
    Exec("UPDATE SOILTORTTROEH SET COFDIFGASTRO=0.77 WHERE SOILPROFILECODE='ZAND1'");
    Exec("INSERT INTO DEPTHDEPENDENTSUBSTPROPERTIES (SOILPROFILECODE, HORIZONSEQNO, SUBSTANCECODE, FACZTRA, FACZSOR) "
         "VALUES ('ZAND1', 1, 'DEMO', 0.5, 0.5)");
    const int factors = Count("DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='ZAND1'");
    const int horizons = Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'");
    TfrmSoilProfiles window(Context());
    window.show();
    Click(&window, "btnCopy");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Profiles().Text("SOILPROFILECODE"), "copy_ZAND1");
    EXPECT_EQ(Sql("SELECT NAME FROM SOILPROFILES WHERE SOILPROFILECODE='copy_ZAND1'"), "copy_Humous sand over coarse sand");
    EXPECT_EQ(Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='copy_ZAND1'"), horizons);
    // Each of the three diffusion tables must hold exactly one row for the copy.
    for (const char* table : {"SOILTORTMILLQUIRK", "SOILTORTTROEH", "SOILTORTCURRIE"})
        EXPECT_EQ(Count(QString(table) + " WHERE SOILPROFILECODE='copy_ZAND1'"), 1) << table;
    EXPECT_EQ(Sql("SELECT COFDIFGASTRO FROM SOILTORTTROEH WHERE SOILPROFILECODE='copy_ZAND1'").toDouble(), 0.77);
    // Depth factors stay with the original: the copy has none, and the original keeps its count,
    // which must be above zero.
    EXPECT_EQ(Count("DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='copy_ZAND1'"), 0);
    EXPECT_EQ(Count("DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='ZAND1'"), factors);
    EXPECT_GT(factors, 0);
    EXPECT_EQ(Find<QTableView>(&window, "grd_SoilProfilesxSoilBuildingBlocks")->model()->rowCount(), horizons);
}

TEST_F(SoilEditorsTest, DiffusionWindowOpensOnTheProfilesOption)
{
    struct Case {
        const char* profile;
        const char* page;
    };
    // Each profile's stored option decides which page the window opens on.
    for (const Case& c : {Case{"ZAND1", "tsMillington"}, Case{"LOESS1", "tsCurrie"}, Case{"KLEI1", "tsTroeh"}}) {
        SCOPED_TRACE(c.profile);
        OpenAt("SoilProfiles", "SOILPROFILECODE", c.profile);
        TfrmTortuosity window(Context());
        window.show();
        EXPECT_EQ(window.windowTitle(), Caption("Relative Diffusion Coefficient"));
        EXPECT_EQ(window.Pages()->currentWidget()->objectName(), c.page);
        window.close();
    }
    // PageOfOption turns option text into a page index. "millingtonquirk" gives 0 and an unknown
    // option gives -1.
    EXPECT_EQ(TfrmTortuosity::PageOfOption("millingtonquirk"), 0);
    EXPECT_EQ(TfrmTortuosity::PageOfOption("Other"), -1);
}

TEST_F(SoilEditorsTest, ChangingThePagePostsTheDiffusionRowsAndKeepsTheOption)
{
    OpenAt("SoilProfiles", "SOILPROFILECODE", "KLEI1");
    TfrmTortuosity window(Context());
    window.show();
    TypeInto(Find<QLineEdit>(&window, "edt_COFDIFGASTRO"), "0.5");
    ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::Yes);
    // Changing page with an unsaved edit asks to save. Yes posts 0.5, and TORTNAMECODE stays
    // Troeh.
    window.Pages()->setCurrentIndex(0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    EXPECT_EQ(Sql("SELECT COFDIFGASTRO FROM SOILTORTTROEH WHERE SOILPROFILECODE='KLEI1'").toDouble(), 0.5);
    EXPECT_EQ(Sql("SELECT TORTNAMECODE FROM SOILPROFILES WHERE SOILPROFILECODE='KLEI1'"), "Troeh");
}

TEST_F(SoilEditorsTest, ChildWindowsOpenPositionedFromTheProfile)
{
    OpenAt("SoilProfiles", "SOILPROFILECODE", "ZAND1");
    // Substances is filtered beforehand, and the depth factor dialog must find the filter cleared.
    T("Substances").SetFilter("IsParent = 'Yes'", true);
    TfrmSoilProfiles window(Context());
    window.show();
    // Horizon 2 is made current, so the child windows open on it.
    T("SoilProfilesxSoilBuildingBlocks").Locate("HORIZONSEQNO", 2);
    QString blockShown;
    // Runs for each child dialog while it is shown. It records the building block code shown and
    // checks the depth factor caption.
    onChild = [&](QDialog& child) {
        if (child.objectName() == "TfrmSoilBuildingBlocks")
            blockShown = child.findChild<QLineEdit*>("edt_SOILBUILDINGBLOCKCODE")->text();
        if (child.objectName() == "TfrmDepthDependentSubstProperties") {
            EXPECT_EQ(child.findChild<QGroupBox*>("grp_DepthDependentSubstProperties")->title(),
                      " Browse Depth dependent Substance Properties for SoilCode: ZAND1, Horizon no.: 2 ");
            EXPECT_TRUE(T("Substances").Filter().isEmpty());
        }
    };
    Click(&window, "btnBuildingBlock");
    Click(&window, "btnEditDepthFactors");
    Click(&window, "btnTortuosity");
    EXPECT_EQ(children,
              (QStringList{"TfrmSoilBuildingBlocks", "TfrmDepthDependentSubstProperties", "TfrmTortuosity"}));
    // The building block window must have opened on horizon 2's block, SAND-B.
    EXPECT_EQ(blockShown, "SAND-B");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
}

TEST_F(SoilEditorsTest, DepthFactorsOfANewHorizonAreStoredUnderIt)
{
    OpenAt("SoilProfiles", "SOILPROFILECODE", "ZAND1");
    TfrmSoilProfiles window(Context());
    window.show();
    const int horizons = Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'");
    // A new horizon nobody filled in is dropped without a question.
    Click(&window, "nav_SoilProfilesxSoilBuildingBlocks_insert");
    // Opening the depth factors on an untouched insert drops that insert, so the horizon count
    // stays the same.
    Click(&window, "btnEditDepthFactors");
    EXPECT_EQ(Count("SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'"), horizons);

    Click(&window, "nav_SoilProfilesxSoilBuildingBlocks_insert");
    TypeInto(Find<QLineEdit>(&window, "edt_HORIZONSEQNO"), "9");
    auto* block = Find<QComboBox>(&window, "edt_SOILBUILDINGBLOCKCODE");
    block->setFocus();
    QTest::keyClick(block, Qt::Key_Down);
    QString caption;
    // Inside the dialog: inserts a factor row, picks the next substance, types both factors and
    // posts.
    onChild = [&](QDialog& child) {
        caption = child.findChild<QGroupBox*>("grp_DepthDependentSubstProperties")->title();
        QTest::mouseClick(child.findChild<QPushButton*>("nav_DepthDependentSubstProperties_insert"), Qt::LeftButton);
        auto* substance = child.findChild<QComboBox*>("edt_SUBSTANCECODE");
        QTest::keyClick(substance, Qt::Key_Down);
        for (const char* column : {"edt_FACZTRA", "edt_FACZSOR"})
            TypeInto(child.findChild<QLineEdit*>(column), "0.5");
        QTest::mouseClick(child.findChild<QPushButton*>("nav_DepthDependentSubstProperties_post"), Qt::LeftButton);
    };
    // The new horizon is saved, with the question, before its factors can be given.
    ui.Expect(TMsgKind::Confirmation, "Save the changed information ?", TAnswer::Yes);
    Click(&window, "btnEditDepthFactors");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n');
    // Two child windows are expected: the one opened for the empty insert and this one.
    EXPECT_EQ(children.size(), 2);
    EXPECT_EQ(caption, " Browse Depth dependent Substance Properties for SoilCode: ZAND1, Horizon no.: 9 ");
    EXPECT_EQ(Count("DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='ZAND1' AND HORIZONSEQNO=9"), 1);
}

TEST_F(SoilEditorsTest, BuildingBlockCopyAndTheDatabaseRuleOnFractions)
{
    OpenAt("SoilBuildingBlocks", "SOILBUILDINGBLOCKCODE", "SAND-A");
    TfrmSoilBuildingBlocks window(Context());
    window.show();
    EXPECT_EQ(window.windowTitle(), Caption("Soil Building Blocks"));
    QStringList groups;
    // Collects the titles of the groups that contain the THETASAT or FRASAND field.
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->findChild<QLineEdit*>("edt_THETASAT") || group->findChild<QLineEdit*>("edt_FRASAND"))
            groups << group->title();
    EXPECT_TRUE(groups.contains(" Basic parameters ")) << groups.join('|');
    EXPECT_TRUE(groups.contains(" Van Genuchten parameters ")) << groups.join('|');
    {
        // The recording opener collects the files that the help button asks to open.
        TRecordingShellOpener browser;
        THelpGuide guide(HelpBook::ScenarioManager, QStringLiteral(KV_GUIDE_DIR), browser, ui);
        Click(&window, "btnHelp");
        // Help must open the soil editors page in the guide directory without showing any message.
        EXPECT_EQ(browser.files, QStringList{QStringLiteral(KV_GUIDE_DIR "/editors-soil.html")});
        EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join('|');
    }
    Click(&window, "btnCopy");
    EXPECT_EQ(T("SoilBuildingBlocks").Text("SOILBUILDINGBLOCKCODE"), "copy_SAND-A");
    EXPECT_EQ(Count("SOILBUILDINGBLOCKS WHERE SOILBUILDINGBLOCKCODE='copy_SAND-A'"), 1);
    TypeInto(Find<QLineEdit>(&window, "edt_FRASAND"), "0.2");
    Click(&window, "nav_SoilBuildingBlocks_post");
    EXPECT_EQ(errors.size(), 1); // sand, silt and clay no longer add up to 1
    // The refused post leaves the record in Edit, and the following cancel discards it.
    EXPECT_EQ(T("SoilBuildingBlocks").State(), TDatasetState::Edit);
    Click(&window, "nav_SoilBuildingBlocks_cancel");
}

} // namespace
