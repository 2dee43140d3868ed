// The whole chain as the program runs it: the real plug-in library with a paddy
// substance in its database, the program's own models with their input writers,
// and the stand-in engines installed next to the programs.
#include "GandaStoreFixture.h"

#include "CommonKIMOConstants.h"
#include "Format.h"
#include "KIMOClient.h"
#include "RegistryStore.h"
#include "TKIMOInterface.h"
#include "TKIMORegistry.h"
#include "PaddySubstance.h"
#include "TModelManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kPaddyGuid = kPaddySubstanceGuid;

class GandaEndToEndTest : public GandaStoreTest {
protected:
    void SetUp() override
    {
        GandaStoreTest::SetUp();
        if (IsSkipped())
            return;
        // The plug-in database is a scratch copy of the template, so adding the paddy substance
        // leaves the template unchanged.
        const QString database = scratch.CopyDatabase(DataDir() + QStringLiteral("/kimo_db_template.fdb"),
                                                      QStringLiteral("kimo_db.fdb"));
        AddPaddySubstance(database);
        const QString key = QStringLiteral("SOFTWARE/") + KIMO_REGISTRY_KEY_NAME;
        // The database path goes to the user scope and the library to the machine scope, both
        // before the interface singleton is created.
        TRegistryStore(TRegistryScope::User).WriteString(key, KIMO_REGVALUE_DB, database);
        TRegistryStore(TRegistryScope::Machine).WriteString(key, KIMO_REGVALUE_DLL, QStringLiteral(KIMO_LIBRARY));
        TKIMOInterface::CreateSingleton(QStringLiteral("."), ui);
        // If the model versions are refused, SetUp stops here with no client or manager; TearDown
        // copes because it checks each singleton.
        ASSERT_TRUE(TKIMOInterface::GetSingleton().SetModelVersions(kGandaModelVersions));
        client = std::make_unique<TKIMOClient>(TKIMOInterface::GetSingleton());
        TModelManager::CreateSingleton(ui, *client, BinDir() + QStringLiteral("/models/"));
        // With continue-on-error set, a substance warning does not stop the run with a
        // confirmation question.
        TModelManager::GetSingleton().SetContinueOnError(true);
    }

    void TearDown() override
    {
        // Teardown runs in reverse order of creation: the manager uses the client, and the client
        // wraps the interface singleton.
        if (TModelManager::SingletonExists())
            TModelManager::DestroySingleton();
        client.reset();
        if (TKIMOInterface::IsCreated())
            TKIMOInterface::DestroySingleton();
        if (TKIMORegistry::IsCreated())
            TKIMORegistry::DestroySingleton();
        // The Zolvar failure test sets this variable, and it is unset here so it cannot reach
        // later tests.
        qunsetenv("ZOLVAR_STANDIN_MODE");
        GandaStoreTest::TearDown();
    }

    // The demonstration scenario and scheme with the paddy substance, selected.
    qint32 MakeAssessment()
    {
        const TStoredProject project = StoreProject(QStringLiteral("Demo"), 1);
        // Kept for Run, which looks the project up again by this ID.
        projectId = project.projectId;
        const qint32 id = project.assessmentIds[0];
        Db().ExecSQL(Format(QStringLiteral("UPDATE ASSESSMENTS SET SUBSTANCEGUID=%s, SELECTEDFOREXECUTION='True' "
                                           "WHERE ASSESSMENTID=%d"),
                            {QuotedSQL(kPaddyGuid), id}));
        return id;
    }

    bool Run()
    {
        TdcProjects projects;
        projects.Open();
        projects.LocateByItemID(QString::number(projectId), true);
        return TModelManager::GetSingleton().RunProject(projects.Item());
    }

    QString Column(qint32 id, const char* column) const
    {
        return Scalar(Format(QStringLiteral("SELECT %s FROM ASSESSMENTS WHERE ASSESSMENTID=%d"), {column, id}));
    }

    TTestUserInterface ui;
    std::unique_ptr<TKIMOClient> client;
    qint32 projectId = 0;
};

} // namespace

TEST_F(GandaEndToEndTest, DemonstrationAssessmentRunsBothEngines)
{
    TModelManager& manager = TModelManager::GetSingleton();
    // The substance check must return 0; if it does not, the failure message shows the error and
    // warning texts.
    ASSERT_EQ(manager.CheckSubstance(kPaddyGuid), 0) << manager.ErrorText() << " / " << manager.WarningText();
    const qint32 id = MakeAssessment();

    EXPECT_TRUE(Run()) << Column(id, "ERRORMESSAGE");

    EXPECT_EQ(Column(id, "VALIDRESULTS"), QStringLiteral("True"));
    EXPECT_EQ(Column(id, "ERRORMESSAGE"), QString());
    const QString report = Column(id, "ASSESSMENTREPORT");
    // The dash count equals the heading length (30 for VELDA, 31 for ZOLVAR), and the '@' after it
    // starts the model's block.
    const QString velda = QStringLiteral("@Summary output of model: VELDA@") + QString(30, QLatin1Char('-'))
                          + QLatin1Char('@');
    const QString zolvar = QStringLiteral("@Summary output of model: ZOLVAR@") + QString(31, QLatin1Char('-'))
                           + QLatin1Char('@');
    EXPECT_TRUE(report.startsWith(velda)) << report;
    ASSERT_GT(report.indexOf(zolvar), 0) << report;
    // Velda's block must lie between the two headings, and Zolvar's after its own heading.
    EXPECT_TRUE(report.mid(velda.size(), report.indexOf(zolvar) - velda.size())
                    .contains(QStringLiteral("VELDA REPORT: Paddy_Summary@\r\n")))
        << report;
    EXPECT_TRUE(report.mid(report.indexOf(zolvar)).contains(QStringLiteral("ZOLVAR REPORT: Summary@\r\n"))) << report;
    EXPECT_TRUE(report.endsWith(QStringLiteral("End of ZOLVAR REPORT: Summary@\r\n@\r\n"))) << report;
    // The scenario's hydrology is kept for the next assessment of the scenario.
    EXPECT_TRUE(QFileInfo::exists(manager.ProjectsDirectory() + QStringLiteral("Paddy_North.bfo")));
}

TEST_F(GandaEndToEndTest, ZolvarFailureStoresItsErrorLines)
{
    // The Zolvar engine in the models folder reads this variable; with this value the run fails
    // and the message holds exactly two ERROR entries, as checked below.
    qputenv("ZOLVAR_STANDIN_MODE", "error:2");
    const qint32 id = MakeAssessment();

    EXPECT_FALSE(Run());

    EXPECT_EQ(Column(id, "VALIDRESULTS"), QStringLiteral("False"));
    const QString error = Column(id, "ERRORMESSAGE");
    // The message starts with the reason, then '@', then quoted comma-separated entries: a heading
    // entry for the model, then one entry per ERROR line.
    EXPECT_TRUE(error.startsWith(QStringLiteral(
        "running model ZOLVAR failed: the engine did not write zolvar.ok@\"Error in model: ZOLVAR\",\"ERROR: ")))
        << error;
    EXPECT_EQ(error.count(QStringLiteral(",\"ERROR: ")), 2) << error;
    // Velda's summary stays in the report; Zolvar left none.
    const QString report = Column(id, "ASSESSMENTREPORT");
    EXPECT_TRUE(report.contains(QStringLiteral("VELDA REPORT: Paddy_Summary"))) << report;
    // Zolvar wrote no summary block, but the Velda block read before it stays in the report.
    EXPECT_FALSE(report.contains(QStringLiteral("ZOLVAR REPORT"))) << report;
}
