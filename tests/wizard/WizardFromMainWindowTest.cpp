// The "Runs Wizard" button of the main window: the wizard opens modally, and the
// window then shows the project the runs went into, with its runs read-only.
#include "../mainwindow/MainWindowSession.h"

#include "TfrmCreateRunsWizard.h"
#include "TfrmMain.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class WizardFromMainWindowTest : public TMainWindowTest {};

TEST_F(WizardFromMainWindowTest, TheWindowShowsTheNewProjectWithItsReadOnlyRuns)
{
    TfrmMain& main = *session.window;

    // Set inside the callback only if it reached the project page, and checked after the modal
    // window has closed.
    bool walked = false;
    // The click below opens the wizard modally and blocks; the zero-delay timer fires inside the
    // wizard's own event loop, so this callback drives the wizard while that click is waiting.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TfrmCreateRunsWizard*>(QApplication::activeModalWidget());
        // Fails and returns instead of using a null pointer when something else is modal.
        if (!wizard) {
            ADD_FAILURE() << "the wizard is not the modal window";
            return;
        }
        auto click = [&](const char* name) {
            QTest::mouseClick(wizard->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        };
        click("btnAddAllCrops");
        click("btnNext");
        // The available locations are sorted, so item 0 is Kleipolder; with all three crops chosen
        // only WWHEAT and POTATO have a scenario there, making the two runs checked below.
        auto* locations = wizard->findChild<QListWidget*>(QStringLiteral("lbxAvailableLocations"));
        QTest::mouseClick(locations->viewport(), Qt::LeftButton, Qt::NoModifier,
                          locations->visualItemRect(locations->item(0)).center()); // Kleipolder
        click("btnAddLocations");
        // Two Next clicks: from locations to the choices page, then to the project page.
        click("btnNext");
        click("btnNext");
        QLineEdit* name = wizard->findChild<QLineEdit*>(QStringLiteral("edtProjectName"));
        // Typing over the selection replaces the default name with "Clay".
        name->selectAll();
        QTest::keyClicks(name, "Clay");
        // Taken before Finish, which closes the window.
        walked = wizard->CurrentPage() == TfrmCreateRunsWizard::pgProjectSpecs;
        click("btnFinish");
        // If Finish did not close the wizard, reject ends its event loop so the blocked click can
        // return.
        if (wizard->isVisible())
            wizard->reject(); // never leave the test waiting on a modal window
    });
    QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("btnRunsWizard")), Qt::LeftButton);
    ASSERT_TRUE(walked);

    EXPECT_EQ(ui.Transcript(), QStringList{"Information: Generated 2 runs"});
    // The window title carries the new project's name.
    EXPECT_EQ(main.windowTitle(), "Kalda-VELDA 1.1.1 - Database: " + session.db + ", Project: Clay");
    QTableView* grid = main.findChild<QTableView*>(QStringLiteral("grdRuns"));
    // Only the two runs of the new project are listed.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Column 2 of the grid holds the run name; sorted because the grid's order is not the point.
    QStringList names{grid->model()->index(0, 2).data().toString(), grid->model()->index(1, 2).data().toString()};
    names.sort();
    EXPECT_EQ(names, (QStringList{"POTATO-KLEIPOLDER", "WWHEAT-KLEIPOLDER"}));
    EXPECT_EQ(session.dm->Table("Runs").RecNo(), 0);
    // Standard-scenario runs are shown, not edited; they can be calculated.
    EXPECT_FALSE(main.findChild<QLineEdit*>(QStringLiteral("edtName"))->isEnabled());
    EXPECT_TRUE(main.findChild<QPushButton*>(QStringLiteral("btnCalculate"))->isEnabled());
    // PROJECTLAST holds the project the window now shows, the new project 3.
    EXPECT_EQ(SingleValue(session.dm->Database(), "SELECT PROJECTID FROM PROJECTLAST").toInt(), 3);
}

} // namespace
