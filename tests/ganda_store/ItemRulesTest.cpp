// The rules of the store's items: what new items hold, what stops a save, which
// items are read-only, what a copy copies, and which deletions are refused.
#include "GandaStoreFixture.h"

#include "DACErrors.h"

#include <QDir>
#include <QFile>

using P = ProjectsTable;
using A = AssessmentsTable;
using AS = ApplicationSchemesTable;
using Ap = ApplicationsTable;

namespace {

// The fixed clock is handed to the fixture in SetUp, so every date a new item or copy takes can be
// compared exactly.
const QDateTime kNow(QDate(2024, 6, 3), QTime(9, 30, 15));

class GandaItemRulesTest : public GandaStoreTest {
protected:
    void SetUp() override
    {
        GandaStoreTest::SetUp();
        SetNow(kNow);
    }

    // A user scheme (unlocked) with two applications, stored through SQL.
    void StoreUserScheme(qint32 id)
    {
        // Stores scheme id with applications id*10 and id*10+1. For example, id 5 gives scheme 5
        // with applications 50 and 51, which keeps them apart from the shipped keys.
        Db().ExecSQL(QStringLiteral("INSERT INTO APPLICATIONSCHEMES VALUES (%1, 'Mine', 'my scheme', 'False')").arg(id));
        Db().ExecSQL(QStringLiteral("INSERT INTO APPLICATIONS VALUES (%1, %2, 1, '2001/03/01 00:00:00', 1.5, 0, 3)")
                         .arg(id * 10)
                         .arg(id));
        Db().ExecSQL(QStringLiteral("INSERT INTO APPLICATIONS VALUES (%1, %2, 2, '2001/01/15 00:00:00', 2, 0.05, 0)")
                         .arg(id * 10 + 1)
                         .arg(id));
    }
};

// Opens the list if needed, moves its cursor to the item with that id (passed as text) and returns
// the current item. A failed lookup is only a non-fatal expectation, so the caller still gets
// whatever Item() returns.
template <class L>
auto* Locate(L& list, qint32 id)
{
    if (!list.IsOpen())
        list.Open();
    EXPECT_TRUE(list.LocateByItemID(QString::number(id), false)) << id;
    return list.Item();
}

} // namespace

