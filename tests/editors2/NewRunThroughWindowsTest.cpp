// A run whose crop, calendar, substance and schemes were all made in the editor
// windows, as a user types them, is calculated by the stand-in engine.
#include "WindowFixture.h"

#include "../runops/RunOpsFixture.h"
#include "editors/TfrmCropCalendar.h"
#include "editors/TfrmSchemes.h"
#include "editors/TfrmSubstances.h"

#include <QDir>

// Adds InsertRecord to WindowTest so each record below is entered as a user would.
class NewRunThroughWindowsTest : public WindowTest {
protected:
    // Inserts a record through a navigator, types its fields and posts it the same way.
    void InsertRecord(QDialog& window, const QString& table, const QList<std::pair<QString, QString>>& fields)
    {
        Click(&window, QStringLiteral("nav_%1_insert").arg(table));
        // The table's own group, where the window shows one table in several groups.
        const auto groups = window.findChildren<QWidget*>(QStringLiteral("grp_") + table);
        QWidget* scope = groups.size() == 1 ? groups.first() : &window;
        for (const auto& [column, text] : fields) {
            // A combo box for the column is chosen from; any other field is typed into.
            if (scope->findChild<QComboBox*>(QStringLiteral("edt_") + column))
                Choose(scope, QStringLiteral("edt_") + column, text);
            else
                Type(scope, QStringLiteral("edt_") + column, text);
        }
        Click(&window, QStringLiteral("nav_%1_post").arg(table));
        // Browse after Post means the record was accepted; otherwise the table and collected
        // errors are printed.
        EXPECT_EQ(T(table).State(), TDatasetState::Browse) << table << ": " << errors.join(QLatin1Char('\n'));
    }
};

