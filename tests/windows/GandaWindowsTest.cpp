// Every window of Ganda, opened through the doors a user takes: the buttons and
// menus of the assessments window and the buttons of the windows they open.
#include "WindowFit.h"

#include "../ganda_gui/GandaWindowFixture.h"
#include "TfrmAssessments.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

#include <iostream>

namespace {

// Opens Ganda's assessments window and every window reached from it, and holds each to the screen
// limit through ExpectFitsTheScreen. A TWindowWalker picks up each modal window that a click
// opens, checks it, opens its own doors and closes it. A click on such a door returns only once
// the walker has closed that window, so Idle is checked right after the click. Failure messages
// from the UI are collected and must be none at the end.
class GandaWindowsTest : public GandaWindowTest {};

TEST_F(GandaWindowsTest, EveryWindowFitsALaptopScreen)
{
    TfrmAssessments& main = OpenWindow();
    QStringList unexpected;
    ui.OnFailure = [&](const QString& text) { unexpected << text; };
    ExpectFitsTheScreen(main, QStringLiteral("ganda-assessments"));

    TWindowWalker walker;
    // Only the application schemes window has further doors, its View Interception table buttons;
    // every other window is closed at once.
    walker.Doors = [](QWidget* window) {
        QList<QPushButton*> doors;
        if (window->objectName() != QLatin1String("frmApplicationSchemes"))
            return doors;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("View Interception table"))
                doors << button;
        return doors;
    };
    const char* buttons[] = {"btnProjects", "btnApplicationSchemes", "btnComments", "btnViewResults", "btnSubstances"};
    for (const char* name : buttons) {
        SCOPED_TRACE(name);
        auto* button = main.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(walker.Idle());
    }
    // Of the menu entries, only the scenarios entry and the About entries are triggered.
    for (QAction* action : main.menuBar()->findChildren<QAction*>()) {
        const QString text = action->text();
        if (text == QLatin1String("S&cenarios...") || text.startsWith(QLatin1String("About "))) {
            action->trigger();
            EXPECT_TRUE(walker.Idle()) << text.toStdString();
        }
    }
    QStringList seen = walker.Seen();
    for (const char* name : {"frmProjects", "frmApplicationSchemes", "frmInceptions", "frmResults", "frmScenarios",
                             "frmAbout"})
        EXPECT_TRUE(seen.contains(QLatin1String(name))) << "never opened: " << name;
    // The windows met and the messages shown are printed to the test log.
    std::cout << "windows: " << seen.join(QLatin1Char(' ')).toStdString() << "\n";
    std::cout << "messages: " << ui.Transcript().join(QStringLiteral(" | ")).toStdString() << "\n";
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
}

} // namespace