TEST_F(GandaItemRulesTest, NewItemsHoldTheirDefaults)
{
    TdcProjects projects;
    projects.Open();
    // Insert makes the new item the current one. Its id stays 0 until it is saved, and both dates
    // take the fixed clock.
    projects.Insert();
    const TdciProjects* project = projects.Item();
    EXPECT_EQ(project->ItemState(), isInserted);
    EXPECT_EQ(project->get<P::ProjectId>(), 0);
    EXPECT_EQ(project->get<P::Caption>(), "");
    EXPECT_EQ(project->get<P::Description>(), "");
    EXPECT_EQ(project->get<P::Comment>(), "");
    EXPECT_EQ(project->get<P::CreationDate>(), kNow);
    EXPECT_EQ(project->get<P::ModificationDate>(), kNow);
    EXPECT_FALSE(project->get<P::Busy>());
    EXPECT_FALSE(project->get<P::Locked>());

    // Assessments: in a free list, and in a project's list.
    const struct {
        const char* list;
        qint32 project, scenario, scheme;
    } assessmentCases[] = {{"free", DAC_NULL_INTEGER, 0, 1}, {"project", 0, 0, 1}};
    TdcAssessments free;
    free.Open();
    for (const auto& c : assessmentCases) {
        // The same loop fills both lists: "free" selects the stand-alone list, anything else
        // selects the assessments of the project inserted above.
        TdcAssessments& list = QLatin1String(c.list) == "free" ? free : projects.Item()->GetAssessments();
        if (!list.IsOpen())
            list.Open();
        list.Insert();
        const TdciAssessments* a = list.Item();
        EXPECT_EQ(a->get<A::ProjectId>(), c.project) << c.list;
        EXPECT_EQ(a->get<A::ScenarioId>(), c.scenario) << c.list;
        EXPECT_EQ(a->get<A::ApplicationSchemeId>(), c.scheme) << c.list;
        // The default GUID is the literal "99". The save test below shows it passes the substance
        // rule.
        EXPECT_EQ(a->get<A::SubstanceGuid>(), "99") << c.list;
        // These columns are read through the generic value() variant. std::get throws if a column
        // holds anything other than a QString, so an empty variant would fail here.
        for (int col : {A::Caption, A::Description, A::SubstanceChecksum, A::ErrorMessage, A::AssessmentReport,
                        A::Comment})
            EXPECT_EQ(std::get<QString>(a->value(col)), "") << c.list << " column " << col;
        EXPECT_FALSE(a->get<A::SelectedForExecution>()) << c.list;
        EXPECT_FALSE(a->get<A::ValidResults>()) << c.list;
        EXPECT_EQ(a->get<A::CreationDate>(), kNow) << c.list;
        EXPECT_EQ(a->get<A::ModificationDate>(), kNow) << c.list;
    }

    TdcApplicationSchemes schemes;
    schemes.Open();
    schemes.Insert();
    TdciApplicationSchemes* scheme = schemes.Item();
    // The new scheme takes key 2 even before it is saved; the copy test below gets the same key.
    EXPECT_EQ(scheme->get<AS::ApplicationSchemeId>(), 2);
    EXPECT_EQ(scheme->get<AS::Caption>(), "");
    EXPECT_EQ(scheme->get<AS::Description>(), "");
    EXPECT_FALSE(scheme->IsLocked());

    TdcApplications& applications = scheme->GetApplications();
    applications.Open();
    applications.Insert();
    const TdciApplications* application = applications.Item();
    // An application inserted through a scheme's list takes that scheme's id and application type
    // 1.
    EXPECT_EQ(application->get<Ap::ApplicationSchemeId>(), 2);
    EXPECT_EQ(application->get<Ap::ApplicationTypeId>(), 1);
    EXPECT_EQ(application->get<Ap::ApplicationDate>(), kNow);
    EXPECT_EQ(application->get<Ap::Dosage>(), 0.0);
    EXPECT_EQ(application->get<Ap::ApplicationParameter>(), 0.0);
    EXPECT_EQ(application->get<Ap::SprayDriftPerc>(), 0.0);

    TdcApplications freeApplications;
    freeApplications.Open();
    freeApplications.Insert();
    // With no default scheme id set, a free list leaves the scheme id null (compare
    // SetDefaultApplicationSchemeID below).
    EXPECT_TRUE(IsNullInteger(freeApplications.Item()->get<Ap::ApplicationSchemeId>()));
}

