// Copying, archiving and moving runs from the main window, driven as a user: the Copy
// button, and the archive and move windows with their buttons, list and questions.
#include "../mainwindow/MainWindowSession.h"
#include "../mainwindow/UserActions.h"
#include "HelpGuide.h"
#include "RecordingOpener.h"
#include "ShellOpener.h"
#include "TestSupport.h"
#include "TfrmMain.h"
#include "connection/TConnectSequence.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace {

// Each test opens the main window on a scratch session with the scripted user interface, a sleeper
// that does not wait and a fixed clock, and every dialog the window runs is handed to m_drive.
class RunWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.Open(m_scratch, m_ui, m_sleeper, m_clock));
        // Multiple-run options are answered without a dialog: every run in one go, the engine
        // hidden.
        Window().MultipleRunOptionsProvider = [](TMultipleRunOptions& options) {
            options = {2, false};
            return true;
        };
        // A run window is shown, driven by the test as the user would, and its result
        // handed back as exec would.
        Window().ExecDialog = [this](QDialog& dialog) {
            dialog.show();
            // Pending events are handled so the dialog is fully shown before the driver works its
            // widgets.
            QApplication::processEvents();
            EXPECT_TRUE(m_drive) << "no one drives " << dialog.objectName();
            if (m_drive)
                m_drive(dialog);
            m_drive = nullptr;
            return dialog.result();
        };
        Window().FormActivate();
        Window().show();
        // Cleared so the transcript holds only what the test itself causes.
        m_ui.ClearTranscript();
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_ui.AllConsumed());
        m_session.Close();
    }
    TfrmMain& Window() { return *m_session.window; }
    TDataset& Runs() { return m_session.dm->Table(QStringLiteral("Runs")); }
    QString Stored(const QString& sql) { return SingleValue(m_session.dm->Database(), sql).toString(); }
    QString GridName(int row)
    {
        auto* grid = Child<QTableView>(&Window(), "grdRuns");
        // Column 2 of the runs grid, which these tests read as the run's name.
        return grid->model()->index(row, 2).data().toString();
    }

    TScratch m_scratch;
    TTestUserInterface m_ui;
    TNoSleeper m_sleeper;
    TFixedClock m_clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    TMainWindowSession m_session;
    std::function<void(QDialog&)> m_drive;
};

TEST_F(RunWindowsTest, CopyMakesANewRunAndShowsIt)
{
    auto* copy = Child<QPushButton>(&Window(), "btnCopy");
    ASSERT_TRUE(copy->isEnabled());
    ASSERT_EQ(Runs().Integer("RUNID"), 1);
    Click(copy);
    // Project 1's four runs plus the copy make five records, and the new run is the current one.
    EXPECT_EQ(Runs().Integer("RUNID"), 7);
    EXPECT_EQ(Runs().RecordCount(), 5);
    EXPECT_TRUE(GridName(Runs().RecNo()).startsWith("copy_Maize on sand"));
    Click(copy); // the copy of the copy
    EXPECT_EQ(Runs().Integer("RUNID"), 8);
    EXPECT_EQ(Stored("SELECT NAME FROM RUNS WHERE RUNID = 8"), "copy_copy_Maize on sand, groundwater series");
    // The nine output-depth rows come through two copies, from run 1 to 7 to 8.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM RUNPRINTOUTPUTDEPTHS WHERE RUNID = 8"), "9");
    EXPECT_TRUE(m_ui.Transcript().isEmpty()) << m_ui.Transcript().join('|');
    // The progress window has gone with the copy.
    EXPECT_EQ(Window().findChild<QDialog*>("frmCopyProgress"), nullptr);
}

TEST_F(RunWindowsTest, TheArchiveWindowArchivesIntoTheChosenDirectory)
{
    // Run 1 is calculated first so the archive has result files to copy.
    Child<QAction>(&Window(), "CalculateSelectedRuns1")->trigger();
    ASSERT_EQ(Stored("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID = 1"), "Available");
    m_ui.ClearTranscript();
    const QString chosen = m_scratch.Path("archives");
    QDir().mkpath(chosen);
    const QString archive = chosen + "/Window_Run1";
    TRecordingShellOpener browser;
    // The guide sends the Help button's page to the recording opener; the page is checked after
    // the dialog closes.
    THelpGuide guide(HelpBook::ScenarioManager, QStringLiteral(KV_GUIDE_DIR), browser, m_ui);

    m_drive = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Kalda-VELDA - Archive Run: 1");
        auto* close = Child<QPushButton>(&dialog, "btnClose");
        EXPECT_EQ(close->text(), "Cancel");
        Click(Child<QPushButton>(&dialog, "btnHelp"));
        auto* directory = Child<QLineEdit>(&dialog, "edtDirectory");
        // Selecting everything first means the typed path replaces the proposed directory.
        directory->selectAll();
        QTest::keyClicks(directory, chosen);
        Click(Child<QPushButton>(&dialog, "btnArchive"));

        const QStringList log = Child<QPlainTextEdit>(&dialog, "memLog")->toPlainText().split('\n');
        EXPECT_EQ(log.first(), "Archiving to " + archive);
        EXPECT_TRUE(log.contains("Copied 1.vld"));
        EXPECT_EQ(log.last(), "FINISHED");
        // After archiving, the Cancel button becomes Close.
        EXPECT_EQ(close->text(), "Close");
        auto* tree = Child<QTreeView>(&dialog, "tvDirectories");
        // The directory tree ends on the new archive folder.
        EXPECT_EQ(static_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex()), archive);
        Click(close);
        EXPECT_FALSE(dialog.isVisible());
    };
    Child<QAction>(&Window(), "ArchiveSelectedRun1")->trigger();
    EXPECT_EQ(browser.opened, QStringList{QStringLiteral(KV_GUIDE_DIR "/copy-archive-upgrade.html#archive-run")});
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Information: Finished archiving."});
    QStringList files = QDir(archive).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"1.bot", "1.log", "1.out", "1.sum", "1.vld", "WESTDAL.met"}));
}

