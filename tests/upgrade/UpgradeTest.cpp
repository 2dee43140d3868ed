// Upgrading real databases: from the oldest version the chain of steps must give the
// schema of a new database, keep the user's rows, report every step and wait where
// a statement reconnects; a failure stops the chain at the step that failed.
#include "UpgradeFixtures.h"

#include "Errors.h"
#include "Format.h"
#include "Sleeper.h"
#include "upgrade/SchemaVersion.h"
#include "upgrade/ScenarioDBUpdate.h"
#include "upgrade/UpgradeScript.h"
#include "upgrade/UpgradeSteps.h"

#include <QFile>

namespace {

// Runs the database upgrade on copies of real databases and checks what it leaves behind: the
// schema and design data of a new database, the user's own rows, the messages of every step, and
// one wait for each reconnecting statement. TScratch gives each test its own copies.
// TTestUserInterface records every message as a transcript, and TNoSleeper records the waits the
// upgrade asks for, so each test compares lists. Each test closes its own connection before
// TfrmDBUpdate runs, because the update is handed only the connection's name. ReconnectsOfSteps
// and FinalRefusal work out the expected waits and the closing refusal text.
int ReconnectsOfSteps(int from)
{
    int count = 0;
    // Counts over every step that starts at `from` or later, which are the steps a database at
    // that version runs; a step whose parsed script holds two reconnecting statements adds 2.
    for (const TUpgradeStep& step : UpgradeSteps())
        if (step.from >= from)
            for (const TScriptStatement& statement : ParseUpgradeScript(step.script))
                count += statement.reconnect ? 1 : 0;
    return count;
}

// The last message of an upgrade that did not reach version 89, for a database that stood at
// `version`; a database with no DBINFO row is reported as -99.
QString FinalRefusal(int version)
{
    return QStringLiteral("Error: This database with version %1 could not be upgraded by this version of Kalda-VELDA "
                          "to database version 89.")
        .arg(version);
}

// Each test gets its own scratch folder, transcript and record of waits from this fixture.
class UpgradeTest : public ::testing::Test {
protected:
    TScratch scratch;
    TTestUserInterface ui;
    TNoSleeper sleeper;
};

TEST_F(UpgradeTest, OldestDatabaseBecomesTheCurrentSchemaWithItsRows)
{
    // Two copies: the oldest database is upgraded, and the current one is the yardstick for the
    // result.
    const QString path = scratch.CopyDatabase(OldestDatabase(), "old.fdb");
    const QString current = scratch.CopyDatabase(CurrentDatabase(), "new.fdb");
    {
        TTestConnection old(path);
        // The project's comment is kept so it can be put back once the shortening of the column
        // has been checked.
        const QString comment = old.Value("SELECT COMMENTS FROM PROJECTS WHERE PROJECTID = 1").toString();
        // 255 characters, more than the upgraded column holds.
        old.Exec("UPDATE PROJECTS SET COMMENTS = '" + QString(255, 'x') + "' WHERE PROJECTID = 1");
        old.Db().close();
        TfrmDBUpdate update(old.Name(), UpdatesDir(), ui, sleeper);
        EXPECT_TRUE(update.UpgradeDatabase());
        // The transcript holds the announcement and the success message of every step from 5 to
        // 89; on a mismatch, Difference shows where the two lists part.
        EXPECT_EQ(ui.Transcript(), SuccessTranscript(5, 89)) << Difference(SuccessTranscript(5, 89), ui.Transcript());
        // QList<int>(n, 3000) is n copies of 3000: one wait of 3000 ms for each reconnecting
        // statement in any step from 5 on.
        EXPECT_EQ(sleeper.Waits(), QList<int>(ReconnectsOfSteps(5), 3000));
        EXPECT_EQ(old.Value("SELECT DBVERSION FROM DBINFO").toInt(), 89);
        EXPECT_EQ(old.Value("SELECT ACCESSED FROM DBINFO").toString(), "Yes");
        // The 255 x's come back as 250: the chain cuts the value to the column's new length, and
        // the upgrade still succeeds.
        EXPECT_EQ(old.Value("SELECT COMMENTS FROM PROJECTS WHERE PROJECTID = 1").toString(), QString(250, 'x'));
        // Puts the saved comment back as an SQL literal, so the database keeps the user's text and
        // not the test's.
        old.Exec("UPDATE PROJECTS SET COMMENTS = " + QuotedSQL(comment) + " WHERE PROJECTID = 1");

        // The current copy is opened under its own connection name, beside the upgraded one.
        TTestConnection fresh(current, "Fresh");
        EXPECT_EQ(SchemaLines(old.Db()), SchemaLines(fresh.Db())) << Difference(SchemaLines(fresh.Db()), SchemaLines(old.Db()));
        // Rows are compared only in the tables NewSinceOldest names; the other tables may differ
        // between the two databases.
        EXPECT_EQ(DataLines(old.Db(), NewSinceOldest()), DataLines(fresh.Db(), NewSinceOldest()))
            << Difference(DataLines(fresh.Db(), NewSinceOldest()), DataLines(old.Db(), NewSinceOldest()));
        // Every run of the upgraded database must carry the report values the chain fills in
        // ('No', 'NotAvailable'), and there must be as many such runs as the current copy has
        // runs.
        EXPECT_EQ(old.Value("SELECT COUNT(*) FROM RUNS WHERE RESULTSREPORT = 'No' AND RESULTSSUMMARY = 'NotAvailable' "
                            "AND RESULTSDETAILED = 'NotAvailable'")
                      .toInt(),
                  fresh.Value("SELECT COUNT(*) FROM RUNS").toInt());
    }
}

// A database one version behind runs exactly the last step.
TEST_F(UpgradeTest, Version88RunsOnlyTheLastStep)
{
    const QString path = scratch.CopyDatabase(CurrentDatabase());
    TTestConnection db(path);
    // Marking the current schema as 88 leaves only the last step due.
    db.Exec("UPDATE DBINFO SET DBVERSION = 88");
    db.Db().close();
    TfrmDBUpdate update(db.Name(), UpdatesDir(), ui, sleeper);
    EXPECT_TRUE(update.UpgradeDatabase());
    // Exactly two messages, the announcement and the success of the step from 88 to 89; each puts
    // the step's description after a \r.
    EXPECT_EQ(ui.Transcript(),
              (QStringList{"Information: This database is about to be upgraded to version 89.\r(Correct irrigations "
                           "part 2).\r\rPlease be patient, this could take some time.",
                           "Information: This database is succesfully upgraded to version 89.\r(Correct irrigations "
                           "part 2)."}));
    EXPECT_EQ(db.Value("SELECT DBVERSION FROM DBINFO").toInt(), 89);
}

// Every step also runs on a database that has its changes already, which is what a
// step run again after an interruption meets.
TEST_F(UpgradeTest, EveryStepRunsAgainOnItsOwnResult)
{
    const QString path = scratch.CopyDatabase(CurrentDatabase());
    const QString current = scratch.CopyDatabase(CurrentDatabase(), "new.fdb");
    TTestConnection db(path);
    // The schema already is the latest, so every step from 5 on meets changes it has made before,
    // and each must still succeed.
    db.Exec("UPDATE DBINFO SET DBVERSION = 5");
    db.Db().close();
    TfrmDBUpdate update(db.Name(), UpdatesDir(), ui, sleeper);
    EXPECT_TRUE(update.UpgradeDatabase());
    EXPECT_EQ(ui.Transcript(), SuccessTranscript(5, 89)) << Difference(SuccessTranscript(5, 89), ui.Transcript());
    TTestConnection fresh(current, "Fresh");
    EXPECT_EQ(SchemaLines(db.Db()), SchemaLines(fresh.Db())) << Difference(SchemaLines(fresh.Db()), SchemaLines(db.Db()));
    // The data comparison is limited to the tables ChangedByDesign names.
    EXPECT_EQ(DataLines(db.Db(), ChangedByDesign()), DataLines(fresh.Db(), ChangedByDesign()))
        << Difference(DataLines(fresh.Db(), ChangedByDesign()), DataLines(db.Db(), ChangedByDesign()));
}

TEST_F(UpgradeTest, FailingStatementStopsTheChainAtItsStep)
{
    const QString path = scratch.CopyDatabase(CurrentDatabase());
    TTestConnection db(path);
    // Step 60 -> 61 writes the support addresses.
    db.Exec("ALTER TABLE DBINFO DROP WEBSITE");
    db.Exec("UPDATE DBINFO SET DBVERSION = 60");
    db.Db().close();
    TfrmDBUpdate update(db.Name(), UpdatesDir(), ui, sleeper);
    // The upgrade reports failure and leaves the test's connection closed.
    EXPECT_FALSE(update.UpgradeDatabase());
    EXPECT_FALSE(db.Db().isOpen());
    const QStringList texts = ui.Transcript();
    // ASSERT stops the test here if the count is off, so the indexing below stays inside the list.
    ASSERT_EQ(texts.size(), 4) << texts.join("\n");
    // First comes the step's announcement, just as in a successful run.
    EXPECT_EQ(texts[0], SuccessTranscript(60, 61)[0]);
    const QString statement =
        "UPDATE DBINFO SET EMAILSUPPORTADDRESS='helpdesk@kaldavelda.example.org', "
        "WEBSITE='https://www.kaldavelda.example.org'";
    // Next comes the failed statement quoted in full, then the database's own message; of that
    // message, the test only checks that it names the missing column.
    EXPECT_TRUE(texts[1].startsWith("Error: Kalda-VELDA database update error !\rKalda-VELDA database could not be "
                                    "updated to version 61.\rReport the following error message to Kalda-VELDA "
                                    "technical support:\r\rSQL= \"" +
                                    statement + "\", Message= \""))
        << texts[1];
    EXPECT_TRUE(texts[1].contains("WEBSITE")) << texts[1];
    // Then the step's failure and the final refusal, for the version the database stayed at.
    EXPECT_EQ(texts[2], "Error: This database could not be upgraded to version 61.");
    EXPECT_EQ(texts[3], FinalRefusal(60));
    // DBVERSION still reads 60: the failed step did not advance it.
    EXPECT_EQ(db.Value("SELECT DBVERSION FROM DBINFO").toInt(), 60);
}

TEST_F(UpgradeTest, VersionsOutsideTheChainRunNoStep)
{
    struct TCase {
        int version; // 0: no DBINFO row
        QStringList transcript;
    };
    // 4 lies below the first step (5) and 90 above the target (89); a deleted DBINFO row gives an
    // internal error and then the refusal for -99.
    const TCase cases[] = {
        {4, {FinalRefusal(4)}},
        {90, {FinalRefusal(90)}},
        {0, {"Error: Internal error", FinalRefusal(-99)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.version);
        // Each case works on its own copy and its own transcript, so one case's messages never
        // reach another's.
        TScratch own;
        const QString path = own.CopyDatabase(CurrentDatabase());
        TTestConnection db(path);
        db.Exec(c.version ? QString("UPDATE DBINFO SET DBVERSION = %1").arg(c.version) : QString("DELETE FROM DBINFO"));
        db.Db().close();
        TTestUserInterface answers;
        TfrmDBUpdate update(db.Name(), UpdatesDir(), answers, sleeper);
        EXPECT_FALSE(update.UpgradeDatabase());
        EXPECT_EQ(answers.Transcript(), c.transcript);
        EXPECT_FALSE(db.Db().isOpen());
    }
    // The sleeper is shared by all cases; none of them may ask for a wait, because no step ran.
    EXPECT_TRUE(sleeper.Waits().isEmpty());
}

TEST_F(UpgradeTest, NeedsUpgradeClosesTheConnectionOfAnOlderDatabase)
{
    const QString path = scratch.CopyDatabase(CurrentDatabase());
    TTestConnection db(path);
    TfrmDBUpdate update(db.Name(), UpdatesDir(), ui, sleeper);
    // On the current version nothing is due, and the connection stays open.
    EXPECT_FALSE(update.NeedsUpgrade(true));
    EXPECT_TRUE(db.Db().isOpen());
    // The version is lowered through the connection that is still open.
    db.Exec("UPDATE DBINFO SET DBVERSION = 70");
    // Now an upgrade is due, and NeedsUpgrade closes the connection while answering.
    EXPECT_TRUE(update.NeedsUpgrade(false));
    EXPECT_FALSE(db.Db().isOpen());
}

} // namespace