TEST_F(GandaItemRulesTest, ASaveIsRefusedWithTheFirstRuleThatFails)
{
    StoreProject("Host", 0);
    struct Case {
        const char* what;
        std::function<void(TdciAssessments&)> edit;
        const char* message; // nullptr: saved
    };
    // The rules run in order: caption, then scenario, then substance. "nothing chosen" fails on
    // the caption even though its scenario and substance are also unset.
    const Case assessmentCases[] = {
        {"nothing chosen", [](TdciAssessments& a) { a.set<A::SubstanceGuid>(""); }, "Caption should not be empty"},
        {"blank caption", [](TdciAssessments& a) { a.set<A::Caption>("  "); a.set<A::ScenarioId>(1); },
         "Caption should not be empty"},
        {"no scenario", [](TdciAssessments& a) { a.set<A::Caption>("A"); a.set<A::SubstanceGuid>(""); },
         "Select a Scenario"},
        // The assessments window writes an empty GUID over the default.
        {"no substance", [](TdciAssessments& a) { a.set<A::Caption>("A"); a.set<A::ScenarioId>(2);
                                                   // A blank GUID counts as no substance, just as an
                                                   // empty one does.
                                                   a.set<A::SubstanceGuid>(" "); },
         "Select a Substance"},
        // Saved without passing through the window it keeps "99".
        {"default substance", [](TdciAssessments& a) { a.set<A::Caption>("A"); a.set<A::ScenarioId>(2); }, nullptr},
    };
    TdcProjects projects;
    projects.Open();
    TdcAssessments& list = projects.Item()->GetAssessments();
    list.Open();
    for (const Case& c : assessmentCases) {
        list.Insert();
        TdciAssessments* a = list.Item();
        c.edit(*a);
        if (c.message) {
            // A refused save leaves the item in the inserted state. DropItem removes it, so the
            // next Insert starts fresh and no unsaved item stays in the list.
            EXPECT_EQ(MessageOf<EDACStateValueError>([&] { a->Save(); }), c.message) << c.what;
            EXPECT_EQ(a->ItemState(), isInserted) << c.what;
            list.DropItem(list.GetObjectListIndex());
        } else {
            EXPECT_TRUE(a->Save()) << c.what;
        }
    }
    // Only the "default substance" case reached the table.
    EXPECT_EQ(Count("ASSESSMENTS"), 1);
    EXPECT_EQ(Scalar("SELECT SUBSTANCEGUID FROM ASSESSMENTS"), "99");

    const struct {
        double dosage, drift;
        // Dosage is checked before drift, so (-1, -1) reports the dosage. The bound is strict:
        // -0.001 is refused, while 0 passes.
        const char* message;
    } applicationCases[] = {{-1, -1, "Dosage cannot be less than 0."},
                            {0, -1, "SprayDriftPerc cannot be less than 0."},
                            {-0.001, 5, "Dosage cannot be less than 0."},
                            {0, 0, nullptr}};
    TdcApplications applications;
    applications.SetDefaultApplicationSchemeID(1);
    applications.Open();
    for (const auto& c : applicationCases) {
        applications.Insert();
        TdciApplications* application = applications.Item();
        application->set<Ap::Dosage>(c.dosage);
        application->set<Ap::SprayDriftPerc>(c.drift);
        if (c.message) {
            EXPECT_EQ(MessageOf<EDACStateValueError>([&] { application->Save(); }), c.message) << c.dosage;
            applications.DropItem(applications.GetObjectListIndex());
        } else {
            EXPECT_TRUE(application->Save());
        }
    }
    // Three rows: the two applications of shipped scheme 1 plus the one saved here.
    EXPECT_EQ(Count("APPLICATIONS"), 3);

    projects.Insert();
    // Projects and schemes follow the same caption rule; " \t" is blank once trimmed.
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { projects.Item()->Save(); }), "Caption should not be empty");
    projects.DropItem(projects.GetObjectListIndex());
    TdcApplicationSchemes schemes;
    schemes.Open();
    schemes.Insert();
    schemes.Item()->set<AS::Caption>(" \t");
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { schemes.Item()->Save(); }), "Caption should not be empty");
    schemes.DropItem(schemes.GetObjectListIndex());
}