TEST_F(RunWindowsTest, TheMoveWindowMovesOnlyWithMove)
{
    auto* move = Child<QAction>(&Window(), "MoveSelectedRun1");
    ASSERT_TRUE(move->isEnabled());
    ASSERT_EQ(Runs().Integer("RUNID"), 1);

    // Another project chosen, then Cancel: asked, and No keeps the window open;
    // Yes closes it without moving.
    m_drive = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Kalda-VELDA - Move Run to Other Project");
        EXPECT_EQ(Child<QLineEdit>(&dialog, "edtRunID")->text(), "1");
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "edtName")->isReadOnly());
        auto* projects = Child<QComboBox>(&dialog, "cbProjects");
        ASSERT_EQ(projects->count(), 2);
        EXPECT_EQ(projects->itemText(0), "Demonstration project (ID=1)");
        // The list starts on the run's own project and shows both projects without scrolling.
        EXPECT_EQ(projects->currentIndex(), 0) << "the run's own project";
        EXPECT_EQ(projects->maxVisibleItems(), 2);
        QTest::keyClick(projects, Qt::Key_Down);
        EXPECT_EQ(projects->currentText(), "Second demonstration project (ID=2)");
        const QString question = "Do you want to cancel moving the run to another project ?";
        // Answering No keeps the dialog open; the Yes that follows, given through Escape, closes
        // it without moving.
        m_ui.Expect(TMsgKind::Confirmation, question, TAnswer::No);
        Click(Child<QPushButton>(&dialog, "btnCancel"));
        EXPECT_TRUE(dialog.isVisible());
        m_ui.Expect(TMsgKind::Confirmation, question, TAnswer::Yes);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    };
    move->trigger();
    EXPECT_EQ(Stored("SELECT PROJECTID FROM RUNS WHERE RUNID = 1"), "1");
    EXPECT_EQ(Runs().Integer("RUNID"), 1);

    // The own project left chosen: closing asks nothing and moves nothing.
    m_drive = [&](QDialog& dialog) {
        // With the run's own project still chosen, closing asks nothing, since no question is
        // expected.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    };
    move->trigger();
    EXPECT_EQ(Stored("SELECT PROJECTID FROM RUNS WHERE RUNID = 1"), "1");

    // Move: the run goes, and the window follows it into its new project.
    m_drive = [&](QDialog& dialog) {
        QTest::keyClick(Child<QComboBox>(&dialog, "cbProjects"), Qt::Key_Down);
        Click(Child<QPushButton>(&dialog, "btnMove"));
        EXPECT_FALSE(dialog.isVisible());
    };
    move->trigger();
    EXPECT_EQ(Stored("SELECT PROJECTID FROM RUNS WHERE RUNID = 1"), "2");
    EXPECT_TRUE(Window().windowTitle().endsWith("Project: Second demonstration project")) << Window().windowTitle();
    EXPECT_EQ(Runs().Integer("RUNID"), 1);
    // Project 2's two runs plus run 1 make three records in the Runs dataset.
    EXPECT_EQ(Runs().RecordCount(), 3);
    QStringList texts = m_ui.Texts();
    EXPECT_FALSE(texts.contains("Internal error")) << texts.join('|');
}

TEST_F(RunWindowsTest, TheNavigatorsDeleteAsksAndTakesTheRunsFilesOnlyOnYes)
{
    const QString runDir = m_session.connection->RunDirectory();
    // Empty files for runs 1 and 2, so the test can check that only run 1's files go.
    for (const char* name : {"1.vld", "1.sum", "2.vld"}) {
        QFile file(runDir + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto* remove = Child<QPushButton>(&Window(), "btnDelete");
    ASSERT_EQ(Runs().Integer("RUNID"), 1);
    m_ui.Expect(TMsgKind::Confirmation, "Delete record ?", TAnswer::No);
    Click(remove);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM RUNS WHERE RUNID = 1"), "1");
    EXPECT_TRUE(QFile::exists(runDir + "/1.sum"));

    m_ui.Expect(TMsgKind::Confirmation, "Delete record ?", TAnswer::Yes);
    Click(remove);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM RUNS WHERE RUNID = 1"), "0");
    EXPECT_FALSE(QFile::exists(runDir + "/1.sum"));
    EXPECT_FALSE(QFile::exists(runDir + "/1.vld"));
    EXPECT_TRUE(QFile::exists(runDir + "/2.vld"));
    // After the deletion the dataset moves on to run 2.
    EXPECT_EQ(Runs().Integer("RUNID"), 2);
    // Two confirmations, one for each click on Delete.
    EXPECT_EQ(m_ui.Transcript().size(), 2) << m_ui.Transcript().join('|');
}

} // namespace