// Records made only through the editor windows, joined in a new run, are calculated without
// messages and leave results available.
TEST_F(NewRunThroughWindowsTest, RunOfNewDataIsCalculated)
{
    {
        TfrmCrops crops(Context());
        Show(crops);
        InsertRecord(crops, QStringLiteral("Crops"),
                     {{"CROPCODE", "BEAN"}, {"NAME", "Beans"}, {"TEMSUMSTA", "0"}, {"TEMSUMEMGANT", "800"},
                      {"TEMSUMANTMAT", "700"}});
    }
    {
        TfrmCropCalendar calendar(Context());
        Show(calendar);
        InsertRecord(calendar, QStringLiteral("CultivationSequences"),
                     {{"CULTIVATIONSEQUENCECODE", "BEANS"}, {"NAME", "Beans every year"}});
        // The calendar's crop row refers to the BEAN crop posted in the crops window above, and
        // the dates are picked from their combo boxes.
        InsertRecord(calendar, QStringLiteral("CultivationSequencexCropsA"),
                     {{"CROPCODE", "BEAN"},
                      {"CULTIVATIONSEQNO", "1"},
                      {"EMERGENCEDATEINYEAR", "15 May"},
                      {"HARVESTDATEINYEAR", "15 Sep"}});
    }
    {
        TfrmSubstances substances(Context());
        Show(substances);
        InsertRecord(substances, QStringLiteral("Substances"),
                     {{"SUBSTANCECODE", "SUB1"}, {"NAME", "Substance one"}, {"MOLMAS", "250"}, {"PREVAPREF", "1E-5"},
                      {"TEMREFVAP", "20"}, {"SLBWATREF", "100"}, {"TEMREFSLB", "20"}, {"DT50REF", "25"},
                      {"TEMREFTRA", "20"}, {"KOMEQL", "40"}});
    }
    {
        TfrmApplicationSchemes applications(Context());
        Show(applications);
        InsertRecord(applications, QStringLiteral("ApplicationSchemes"),
                     {{"APPLICATIONSCHEMECODE", "APP1"}, {"DESCRIPTION", "One spring spraying"}});
        InsertRecord(applications, QStringLiteral("ApplicationsAbsolute"),
                     {{"APPLICATIONTYPECODE", "AppSolSur"}, {"MDATE", "10/05/1991"}, {"DOSAGE", "1.5"}});
    }
    {
        TfrmTillageSchemes tillage(Context());
        Show(tillage);
        InsertRecord(tillage, QStringLiteral("TillageSchemes"),
                     {{"TILLAGESCHEMECODE", "TILL1"}, {"DESCRIPTION", "Autumn ploughing"}});
        InsertRecord(tillage, QStringLiteral("Tillages"), {{"MDATE", "01/10/1991"}, {"DEPTH", "0.2"}});
    }
    {
        TfrmDepositions depositions(Context());
        Show(depositions);
        InsertRecord(depositions, QStringLiteral("DepositionSchemes"),
                     {{"DEPOSITIONSCHEMECODE", "DEP1"}, {"DESCRIPTION", "Drift in June"}});
        InsertRecord(depositions, QStringLiteral("Depositions"), {{"MDATE", "01/06/1991"}, {"FLMDEP", "0.001"}});
    }
    {
        OpenAt(QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("DEMO_DATED"));
        TfrmIrrigationSchemes irrigation(Context());
        Show(irrigation);
        // The irrigation scheme is not typed but copied, giving copy_DEMO_DATED, which the run
        // chooses below.
        Click(&irrigation, QStringLiteral("btnCopy"));
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
    // No stages were typed, yet three stage rows must exist for the BEANS calendar's crop row
    // after it was posted.
    ASSERT_EQ(Count(QStringLiteral("CULTIVATIONSEQUENCEXCROPSB B JOIN CULTIVATIONSEQUENCEXCROPSA A ON "
                                   "A.CULTIVATIONSEQUENCEXCROPID = B.CULTIVATIONSEQUENCEXCROPID WHERE "
                                   "A.CULTIVATIONSEQUENCECODE = 'BEANS'")),
              3);

    // The run chooses them, as the main window's choices write them.
    const QString runDir = scratch.Path(QStringLiteral("scenarios"));
    // The scenarios directory must exist before the data module is pointed at it.
    QDir().mkpath(runDir);
    dm->SetRunDirectory(runDir);
    // Project 1 is made current before the runs table is refreshed and the new run inserted.
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    TDataset& runs = T(QStringLiteral("Runs"));
    runs.OpenOrRefresh();
    runs.Insert();
    const QList<std::pair<const char*, QVariant>> choices{
        {"LOCATIONCODE", QStringLiteral("ZANDVLIET")},      {"CULTIVATIONSEQUENCECODE", QStringLiteral("BEANS")},
        {"SUBSTANCECODE", QStringLiteral("SUB1")},           {"APPLICATIONSCHEMECODE", QStringLiteral("APP1")},
        {"IRRIGATIONSCHEMECODE", QStringLiteral("copy_DEMO_DATED")}, {"TILLAGESCHEMECODE", QStringLiteral("TILL1")},
        {"DEPOSITIONSCHEMECODE", QStringLiteral("DEP1")},    {"TIMSTART", QDate(1991, 1, 1)},
        {"TIMEND", QDate(1992, 12, 31)}};
    // Every choice is set as a column value, the way the main window's choices write them.
    for (const auto& [column, value] : choices)
        runs.SetValue(QLatin1String(column), value);
    {
        // Prompts stay off only while the run is posted.
        TPromptsOff silent(*dm);
        runs.Post();
    }
    // RUNID is read after Post, once the new row has its id.
    const qint32 runId = qint32(runs.Integer(QStringLiteral("RUNID")));

    // The run directory is handed over through a lambda, and TSilentHost stands in for any
    // progress display.
    TRunOperations operations(*dm, ui, clock, [runDir] { return runDir; }, BinDir());
    TSilentHost host;
    operations.CalculateRuns({runId}, host);
    // The calculation must show no message at all.
    EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join(QLatin1Char('\n'));
    // COALESCE turns an empty error text into "", so "Available/" means results exist and no error
    // was stored.
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSSUMMARY || '/' || COALESCE(MODELERRORTEXT, '') FROM RUNS WHERE RUNID = %1")
                      .arg(runId))
                  .toString(),
              QStringLiteral("Available/"));
}