TEST_F(GandaItemRulesTest, LockedProjectsAndSchemesAreReadOnly)
{
    const TStoredProject stored = StoreProject("Frozen", 1);
    // The lock is set through SQL, so the flag reaches the objects only when they are read from
    // the store.
    Db().ExecSQL(QStringLiteral("UPDATE PROJECTS SET LOCKED='True' WHERE PROJECTID=%1").arg(stored.projectId));
    TdcProjects projects;
    TdciProjects* project = Locate(projects, stored.projectId);
    TdcAssessments& assessments = project->GetAssessments();
    assessments.Open();
    TdcApplicationSchemes schemes;
    // Scheme 1 is the shipped scheme, which is locked (checked in ShippedStoreTest).
    TdciApplicationSchemes* scheme = Locate(schemes, 1);
    TdcApplications& applications = scheme->GetApplications();
    applications.Open();

    // Actions on the locked item itself give "record" messages. Actions on the child lists of a
    // locked parent give "list of items" messages.
    const struct {
        const char* what;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"edit project", [&] { project->set<P::Caption>("x"); }, "This record is locked for editing"},
        {"delete project", [&] { projects.Delete(); }, "This record is locked for deleting"},
        {"insert assessment", [&] { assessments.Insert(); }, "The list of items is locked for inserts"},
        {"edit assessment", [&] { assessments.Item()->set<A::Caption>("x"); },
         "This list of items is locked for editing"},
        {"delete assessment", [&] { assessments.Delete(); }, "This list of items is locked for deleting"},
        {"edit scheme", [&] { scheme->set<AS::Description>("x"); }, "This record is locked for editing"},
        {"delete scheme", [&] { schemes.Delete(); }, "This record is locked for deleting"},
        {"insert application", [&] { applications.Insert(); }, "The list of items is locked for inserts"},
        {"edit application", [&] { applications.Item()->set<Ap::Dosage>(9.0); },
         "This list of items is locked for editing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<EDACStateValueError>(c.action), c.message) << c.what;
    // The counts are unchanged, so no refused action reached the store.
    EXPECT_EQ(Count("PROJECTS"), 1);
    EXPECT_EQ(Count("ASSESSMENTS"), 1);
    EXPECT_EQ(Count("APPLICATIONS"), 2);

    // Unlocking the project (outside Ganda) makes its list editable on the next call.
    Db().ExecSQL(QStringLiteral("UPDATE PROJECTS SET LOCKED='False' WHERE PROJECTID=%1").arg(stored.projectId));
    // Locate opens a list only when it is closed, so this explicit Open is what rereads the lock
    // flag.
    projects.Open();
    project = Locate(projects, stored.projectId);
    EXPECT_FALSE(project->GetAssessments().Locked());
}

TEST_F(GandaItemRulesTest, ASchemeWritesItsCaptionAndDescriptionOnly)
{
    TdcApplicationSchemes schemes;
    schemes.Open();
    schemes.Insert();
    schemes.Item()->set<AS::Caption>("Mine");
    // Clears the log, so the next TakeSQL returns only the statements of this Save.
    TakeSQL();
    schemes.Item()->Save();
    EXPECT_EQ(TakeSQL().filter("INSERT"),
              QStringList{"INSERT INTO APPLICATIONSCHEMES (APPLICATIONSCHEMEID,CAPTION,DESCRIPTION) VALUES(2,'Mine','')"});
    EXPECT_EQ(Scalar("SELECT LOCKED FROM APPLICATIONSCHEMES WHERE APPLICATIONSCHEMEID=2"), "False");

    schemes.Item()->set<AS::Description>("it's mine");
    // Locked changes only in memory. The UPDATE carries just the changed description, with its
    // quote doubled.
    schemes.Item()->set<AS::Locked>(true);
    schemes.Item()->Save();
    EXPECT_EQ(TakeSQL().filter("UPDATE"),
              QStringList{"UPDATE APPLICATIONSCHEMES SET DESCRIPTION='it''s mine' WHERE APPLICATIONSCHEMEID=2"});
    EXPECT_EQ(Scalar("SELECT LOCKED FROM APPLICATIONSCHEMES WHERE APPLICATIONSCHEMEID=2"), "False");
}

TEST_F(GandaItemRulesTest, AProjectCopyHoldsCopiesOfAllItsAssessments)
{
    const TStoredProject source = StoreProject("Rice", 3, 2, 1);
    StoreProject("Other", 1);
    Db().ExecSQL(QStringLiteral("UPDATE ASSESSMENTS SET ERRORMESSAGE='old@error', ASSESSMENTREPORT='old@report', "
                                "VALIDRESULTS='True', SUBSTANCECHECKSUM='$1234', SELECTEDFOREXECUTION='True', "
                                "SUBSTANCEGUID='{GUID}', CREATIONDATE='2001/01/01 10:00:00' WHERE PROJECTID=%1")
                     .arg(source.projectId));
    // A locked project can be copied; the copy is the user's to change.
    Db().ExecSQL(QStringLiteral("UPDATE PROJECTS SET LOCKED='True', BUSY='True', DESCRIPTION='d', COMMENT='c' "
                                "WHERE PROJECTID=%1")
                     .arg(source.projectId));

    TdcProjects projects;
    TdciProjects* original = Locate(projects, source.projectId);
    // Copy returns the new project, already saved and current in the same list.
    TdciProjects* copy = original->Copy(original->get<P::Caption>() + "_copy");

    EXPECT_EQ(projects.Item(), copy);
    EXPECT_EQ(copy->ItemState(), isBrowse);
    const qint32 copyId = copy->get<P::ProjectId>();
    EXPECT_NE(copyId, source.projectId);
    const QString row = QStringLiteral("PROJECTID=%1").arg(copyId);
    // Description and comment are carried over, while LOCKED and BUSY go back to False even though
    // the source had both set.
    EXPECT_EQ(Scalar("SELECT CAPTION || '|' || DESCRIPTION || '|' || COMMENT || '|' || LOCKED || '|' || BUSY FROM "
                     "PROJECTS WHERE " + row),
              "Rice_copy|d|c|False|False");
    EXPECT_EQ(copy->get<P::CreationDate>(), kNow);
    EXPECT_TRUE(copy->CanEdit());

    TdcAssessments copies;
    copies.SetColumnFilter(A::ProjectId, copyId);
    copies.Open();
    ASSERT_EQ(copies.Count(), 3);
    // Inputs are copied (scenario, substance, checksum, selection). Results are cleared (error,
    // report, valid flag), and the creation date takes the clock.
    for (int i = 0; i < 3; ++i) {
        const TdciAssessments* a = copies.ItemAt(i);
        EXPECT_EQ(a->get<A::Caption>(), QStringLiteral("Rice_a%1").arg(i + 1));
        EXPECT_FALSE(source.assessmentIds.contains(a->get<A::AssessmentId>()));
        EXPECT_EQ(a->get<A::ScenarioId>(), 2);
        EXPECT_EQ(a->get<A::SubstanceGuid>(), "{GUID}");
        EXPECT_EQ(a->get<A::SubstanceChecksum>(), "$1234");
        EXPECT_TRUE(a->get<A::SelectedForExecution>());
        EXPECT_EQ(a->get<A::ErrorMessage>(), "");
        EXPECT_EQ(a->get<A::AssessmentReport>(), "");
        EXPECT_FALSE(a->get<A::ValidResults>());
        EXPECT_EQ(a->get<A::CreationDate>(), kNow);
    }
    // The source keeps what it had.
    EXPECT_EQ(Count("ASSESSMENTS", QStringLiteral("PROJECTID=%1 AND VALIDRESULTS='True' AND ERRORMESSAGE='old@error'")
                                       .arg(source.projectId)),
              3);
    // The copy's own assessment list already holds all three copies.
    EXPECT_EQ(copy->GetAssessments().Count(), 3);
}

TEST_F(GandaItemRulesTest, AProjectCopyThatFailsHalfWayLeavesNothingBehind)
{
    const TStoredProject source = StoreProject("Rice", 3);
    // The second assessment was stored by other means and cannot be saved again.
    Db().ExecSQL(QStringLiteral("UPDATE ASSESSMENTS SET CAPTION='' WHERE ASSESSMENTID=%1").arg(source.assessmentIds[1]));
    TdcProjects projects;
    TdciProjects* original = Locate(projects, source.projectId);

    // The whole copy is undone: no new project or assessment rows remain, no transaction is left
    // open, and the list is back to the original as its current item.
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { original->Copy("Rice_copy"); }), "Caption should not be empty");
    EXPECT_EQ(Count("PROJECTS"), 1);
    EXPECT_EQ(Count("ASSESSMENTS"), 3);
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(projects.Count(), 1);
    EXPECT_EQ(projects.Item(), original);
    // The list can be closed: no unsaved item was left in it.
    projects.Close();
}

