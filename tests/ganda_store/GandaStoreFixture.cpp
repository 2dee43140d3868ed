/*
 * Installs Ganda into the scratch folder and connects to the store for each test, skipping the
 * test when the SQLite ODBC driver file or Qt's ODBC plug-in is missing. Connect creates the store
 * singletons from the installed settings file and hooks a monitor that appends every SQL statement
 * to sqlLog; TakeSQL hands over and empties that log. SetNow fixes the store's clock until
 * TearDown clears it. StoreProject saves a project and numbered assessments through the item
 * classes.
 */
#include "GandaStoreFixture.h"

#include "GandaInstall.h"
#include "TDatabaseConnection.h"

#include <QFileInfo>
#include <QSqlDatabase>

bool GandaStoreDriverAvailable()
{
    // Both the driver library at this fixed path and Qt's QODBC plug-in are required.
    return QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")) &&
           QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"));
}

void GandaStoreTest::SetUp()
{
    // Skipping from SetUp means the test body never runs, and neither install nor connect is
    // attempted.
    if (!GandaStoreDriverAvailable())
        GTEST_SKIP() << "SQLite ODBC driver or Qt ODBC plug-in not installed (scripts/install-deps.sh)";
    Install();
    Connect();
}

void GandaStoreTest::TearDown()
{
    Disconnect();
    // The clock is cleared because SetNow hands the store a pointer to this fixture's clock
    // member.
    SetGandaClock(nullptr);
}

void GandaStoreTest::SetNow(const QDateTime& now)
{
    clock.Set(now);
    SetGandaClock(&clock);
}

void GandaStoreTest::Install(const QString& kimoLibrary)
{
    TGandaInstallation installation;
    installation.programDir = ProgramDir();
    installation.shippedData = DataDir();
    installation.dataPath = DataPath();
    installation.kimoLibrary = kimoLibrary;
    InstallGanda(installation);
}

void GandaStoreTest::Connect()
{
    CreateStoreSingletons(SettingsFile());
    // The monitor captures this fixture, and Disconnect destroys the singletons, which keeps it
    // from outliving the fixture.
    Db().SetSQLMonitor([this](const QString& sql) { sqlLog << sql; });
}

void GandaStoreTest::Disconnect()
{
    DestroyStoreSingletons();
}

TDACDatabase& GandaStoreTest::Db() const { return TDatabaseConnection::GetSingleton().Database(); }

QString GandaStoreTest::Scalar(const QString& sql) const
{
    std::unique_ptr<QSqlQuery> query;
    Db().OpenQuery(QStringList{sql}, query);
    // Marker strings tell a NULL value ("<null>") apart from an empty result ("<no row>").
    return query->next() ? (query->isNull(0) ? QStringLiteral("<null>") : query->value(0).toString())
                         : QStringLiteral("<no row>");
}

qint32 GandaStoreTest::Count(const QString& table, const QString& condition) const
{
    // An empty condition counts every row of the table.
    return Db().SingleValueFetch(QStringLiteral("COUNT(*)"), table, condition).toInt();
}

QStringList GandaStoreTest::TakeSQL()
{
    QStringList taken;
    // Swapping empties the log, so the next call returns only statements sent after this one.
    taken.swap(sqlLog);
    return taken;
}

TStoredProject StoreProject(const QString& caption, int assessments, qint32 scenarioId, qint32 schemeId)
{
    TdcProjects projects;
    projects.Open();
    projects.Insert();
    TdciProjects* project = projects.Item();
    project->set<ProjectsTable::Caption>(caption);
    project->Save();
    // The project id is read after Save so it holds the stored key.
    TStoredProject stored{project->get<ProjectsTable::ProjectId>(), {}};
    TdcAssessments& list = project->GetAssessments();
    list.Open();
    for (int i = 0; i < assessments; ++i) {
        list.Insert();
        TdciAssessments* a = list.Item();
        // Captions are numbered from 1, so caption "P" with two assessments gives "P_a1" and
        // "P_a2".
        a->set<AssessmentsTable::Caption>(caption + QStringLiteral("_a%1").arg(i + 1));
        a->set<AssessmentsTable::ScenarioId>(scenarioId);
        a->set<AssessmentsTable::ApplicationSchemeId>(schemeId);
        a->Save();
        stored.assessmentIds << a->get<AssessmentsTable::AssessmentId>();
    }
    return stored;
}
