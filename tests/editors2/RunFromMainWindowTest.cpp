// A run made wholly by a user: its location, soil profile, crop, crop calendar,
// substance and application scheme come from the editor windows opened from the
// main window's menu, the run itself from the main window's navigator and choices,
// and F9 calculates it with the stand-in engine.
#include "../mainwindow/MainWindowSession.h"

#include "FileHelpers.h"
#include "connection/TConnectSequence.h"
#include "TfrmMain.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "engine/RunFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <map>

namespace {

class RunFromMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Open(scratch, ui, sleeper, clock));
        main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
        main().FormActivate();
        ui.ClearTranscript();
        // Every window the main window opens is shown, driven by the test's hand for it, and closed.
        main().ExecDialog = [this](QDialog& dialog) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            opened << dialog.objectName();
            const auto hand = hands.find(dialog.objectName());
            if (hand != hands.end())
                hand->second(dialog);
            else
                ADD_FAILURE() << "unexpected window " << dialog.objectName().toStdString();
            dialog.close();
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override { session.Close(); }

    TfrmMain& main() { return *session.window; }
    TDataset& T(const char* table) { return session.dm->Table(QLatin1String(table)); }

    template <class W>
    W* Find(QWidget* window, const QString& name)
    {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
        return w;
    }
    void Click(QWidget* window, const QString& button)
    {
        if (auto* b = Find<QPushButton>(window, button))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Replaces a line edit's text as the keyboard does and leaves the edit with Tab.
    void Type(QWidget* window, const QString& edit, const QString& text)
    {
        auto* e = Find<QLineEdit>(window, edit);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Picks the combo box entry with this code as the mouse does.
    void Choose(QWidget* window, const QString& combo, const QString& code)
    {
        auto* c = Find<QComboBox>(window, combo);
        ASSERT_NE(c, nullptr);
        int index = c->findData(code, Qt::UserRole, Qt::MatchFixedString);
        if (index < 0)
            index = c->findText(code, Qt::MatchFixedString);
        ASSERT_GE(index, 0) << combo.toStdString() << " offers no " << code.toStdString();
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Copies the window's current record with its Copy button and renames the copy.
    QString CopyAndRename(QDialog& window, const char* table, const char* codeColumn, const QString& name)
    {
        Click(&window, QStringLiteral("btnCopy"));
        Type(&window, QStringLiteral("edt_NAME"), name);
        Click(&window, QStringLiteral("nav_%1_post").arg(QLatin1String(table)));
        EXPECT_EQ(T(table).State(), TDatasetState::Browse) << table << ": " << ui.Texts().join('\n').toStdString();
        return T(table).Text(QLatin1String(codeColumn));
    }
    void Trigger(const char* action)
    {
        auto* a = main().findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    TScratch scratch;
    TTestUserInterface ui;
    TNoSleeper sleeper;
    TFixedClock clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    TMainWindowSession session;
    std::map<QString, std::function<void(QDialog&)>> hands;
    QStringList opened;
};

TEST_F(RunFromMainWindowTest, RunOfNewScenarioDataIsCalculated)
{
    // A location copied from the demonstration's, given a soil profile copied in the
    // soil window that its "..." opens.
    QString location, soil;
    hands[QStringLiteral("TfrmSoilProfiles")] = [&](QDialog& window) {
        soil = CopyAndRename(window, "SoilProfiles", "SOILPROFILECODE", QStringLiteral("My sandy profile"));
    };
    hands[QStringLiteral("TfrmLocations")] = [&](QDialog& window) {
        location = CopyAndRename(window, "Locations", "LOCATIONCODE", QStringLiteral("My field"));
        Click(&window, QStringLiteral("btnSoilProfile"));
        ASSERT_FALSE(soil.isEmpty());
        Choose(&window, QStringLiteral("edt_SOILPROFILECODE"), soil);
        Click(&window, QStringLiteral("nav_Locations_post"));
    };
    Trigger("Locations1");

    // A crop copied in the crops window, grown by a new calendar made in the calendar window.
    QString crop;
    hands[QStringLiteral("TfrmCrops")] = [&](QDialog& window) {
        crop = CopyAndRename(window, "Crops", "CROPCODE", QStringLiteral("My crop"));
    };
    hands[QStringLiteral("TfrmCropCalendar")] = [&](QDialog& window) {
        Click(&window, QStringLiteral("btnCrop"));
        Click(&window, QStringLiteral("nav_CultivationSequences_insert"));
        Type(&window, QStringLiteral("edt_CULTIVATIONSEQUENCECODE"), QStringLiteral("MYCAL"));
        Type(&window, QStringLiteral("edt_NAME"), QStringLiteral("My crop every year"));
        Click(&window, QStringLiteral("nav_CultivationSequences_post"));
        Click(&window, QStringLiteral("nav_CultivationSequencexCropsA_insert"));
        // The rows' own group, where the window shows their table in several groups.
        const auto groups = window.findChildren<QWidget*>(QStringLiteral("grp_CultivationSequencexCropsA"));
        QWidget* rows = groups.size() == 1 ? groups.first() : &window;
        Choose(rows, QStringLiteral("edt_CROPCODE"), crop);
        Type(rows, QStringLiteral("edt_CULTIVATIONSEQNO"), QStringLiteral("1"));
        Choose(rows, QStringLiteral("edt_EMERGENCEDATEINYEAR"), QStringLiteral("15 May"));
        Choose(rows, QStringLiteral("edt_HARVESTDATEINYEAR"), QStringLiteral("15 Sep"));
        Click(&window, QStringLiteral("nav_CultivationSequencexCropsA_post"));
        EXPECT_EQ(T("CultivationSequencexCropsA").State(), TDatasetState::Browse) << ui.Texts().join('\n').toStdString();
    };
    Trigger("CropCalendars1");

    QString substance, scheme;
    hands[QStringLiteral("TfrmSubstances")] = [&](QDialog& window) {
        substance = CopyAndRename(window, "Substances", "SUBSTANCECODE", QStringLiteral("My substance"));
    };
    // Its code holds no "copy_" prefix: the copy is named "copy", and the window says so.
    Trigger("Substances1");
    EXPECT_EQ(ui.Texts(),
              QStringList{"It is a good idea to rename your Substance, otherwise future copying will fail."});
    ui.ClearTranscript();
    hands[QStringLiteral("TfrmApplicationSchemes")] = [&](QDialog& window) {
        Click(&window, QStringLiteral("btnCopy"));
        Type(&window, QStringLiteral("edt_DESCRIPTION"), QStringLiteral("My spraying"));
        Click(&window, QStringLiteral("nav_ApplicationSchemes_post"));
        scheme = T("ApplicationSchemes").Text(QStringLiteral("APPLICATIONSCHEMECODE"));
    };
    Trigger("ApplicationSchemes1");

    EXPECT_EQ(opened, (QStringList{"TfrmLocations", "TfrmSoilProfiles", "TfrmCropCalendar", "TfrmCrops",
                                   "TfrmSubstances", "TfrmApplicationSchemes"}));
    ASSERT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join('\n').toStdString();
    for (const QString& code : {location, soil, crop, substance, scheme})
        ASSERT_TRUE(code.startsWith(QLatin1String("copy"))) << code.toStdString();

    // The run: "+" in the navigator, a name and the new choices, then Post.
    const int runsBefore = T("Runs").RecordCount();
    Click(&main(), QStringLiteral("btnInsert"));
    Type(&main(), QStringLiteral("edtName"), QStringLiteral("All mine"));
    const std::pair<const char*, QString> choices[] = {{"cbLocation", location},
                                                       {"cbCropCalendar", QStringLiteral("MYCAL")},
                                                       {"cbSubstance", substance},
                                                       {"cbApplicationScheme", scheme}};
    for (const auto& [combo, code] : choices)
        Choose(&main(), QLatin1String(combo), code);
    // The simulation period is on its own page.
    auto* pages = Find<QTabWidget>(&main(), QStringLiteral("pgcRun"));
    ASSERT_NE(pages, nullptr);
    const int simulation = pages->indexOf(Find<QWidget>(&main(), QStringLiteral("tsSimulationControl")));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(simulation).center());
    ASSERT_EQ(pages->currentIndex(), simulation);
    Type(&main(), QStringLiteral("edtTimStart"), QStringLiteral("01/01/1991"));
    Type(&main(), QStringLiteral("edtTimEnd"), QStringLiteral("31/12/1992"));
    Click(&main(), QStringLiteral("btnPost"));
    ASSERT_EQ(T("Runs").State(), TDatasetState::Browse) << ui.Texts().join('\n').toStdString();
    ASSERT_EQ(T("Runs").RecordCount(), runsBefore + 1);
    const qint32 runId = qint32(T("Runs").Integer(QStringLiteral("RUNID")));
    for (const auto& [column, code] : {std::pair{"LOCATIONCODE", location}, {"CULTIVATIONSEQUENCECODE", QStringLiteral("MYCAL")},
                                       {"SUBSTANCECODE", substance}, {"APPLICATIONSCHEMECODE", scheme}})
        EXPECT_EQ(T("Runs").Text(QLatin1String(column)), code) << column;

    // Only the new run is selected, by a double click on its row, and F9 calculates it.
    Trigger("DeselectAllRuns1");
    auto* grid = Find<QTableView>(&main(), QStringLiteral("grdRuns"));
    ASSERT_NE(grid, nullptr);
    const QModelIndex current = grid->currentIndex();
    ASSERT_TRUE(current.isValid());
    const QPoint at = grid->visualRect(current.siblingAtColumn(2)).center();
    // Offscreen, Qt turns the second of two presses at one spot into the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(T("Runs").Integer(QStringLiteral("RUNID")), runId);
    main().MultipleRunOptionsProvider = [](TMultipleRunOptions& options) {
        options = {1, true};
        return true;
    };
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::keyClick(grid, Qt::Key_F9);
    EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join('\n').toStdString();

    ASSERT_TRUE(T("Runs").Locate(QStringLiteral("RUNID"), runId));
    EXPECT_EQ(T("Runs").Text(QStringLiteral("RESULTSSUMMARY")), QStringLiteral("Available"))
        << T("Runs").Text(QStringLiteral("MODELERRORTEXT")).toStdString();
    QStringList available;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 3).data().toString() == QLatin1String("Available"))
            available << grid->model()->index(row, 2).data().toString();
    EXPECT_EQ(available, QStringList{"All mine"});
    const QString input = FindRunFile(session.connection->RunDirectory(), runId, QStringLiteral("vld"));
    ASSERT_FALSE(input.isEmpty());
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    const QStringList named{location + QStringLiteral(" Location"), soil + QStringLiteral("_Soil SoilTypeID"),
                            substance + QStringLiteral(" SubstanceName"), crop,
                            QStringLiteral("CULTIVATIONSEQUENCECODE = MYCAL"),
                            QStringLiteral("APPLICATIONSCHEMECODE = ") + scheme};
    for (const QString& line : named)
        EXPECT_TRUE(text.contains(line)) << line.toStdString();
}

} // namespace