TEST_F(GandaItemRulesTest, AnAssessmentCopyIsNotSavedUntilTheCallerSavesIt)
{
    const TStoredProject source = StoreProject("Rice", 1);
    // This UPDATE has no WHERE, which is fine here because the store holds only one assessment.
    Db().ExecSQL("UPDATE ASSESSMENTS SET VALIDRESULTS='True', ERRORMESSAGE='e', ASSESSMENTREPORT='r', COMMENT='c', "
                 "DESCRIPTION='d', SUBSTANCECHECKSUM='$1'");
    TdcProjects projects;
    TdcAssessments& list = Locate(projects, source.projectId)->GetAssessments();
    list.Open();
    // Unlike a project copy, this copy stays inserted and unsaved, keeps the caption unchanged,
    // and becomes current in the list.
    TdciAssessments* copy = list.Item()->Copy(list);
    EXPECT_EQ(copy->ItemState(), isInserted);
    EXPECT_EQ(list.Item(), copy);
    EXPECT_EQ(Count("ASSESSMENTS"), 1);
    EXPECT_EQ(copy->get<A::Caption>(), "Rice_a1");
    EXPECT_EQ(copy->get<A::Description>(), "d");
    EXPECT_EQ(copy->get<A::Comment>(), "c");
    EXPECT_EQ(copy->get<A::SubstanceChecksum>(), "$1");
    EXPECT_EQ(copy->get<A::ProjectId>(), source.projectId);
    EXPECT_EQ(copy->get<A::ErrorMessage>(), "");
    EXPECT_FALSE(copy->get<A::ValidResults>());
    copy->set<A::Caption>(copy->get<A::Caption>() + "_copy");
    copy->Save();
    EXPECT_EQ(Count("ASSESSMENTS", "CAPTION='Rice_a1_copy'"), 1);
}

