// F1, the Help buttons and Help, Contents in the scenario manager's windows, pressed
// as a user does: the key goes to the window and Qt hands it to the control with the
// focus. The desktop's browser is replaced by a recorder of what it was asked to open.
#include "../mainwindow/MainWindowSession.h"
#include "../mainwindow/UserActions.h"
#include "HelpGuide.h"
#include "RecordingOpener.h"
#include "ShellOpener.h"
#include "TestSupport.h"
#include "TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

QString Section(const char* page) { return QStringLiteral(KV_GUIDE_DIR "/") + QLatin1String(page); }

// F1 as the platform delivers it: to the window, which passes it to its focus.
void PressF1(QWidget* window)
{
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::keyClick(window->windowHandle(), Qt::Key_F1);
    QApplication::processEvents();
}

class HelpKeysTest : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // Every window the main window opens is shown and handed to the test.
        Window().ExecDialog = [this](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            EXPECT_TRUE(onDialog) << "no one drives " << dialog.objectName();
            if (onDialog)
                onDialog(dialog);
            dialog.close();
            return int(QDialog::Rejected);
        };
        Window().show();
        QApplication::processEvents();
    }
    TfrmMain& Window() { return *session.window; }
    void Trigger(const char* action) { Child<QAction>(&Window(), action)->trigger(); }

    TRecordingShellOpener opener;
    THelpGuide guide{HelpBook::ScenarioManager, QStringLiteral(KV_GUIDE_DIR), opener, ui};
    std::function<void(QDialog&)> onDialog;
};

TEST_F(HelpKeysTest, F1OpensTheSectionOfTheWindowItIsPressedIn)
{
    Child<QTableView>(&Window(), "grdRuns")->setFocus();
    PressF1(&Window());
    EXPECT_EQ(opener.opened, QStringList{Section("main-window.html#main-window")});

    // Editors found by name, by the help context they carry, and a window that is
    // not an editor; each case through the menu item a user chooses.
    struct Case {
        const char* action;
        const char* window;
        const char* section;
    } cases[] = {
        {"Locations1", "TfrmLocations", "editors-sites.html#locations"},
        {"CropCalendars1", "TfrmCropCalendar", "editors-crops.html#crop-calendars"},
        {"ArchiveSelectedRun1", "frmArchiveRun", "copy-archive-upgrade.html#archive-run"},
    };
    for (const Case& c : cases) {
        opener.opened.clear();
        QString shown;
        onDialog = [&](QDialog& dialog) {
            shown = dialog.objectName();
            PressF1(&dialog);
        };
        Trigger(c.action);
        EXPECT_EQ(shown, c.window);
        EXPECT_EQ(opener.opened, QStringList{Section(c.section)}) << c.action;
    }
}

// The detailed output options run their own modal loop: F1 reaches them while they
// are open, and the context they carry (not the main window behind) picks the section.
TEST_F(HelpKeysTest, F1InAModalWindowOfItsOwnLoop)
{
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        shown = modal->objectName();
        PressF1(modal);
        modal->close();
    });
    Trigger("DetailedOutputOptions1");
    EXPECT_EQ(shown, "frmDetailedOutputOptions2");
    EXPECT_EQ(opener.opened, QStringList{Section("output.html#detailed-output-options")});
}

TEST_F(HelpKeysTest, HelpButtonsAndTheContentsItemOpenTheGuide)
{
    onDialog = [&](QDialog& dialog) { Click(Child<QPushButton>(&dialog, "btnHelp")); };
    Trigger("Locations1");
    Trigger("ArchiveSelectedRun1");
    Trigger("Contents1");
    EXPECT_EQ(opener.opened, (QStringList{Section("editors-sites.html#locations"),
                                          Section("copy-archive-upgrade.html#archive-run"),
                                          Section("index.html#")}));
}

// The substance editor runs inside the scenario manager and names its main window
// frmMain as the scenario manager does; its book, not the host's, decides.
TEST_F(HelpKeysTest, AWindowOfAnotherBookKeepsItsOwnSections)
{
    QDialog editor(&Window());
    editor.setObjectName(QStringLiteral("frmMain"));
    editor.setProperty("helpBook", HelpBook::Substances);
    QDialog metabolites(&editor);
    metabolites.setObjectName(QStringLiteral("frmMetabolites"));
    for (QDialog* window : {&editor, &metabolites}) {
        window->show();
        QApplication::processEvents();
        PressF1(window);
        window->close();
    }
    EXPECT_EQ(opener.opened, (QStringList{Section("substance-editor.html#editor-window"),
                                          Section("substance-editor.html#metabolites")}));
}

// The guide's pictures of windows, for a person to look at and copy into
// docs/images; only with KV_SCREENSHOT_DIR.
TEST_F(HelpKeysTest, PicturesForTheGuide)
{
    const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    Window().resize(1000, 620);
    QApplication::processEvents();
    EXPECT_TRUE(Window().grab().save(folder + QStringLiteral("/main-window.png")));
    onDialog = [&](QDialog& dialog) {
        dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 560)));
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/crop-calendar.png")));
    };
    Trigger("CropCalendars1");
}

} // namespace
