// The demonstration substances on a private copy of the template.
#include "SubstancesFixture.h"

#include "KimoDemoSubstances.h"
#include "TSubstanceInfo.h"

namespace {

using MV = ModelVersionsTable;

class DemoSubstancesTest : public SubstancesTest {};

// InstallDemoSubstances returns how many substances it added: 3 on an empty database and 0 once
// they exist. The second call adds no duplicates.
TEST_F(DemoSubstancesTest, AddsTheChainOnceAndLeavesItAlone)
{
    EXPECT_TRUE(SubstancesDatabaseEmpty());
    EXPECT_EQ(InstallDemoSubstances(), 3);
    EXPECT_FALSE(SubstancesDatabaseEmpty());
    EXPECT_EQ(InstallDemoSubstances(), 0);
    EXPECT_EQ(Count(QStringLiteral("SUBSTANCES")), 3);

    // LIST joins the values with the given separator, and the ordered subquery fixes the order of
    // the codes.
    EXPECT_EQ(Value(QStringLiteral("SELECT LIST(SUBSTANCECODE, ',') FROM (SELECT SUBSTANCECODE FROM SUBSTANCES "
                                   "ORDER BY SUBSTANCECODE)"))
                  .toString(),
              QStringLiteral("DEMO,MET1,MET2"));
    // Each link is encoded as parent>metabolite:compartment:percent. For example, FRAPRTDAU 0.35
    // gives 35 after the multiply and the cast to INTEGER.
    EXPECT_EQ(Value(QStringLiteral("SELECT LIST(L, ';') FROM (SELECT P.SUBSTANCECODE || '>' || C.SUBSTANCECODE || "
                                   "':' || M.COMPARTMENTID || ':' || CAST(M.FRAPRTDAU * 100 AS INTEGER) AS L "
                                   "FROM METABOLITES M JOIN "
                                   "SUBSTANCES P ON P.SUBSTANCEGUID = M.PARENTGUID JOIN SUBSTANCES C ON "
                                   "C.SUBSTANCEGUID = M.METABOLITEGUID ORDER BY 1)"))
                  .toString(),
              QStringLiteral("DEMO>MET1:1:35;MET1>MET2:1:50"));
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME FROM SUBSTANCES WHERE SUBSTANCECODE = 'DEMO'")).toString(),
              QStringLiteral("Demonstration parent"));
}

// Each model version is selected in turn, and every demonstration substance must be complete and
// have an empty error report for it.
TEST_F(DemoSubstancesTest, CompleteForEveryHostModelVersion)
{
    ASSERT_EQ(InstallDemoSubstances(), 3);
    ASSERT_EQ(TdcSubstances::GUIDsByCode(Db()).size(), 3);
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    const TSubstanceInfo substanceInfo(QLatin1Char('.'));
    for (int i = 0; i < info.ModelVersions().Count(); ++i) {
        const qint32 id = info.ModelVersions().ItemAt(i)->get<MV::ModelVersionId>();
        // Clearing first means only this one version is selected while checking.
        info.ClearSelection();
        ASSERT_TRUE(info.SelectModelVersionByID(id, false));
        for (const QString& guid : TdcSubstances::GUIDsByCode(Db())) {
            EXPECT_TRUE(substanceInfo.SubstanceComplete(guid)) << "version " << id << " " << guid;
            EXPECT_TRUE(substanceInfo.MetabolitesComplete(guid)) << "version " << id << " " << guid;
            EXPECT_EQ(substanceInfo.SubstanceErrorReport(guid), QString()) << "version " << id << " " << guid;
        }
    }
    // The singleton outlives the test, so its selection is cleared to keep later tests in no host
    // context.
    info.ClearSelection();
}

TEST_F(DemoSubstancesTest, AddsBackOnlyWhatIsMissing)
{
    ASSERT_EQ(InstallDemoSubstances(), 3);
    // Deleting MET2 also removes its MET1 -> MET2 link, leaving only DEMO -> MET1. The second
    // install then restores exactly that one substance and its link.
    Db().ExecSQL(QStringLiteral("DELETE FROM SUBSTANCES WHERE SUBSTANCECODE = 'MET2'"));
    ASSERT_EQ(Count(QStringLiteral("METABOLITES")), 1);
    EXPECT_EQ(InstallDemoSubstances(), 1);
    EXPECT_EQ(Count(QStringLiteral("SUBSTANCES")), 3);
    EXPECT_EQ(Count(QStringLiteral("METABOLITES")), 2);
}

} // namespace