TEST_F(GandaItemRulesTest, ACopiedPredefinedSchemeIsTheUsersToChange)
{
    TdcApplicationSchemes schemes;
    TdciApplicationSchemes* original = Locate(schemes, 1);
    // A scheme copy appends "_copy" to both caption and description, takes key 2, and is unlocked
    // even though its source is locked.
    TdciApplicationSchemes* copy = original->Copy();
    EXPECT_EQ(schemes.Item(), copy);
    EXPECT_EQ(copy->get<AS::ApplicationSchemeId>(), 2);
    EXPECT_EQ(copy->get<AS::Caption>(), "Two_sprays_copy");
    EXPECT_EQ(copy->get<AS::Description>(), "Two sprays on the crop, May and July_copy");
    EXPECT_FALSE(copy->IsLocked());
    EXPECT_EQ(Scalar("SELECT LOCKED FROM APPLICATIONSCHEMES WHERE APPLICATIONSCHEMEID=2"), "False");

    // The applications moved into the copy's list, stored under new keys.
    TdcApplications& applications = copy->GetApplications();
    ASSERT_EQ(applications.Count(), 2);
    // The copied applications are stored at once under the new keys 3 and 4.
    EXPECT_EQ(Count("APPLICATIONS", "APPLICATIONSCHEMEID=2 AND APPLICATIONID IN (3, 4)"), 2);
    EXPECT_EQ(Count("APPLICATIONS", "APPLICATIONSCHEMEID=2 AND APPLICATIONTYPEID=1 AND SPRAYDRIFTPERC=2.5 AND "
                                    "APPLICATIONDATE IN ('2001/05/15 00:00:00', '2001/07/20 00:00:00')"),
              2);
    EXPECT_EQ(Scalar("SELECT SUM(DOSAGE) FROM APPLICATIONS WHERE APPLICATIONSCHEMEID=2"), "1.25");

    copy->set<AS::Caption>("Mine");
    // The application and the scheme are saved separately; only the edited application changes its
    // dosage.
    applications.Item()->set<Ap::Dosage>(9.0);
    applications.Item()->Save();
    copy->Save();
    EXPECT_EQ(Count("APPLICATIONS", "DOSAGE=9"), 1);
}

TEST_F(GandaItemRulesTest, AUsedSchemeIsNotDeletedAndCountsTellWhatADeleteTakes)
{
    StoreUserScheme(5);
    // A project with two assessments that use scheme 5.
    const TStoredProject user = StoreProject("Rice", 2, 1, 5);
    TdcApplicationSchemes schemes;
    TdciApplicationSchemes* scheme = Locate(schemes, 5);
    // Both counts are read from the store so a user can see what a delete would take.
    EXPECT_EQ(scheme->ApplicationCount(), 2);
    EXPECT_EQ(scheme->AssessmentCount(), 2);
    scheme->GetAssessments().Open();
    EXPECT_EQ(scheme->GetAssessments().Count(), 2);

    // The delete is refused while assessments use the scheme, and CanDelete agrees. The scheme and
    // its applications stay.
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { schemes.Delete(); }),
              "It is not allowed to delete this applicationScheme as it is used in one or more assessments.");
    EXPECT_FALSE(scheme->CanDelete());
    EXPECT_EQ(Count("APPLICATIONSCHEMES", "APPLICATIONSCHEMEID=5"), 1);
    EXPECT_EQ(Count("APPLICATIONS", "APPLICATIONSCHEMEID=5"), 2);

    TdcProjects projects;
    TdciProjects* project = Locate(projects, user.projectId);
    EXPECT_EQ(project->AssessmentCount(), 2);
    // Deleting the project removes its assessments, which frees the scheme.
    projects.Delete();
    EXPECT_EQ(Count("ASSESSMENTS"), 0);

    // The count is reread and is now 0. Deleting the scheme then removes its own applications,
    // leaving only the two shipped ones.
    EXPECT_EQ(scheme->AssessmentCount(), 0);
    schemes.Delete();
    EXPECT_EQ(Count("APPLICATIONSCHEMES", "APPLICATIONSCHEMEID=5"), 0);
    EXPECT_EQ(Count("APPLICATIONS", "APPLICATIONSCHEMEID=5"), 0);
    EXPECT_EQ(Count("APPLICATIONS"), 2);

    // A scenario's list shows who uses it.
    StoreProject("Again", 1, 2);
    TdcScenarios scenarios;
    TdcAssessments& users = Locate(scenarios, 2)->GetAssessments();
    users.Open();
    EXPECT_EQ(users.Count(), 1);
}

