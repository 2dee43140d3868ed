// The writers on what the shipped store holds, read as a paddy assessment reads
// it, and both stand-in engines run on the result.
#include "GandaStoreFixture.h"
#include "PaddyFixture.h"
#include "VeldaPaddyInput.h"
#include "ZolvarInput.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

class ShippedScenarioTest : public GandaStoreTest {
protected:
    // The first assessment of a new project on the shipped scheme 1.
    TdciAssessments& Assessment(qint32 scenarioId)
    {
        // Each call stores a new project on the given scenario, opens that project's assessments
        // through a column filter and sets the substance on the first one in memory only.
        const TStoredProject project = StoreProject("Paddy", 1, scenarioId, 1);
        // lists owns each opened list, so the returned reference stays valid. unique_ptr keeps the
        // list's address fixed when the vector grows.
        TdcAssessments& list = *lists.emplace_back(std::make_unique<TdcAssessments>());
        list.SetColumnFilter(AssessmentsTable::ProjectId, project.projectId);
        list.Open();
        TdciAssessments& a = *list.ItemAt(0);
        a.set<AssessmentsTable::SubstanceGuid>(kParentGuid);
        return a;
    }

    // This is a fixed folder under the data path, shared by every assessment the fixture makes.
    QString ModelDir(const char* model) const { return scratch.Path(QStringLiteral("data/projects/1/1/") + model); }

    int RunEngine(const char* program, const QString& input) const
    {
        QProcess engine;
        engine.setWorkingDirectory(QFileInfo(input).absolutePath());
        engine.setStandardInputFile(QProcess::nullDevice());
        engine.setStandardOutputFile(QProcess::nullDevice());
        engine.setStandardErrorFile(QProcess::nullDevice());
        engine.start(BinDir() + "/models/" + program, {input});
        EXPECT_TRUE(engine.waitForFinished(60000));
        // A crash returns -1, so it can never pass a check for exit code 0.
        return engine.exitStatus() == QProcess::NormalExit ? engine.exitCode() : -1;
    }

    // Each holds an assessment whose substance is set but not saved.
    std::vector<std::unique_ptr<TdcAssessments>> lists;
    TFakeKIMOClient plugin;
};

TEST_F(ShippedScenarioTest, ReadsTheScenarioSchemeAndInterceptionsOfAnAssessment)
{
    // Reads the scenario, its interceptions, the application scheme and its applications through
    // the assessment's stored links.
    const std::optional<TPaddyAssessmentData> data = LoadPaddyAssessmentData(Db(), Assessment(1));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->SubstanceGuid, kParentGuid);
    EXPECT_EQ(data->Scenario.Caption, "Paddy_North");
    EXPECT_EQ(data->Scenario.StartYear, 2001);
    EXPECT_EQ(data->Scenario.EndYear, 2003);
    EXPECT_TRUE(data->Scenario.VeldaData.startsWith("* Velda input for a rice paddy assessment"));
    EXPECT_TRUE(data->Scenario.ZolvarRain.contains("03 05 2001 12.5"));
    ASSERT_EQ(data->Scenario.Interceptions.size(), 4u);
    EXPECT_EQ(data->Scenario.Interceptions[2].InterceptionFraction, 0.7);
    EXPECT_EQ(data->SchemeCaption, "Two_sprays");
    ASSERT_EQ(data->Applications.size(), 2u);
    EXPECT_EQ(data->Applications[1].Date, QDateTime(QDate(2001, 7, 20), QTime(0, 0)));
    EXPECT_EQ(data->Applications[1].VeldaCode, "AppCrpUsr");
    EXPECT_EQ(data->Applications[1].Dosage, 0.75);
    EXPECT_EQ(data->Applications[1].SprayDriftPerc, 2.5);

    // A scenario id with no stored scenario yields an empty optional, not an exception.
    EXPECT_FALSE(LoadPaddyAssessmentData(Db(), Assessment(99))) << "no such scenario";
}

TEST_F(ShippedScenarioTest, BothEnginesRunOnTheShippedScenarios)
{
    AddParentWithMetabolites(plugin);
    // Both scenarios write into the same model folders, which is why each pass clears them first.
    for (const qint32 scenario : {1, 2}) {
        SCOPED_TRACE(scenario);
        const std::optional<TPaddyAssessmentData> data = LoadPaddyAssessmentData(Db(), Assessment(scenario));
        ASSERT_TRUE(data);
        const QString id = QString::number(data->AssessmentID);
        const QString velda = ModelDir("VELDA");
        const QString zolvar = ModelDir("ZOLVAR");
        for (const QString& dir : {velda, zolvar}) {
            // Removing the folders recursively stops scenario 1's files, including a hand-over,
            // from leaking into scenario 2.
            QDir(dir).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir));
        }
        // The cache root is DataPath()/projects, where StoreVeldaPaddyCache later puts the
        // hydrology under the caption.
        const QString veldaInput = WriteVeldaPaddyInput(*data, velda, DataPath() + "/projects", plugin, "True");
        const QStringList lines = CrLfLines(veldaInput);
        if (scenario == 1) {
            EXPECT_TRUE(lines.contains("20-Jul        AppCrpUsr      0.75     0.70")) << lines.join("\n");
        }
        const QString stem = data->Scenario.Caption;
        // Side files are named after the scenario caption, and their first line names the scenario
        // too.
        EXPECT_TRUE(CrLfLines(velda + "/" + stem + ".pnd").value(0).startsWith("* Ponding depth " + stem));
        ASSERT_EQ(RunEngine("Varurodeda", veldaInput), 0);
        ASSERT_TRUE(QFile::exists(velda + "/velda.ok")) << CrLfLines(velda + "/" + id + ".err").join("\n");
        // After the run, the Velda hydrology goes back into the shared cache, named by caption.
        StoreVeldaPaddyCache(data->Scenario.Caption, velda, DataPath() + "/projects");
        EXPECT_TRUE(QFile::exists(DataPath() + "/projects/" + data->Scenario.Caption + ".bfo"));

        const QString zolvarInput = WriteZolvarInput(*data, zolvar, plugin);
        if (scenario == 2) {
            EXPECT_TRUE(CrLfLines(zolvarInput).contains("20                 TemRefSed_PAR (C)"));
        }
        EXPECT_TRUE(CrLfLines(zolvar + "/" + stem + ".met").value(0).startsWith("* Weather station " + stem + " for Zolvar"));
        // Files are named by assessment id, and Zolvar needs Velda's hand-over in its own folder
        // before it runs.
        ASSERT_TRUE(QFile::copy(velda + "/" + id + ".e2z", zolvar + "/" + id + ".e2z"));
        ASSERT_EQ(RunEngine("Devaravuvuv", zolvarInput), 0);
        ASSERT_TRUE(QFile::exists(zolvar + "/zolvar.ok")) << CrLfLines(zolvar + "/" + id + ".err").join("\n");
        // A summary starting with its header shows Zolvar ran to the end on the shipped data.
        EXPECT_EQ(CrLfLines(zolvar + "/" + id + ".sum").value(0), "* ZOLVAR REPORT: Summary");
    }
}

} // namespace
