// Every window of the scenario manager, opened through the doors a user takes:
// the main window's menus and buttons, and in each window the buttons that open
// further windows.
#include "WindowFit.h"

#include "../mainwindow/MainWindowSession.h"
#include "ShellOpener.h"
#include "TfrmCopyProgress.h"
#include "TfrmDetailedOutputGraphs2.h"
#include "TfrmGraphUsingTemplate.h"
#include "TfrmMain.h"
#include "TfrmProjectSummary.h"
#include "TfrmReportOptions.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "editors/TfrmCropCalendar.h"
#include "editors/TfrmDrainage.h"
#include "output/TGraphPrograms.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QRadioButton>
#include <QTest>

#include <iostream>

namespace {

// Walks the scenario manager's main window through its menu actions and buttons. A TWindowWalker
// checks every modal window they raise, opens its further doors and closes it. The test then
// builds directly the windows this database gives no way to reach. Each window is held to the
// screen limit through ExpectFitsTheScreen, and the names met are compared with the full list of
// expected windows. The crop calendar test clicks through its navigators and requires one
// unchanging window size. Failures reported by the UI and exceptions caught by the editors'
// handlers are collected and must be none.
class ScenarioManagerWindowsTest : public TMainWindowTest {};

// Answers false for every file and address it is asked to open.
class TNoShellOpener : public IShellOpener {
public:
    bool OpenFile(const QString&) override { return false; }
    bool OpenAddress(const QUrl&) override { return false; }
};

TEST_F(ScenarioManagerWindowsTest, EveryWindowFitsALaptopScreen)
{
    TfrmMain& main = *session.window;
    // The graph viewer hook reports success without starting a program.
    main.StartGraphViewer = [](const QString&, const QStringList&, const QString&) { return true; };
    QStringList unexpected;
    ui.OnFailure = [&](const QString& text) { unexpected << text; };
    ExpectFitsTheScreen(main, QStringLiteral("frmMain"));

    TWindowWalker walker;
    walker.Doors = [](QWidget* window) {
        // Not the imports and exports: they ask for a file.
        return EllipsisButtons(window, {QStringLiteral("Import"), QStringLiteral("Export")});
    };
    // Report options are left with the project summary chosen and multiple run options are
    // accepted, so the windows that follow them open; every other dialog is rejected and a plain
    // window is closed.
    walker.Close = [](QWidget* window) {
        const QString name = window->objectName();
        auto* dialog = qobject_cast<QDialog*>(window);
        if (name == QLatin1String("frmReportOptions")) {
            window->findChild<QRadioButton*>(QStringLiteral("rbProjectSummary"))->setChecked(true);
            dialog->accept();
        } else if (name == QLatin1String("frmMultipleRunOptions")) {
            dialog->accept(); // calculated, for the output windows after it
        } else if (dialog) {
            dialog->reject();
        } else {
            window->close();
        }
    };
    // Object names of menu actions and of buttons; each name is looked up first as an action, then
    // as a button.
    const char* doors[] = {"CalculateSelectedRuns1", "Projects1", "Locations1", "CropCalendars1",
                           "IrrigationSchemes1", "TillageSchemes1", "Substances1", "ApplicationSchemes1",
                           "DepositionSchemes1", "InitialConditionsForPesticides1",
                           "InitialConditionsForGroundwater1", "DetailedOutputOptions1", "ArchiveSelectedRun1",
                           "MoveSelectedRun1", "SummaryOutputFile1", "UserDefinedGraphs1", "GraphTemplates1",
                           "btnRunsWizard", "btnReports"};
    for (const char* door : doors) {
        SCOPED_TRACE(door);
        // A name that is neither an action nor a button is reported, and the loop goes on.
        if (auto* action = main.findChild<QAction*>(QLatin1String(door)))
            action->trigger();
        else if (auto* button = main.findChild<QPushButton*>(QLatin1String(door)))
            button->click();
        else
            ADD_FAILURE() << "no door " << door;
        // All modal windows behind a door must be finished before the next door is tried.
        EXPECT_TRUE(walker.Idle());
    }
    // Windows whose doors need more than this database offers (drainage switched
    // on, a graph variable chosen, results for the reports), made as their doors
    // make them.
    TfrmCopyProgress progress(&main);
    ExpectFitsTheScreen(progress, QStringLiteral("frmCopyProgress"));
    // Exceptions from the editors built here are collected in `unexpected` rather than shown.
    const TErrorHandler errorHandler = [&](const std::exception& e) { unexpected << QString::fromLocal8Bit(e.what()); };
    TfrmDrainage drainage(TEditorContext{*session.dm, ui, errorHandler, {}}, &main);
    ExpectFitsTheScreen(drainage, QStringLiteral("TfrmDrainage"));
    drainage.close();
    TfrmReportOptions reportOptions(&main);
    ExpectFitsTheScreen(reportOptions, QStringLiteral("frmReportOptions"));
    TNoShellOpener opener;
    // Project 1, named Demonstration, with the session's run directory and the refusing shell
    // opener.
    TfrmProjectSummary summary(session.dm->Database(), 1, QStringLiteral("Demonstration"),
                               session.connection->RunDirectory(), ui, opener, clock, &main);
    ExpectFitsTheScreen(summary, QStringLiteral("frmProjectSummary"));
    // Both program folders are the build's bin folder.
    const TGraphPrograms programs(BinDir(), BinDir());
    TfrmDetailedOutputGraphs2 graphs(*session.dm, ui, errorHandler, session.connection->RunDirectory(), programs, &main);
    // The flag columns of the graphs window show their whole titles.
    graphs.show();
    // The column widths are read only after the window has been shown and exposed, once its layout
    // is in place.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphs));
    auto* variables = graphs.findChild<QTableView*>(QStringLiteral("grdVariables"));
    ASSERT_TRUE(variables && variables->model());
    // Five columns are expected; any other count stops the test before the widths are compared.
    ASSERT_EQ(variables->model()->columnCount(), 5);
    // Each column must be at least as wide as its header's size hint; for a narrower column, the
    // header text is printed.
    for (int c = 0; c < variables->model()->columnCount(); ++c)
        EXPECT_GE(variables->columnWidth(c), variables->horizontalHeader()->sectionSizeHint(c))
            << variables->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    // Hidden again, but still the graphs window handed to the template chooser.
    graphs.hide();
    TfrmGraphUsingTemplate chooser(*session.dm, errorHandler, graphs, &main);
    ExpectFitsTheScreen(chooser, QStringLiteral("frmGraphUsingTemplate"));

    QStringList seen = walker.Seen();
    // The windows built directly are added by hand, since the walker never met them.
    seen << "TfrmDrainage" << "frmReportOptions" << "frmProjectSummary" << "frmGraphUsingTemplate";
    // These are objectName values, so some carry a Tfrm prefix and some frm, as each window sets
    // it.
    const QStringList expected = {
        "TfrmApplicationSchemes", "TfrmBoundaries", "TfrmCropCalendar", "TfrmCrops",
        "TfrmDepositions", "TfrmDepthDependentSubstProperties", "TfrmDrainage", "TfrmInitial",
        "TfrmInitialGroundWater", "TfrmIrrigationSchemes", "TfrmLocations", "TfrmMetaboliteEditor2",
        "TfrmProjects", "TfrmRootDensity", "TfrmSoilBuildingBlocks", "TfrmSoilProfiles", "TfrmStages",
        "TfrmComments", "TfrmSubstances", "TfrmTillageSchemes", "TfrmTortuosity", "frmArchiveRun", "frmCreateRunsWizard",
        "frmDetailedOutputGraphs2", "frmDetailedOutputOptions2", "frmFileView", "frmGraphTemplates",
        "frmGraphUsingTemplate", "frmMoveRun", "frmMultipleRunOptions", "frmProjectSummary", "frmReportOptions"};
    for (const QString& name : expected)
        EXPECT_TRUE(seen.contains(name)) << "never opened: " << name.toStdString();
    std::cout << "windows: " << seen.join(QLatin1Char(' ')).toStdString() << "\n";
    std::cout << "messages: " << ui.Transcript().join(QStringLiteral(" | ")).toStdString() << "\n";
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
}

// The crop calendar hides its crops while the calendar is edited and shows them
// again after: the window keeps its size all the while, so a click lands where
// the user aimed.
TEST_F(ScenarioManagerWindowsTest, CropCalendarKeepsItsSizeWhileEditingAndScrolling)
{
    // Exceptions that reach the editor's handler land here and must be none.
    QStringList errors;
    TfrmCropCalendar window(TEditorContext{*session.dm, ui, [&](const std::exception& e) {
                                               errors << QString::fromLocal8Bit(e.what());
                                           }, {}},
                            session.window.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The size once shown is the size every later step must keep.
    const QSize size = window.size();
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("edt_NAME"));
    auto* details = window.findChild<QWidget*>(QStringLiteral("pnlDetails"));
    ASSERT_TRUE(name && details);
    // Clicks a button by name, lets the window react and compares the size. An ASSERT inside the
    // lambda only leaves the lambda, so a missing button fails the test while the later steps
    // still run.
    const auto click = [&](const char* button) {
        auto* b = window.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(window.size(), size) << "after " << button;
    };
    // Three steps forward through the cultivation sequences.
    for (int i = 0; i < 3; ++i)
        click("nav_CultivationSequences_next");
    name->setFocus();
    // Typing one character starts an edit of the current sequence.
    QTest::keyClicks(name, "x");
    QApplication::processEvents();
    EXPECT_FALSE(details->isVisible()); // the crops wait for the save
    EXPECT_EQ(window.size(), size) << "while editing";
    // Cancel ends the edit and brings the crops back.
    click("nav_CultivationSequences_cancel");
    EXPECT_TRUE(details->isVisible());
    // Then back to the first sequence, and the last button of nav_CultivationSequencexCropsA moves
    // through the crops.
    click("nav_CultivationSequences_first");
    click("nav_CultivationSequencexCropsA_last");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