TEST_F(GandaItemRulesTest, DeletingAProjectRemovesItsDirectoryAndNothingElse)
{
    const TStoredProject stored = StoreProject("Rice", 2);
    const QString projectsDir = DataPath() + "/projects/";
    // Layout: projects/<project id>/<assessment id>/VELDA. The folder of the next project id must
    // survive the delete.
    const QString assessmentDir = projectsDir + QString::number(stored.projectId) + "/" +
                                  QString::number(stored.assessmentIds[0]) + "/VELDA";
    ASSERT_TRUE(QDir().mkpath(assessmentDir));
    QFile(assessmentDir + "/1.vld").open(QIODevice::WriteOnly);
    const QString neighbour = projectsDir + QString::number(stored.projectId + 1);
    ASSERT_TRUE(QDir().mkpath(neighbour));

    TdcProjects projects;
    Locate(projects, stored.projectId);
    // Without a projects directory nothing is deleted at all.
    EXPECT_TRUE(MessageOf<EInOutError>([&] { projects.DeleteWithDirectory(""); }).startsWith("The projects directory"));
    EXPECT_EQ(Count("PROJECTS"), 1);

    projects.DeleteWithDirectory(projectsDir);
    EXPECT_EQ(Count("PROJECTS"), 0);
    EXPECT_EQ(Count("ASSESSMENTS"), 0);
    EXPECT_FALSE(QFileInfo::exists(projectsDir + QString::number(stored.projectId)));
    EXPECT_TRUE(QFileInfo::exists(neighbour));
    // The deleted project also leaves the in-memory list.
    EXPECT_EQ(projects.Count(), 0);
}

TEST_F(GandaItemRulesTest, InputsChangedFollowsWhatACalculationDependsOn)
{
    StoreProject("Rice", 1);
    TdcAssessments list;
    list.Open();
    TdciAssessments* a = list.Item();
    const struct {
        const char* what;
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"scenario", [&] { a->set<A::ScenarioId>(2); }, true},
        {"substance", [&] { a->set<A::SubstanceGuid>("{X}"); }, true},
        {"scheme", [&] { a->set<A::ApplicationSchemeId>(7); }, true},
        {"checksum", [&] { a->set<A::SubstanceChecksum>("$FF"); }, true},
        {"caption", [&] { a->set<A::Caption>("other"); }, false},
        {"description and selection", [&] { a->set<A::Description>("d"); a->set<A::SelectedForExecution>(true); },
         false},
    };
    // CancelChanges restores the stored values, so each case starts from the same baseline.
    for (const auto& c : cases) {
        c.change();
        // Scenario, substance, scheme and checksum feed a calculation and mark the inputs changed.
        // Caption, description and selection do not.
        EXPECT_EQ(a->InputsChanged(), c.changed) << c.what;
        a->CancelChanges();
        EXPECT_FALSE(a->InputsChanged()) << c.what;
    }
    a->set<A::ScenarioId>(2);
    a->Save();
    // After a save, the saved values become the baseline.
    EXPECT_FALSE(a->InputsChanged());
}

TEST_F(GandaItemRulesTest, TheModificationDateMovesOnlyForNewOrChangedItems)
{
    SetNow(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    StoreProject("Rice", 1);
    SetNow(kNow);
    TdcProjects projects;
    projects.Open();
    TdciProjects* project = projects.Item();
    // An unchanged item in browse state keeps its old date and does not enter edit.
    project->UpdateModificationDate();
    EXPECT_EQ(project->ItemState(), isBrowse);
    EXPECT_EQ(project->get<P::ModificationDate>(), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    project->set<P::Description>("changed");
    // Once the item is edited, the date moves to the clock.
    project->UpdateModificationDate();
    EXPECT_EQ(project->get<P::ModificationDate>(), kNow);

    project->GetAssessments().Open();
    TdciAssessments* a = project->GetAssessments().Item();
    a->UpdateModificationDate();
    EXPECT_EQ(a->get<A::ModificationDate>(), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    a->set<A::Comment>("c");
    a->UpdateModificationDate();
    EXPECT_EQ(a->get<A::ModificationDate>(), kNow);
    // Both pending edits are dropped before the test ends.
    project->CancelChanges();
    a->CancelChanges();
}
