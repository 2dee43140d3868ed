// The main window's Edit menu and the "..." after the run's choices open the crop,
// substance and scheme editors on the run's own codes.
#include "../mainwindow/MainWindowSession.h"

#include "TfrmMain.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTest>

// Adds nothing to TMainWindowTest; the session and ui come from that fixture.
class SchemeEditorDoorsTest : public TMainWindowTest {};

TEST_F(SchemeEditorDoorsTest, MenuAndButtonsOpenEachEditorOnTheRunsCode)
{
    TfrmMain& main = *session.window;
    TDataset& runs = session.dm->Table(QStringLiteral("Runs"));
    // Run 1 is made current; each door must open its editor on this run's code.
    ASSERT_TRUE(runs.Locate(QStringLiteral("RUNID"), 1));

    struct Door {
        const char* action;
        const char* button;
        const char* window;
        const char* table;
        const char* column;
    };
    // Each entry names a menu action, the run's "..." button, the window expected, and the table
    // and code column that window must stand on.
    const Door doors[] = {
        {"CropCalendars1", "btnCropCalendar", "TfrmCropCalendar", "CultivationSequences", "CULTIVATIONSEQUENCECODE"},
        {"IrrigationSchemes1", "btnIrrigationScheme", "TfrmIrrigationSchemes", "IrrigationSchemes",
         "IRRIGATIONSCHEMECODE"},
        {"TillageSchemes1", "btnTillageScheme", "TfrmTillageSchemes", "TillageSchemes", "TILLAGESCHEMECODE"},
        {"Substances1", "btnSubstance", "TfrmSubstances", "Substances", "SUBSTANCECODE"},
        {"ApplicationSchemes1", "btnApplicationScheme", "TfrmApplicationSchemes", "ApplicationSchemes",
         "APPLICATIONSCHEMECODE"},
        {"DepositionSchemes1", "btnDepositionScheme", "TfrmDepositions", "DepositionSchemes", "DEPOSITIONSCHEMECODE"},
    };
    for (const Door& door : doors) {
        const QString expected = runs.Text(QLatin1String(door.column));
        QStringList opened;
        // ExecDialog replaces the modal run: the dialog is shown, its name and current code are
        // recorded as "window@code", it is closed and Rejected is returned.
        main.ExecDialog = [&](QDialog& dialog) {
            dialog.show();
            opened << dialog.objectName() + QLatin1Char('@') +
                          session.dm->Table(QLatin1String(door.table)).Text(QLatin1String(door.column));
            dialog.close();
            return int(QDialog::Rejected);
        };
        auto* action = main.findChild<QAction*>(QLatin1String(door.action));
        ASSERT_NE(action, nullptr) << door.action;
        EXPECT_TRUE(action->isEnabled()) << door.action;
        // The menu action and the "..." button are both tried, so opened must hold the same entry
        // twice.
        action->trigger();
        auto* more = main.findChild<QPushButton*>(QLatin1String(door.button));
        ASSERT_NE(more, nullptr) << door.button;
        QTest::mouseClick(more, Qt::LeftButton);
        const QString shown = QLatin1String(door.window) + QLatin1Char('@') + expected;
        EXPECT_EQ(opened, (QStringList{shown, shown})) << door.action;
        // Run 1 is located again so the next door reads its codes from the right row.
        ASSERT_TRUE(runs.Locate(QStringLiteral("RUNID"), 1)); // the window's refresh may move the runs
    }
    // The main window filters the shared substances to parents again afterwards.
    EXPECT_FALSE(session.dm->Table(QStringLiteral("Substances")).Filter().isEmpty());
    // Every answer scripted in ui must have been used.
    EXPECT_TRUE(ui.AllConsumed());
}
