// kvbatch's copy, move, archive and delete commands as a script uses them, driven
// in-process the way its main drives them.
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"
#include "../batch/InProcessKvbatch.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Each test works on its own copy of the template database, with an empty archives folder beside
// it, and runs kvbatch in the same process, reading what it printed after each call.
class BatchRunOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The run directory and the archive name both follow the database name: the test uses
        // scratch.Path("Batch") as the run directory and expects the archive folder Batch_Run1.
        db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Batch.fdb");
        archives = scratch.Path("archives");
        QDir().mkpath(archives);
    }
    int Kvbatch(const QStringList& args) { return kvbatch.Run(args); }
    QString Value(const QString& sql) const { return LocalValue(db, sql).toString(); }
    QStringList Files(const QString& folder) const
    {
        // Only regular files are listed, and they are sorted by name, so comparisons do not depend
        // on the order the directory lists them in.
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        return names;
    }

    TScratch scratch;
    QString db;
    QString archives;
    TInProcessKvbatch kvbatch;
    // These are references into the runner, and the assertions compare them whole after each call,
    // as the output of the latest command only.
    QStringList& out = kvbatch.out;
    QStringList& err = kvbatch.err;
};

TEST_F(BatchRunOpsTest, AScriptCopiesMovesArchivesAndDeletesRuns)
{
    const QString runDir = scratch.Path("Batch");
    // Run 1 is calculated first so that archiving it later finds its result files; --yes answers
    // any question calculate asks.
    ASSERT_EQ(Kvbatch({"--yes", "calculate", db, "1"}), 0) << err.join('\n');

    // The copy takes ID 7, the next ID after the template's six runs, and prints only that ID on
    // standard output.
    ASSERT_EQ(Kvbatch({"copy-run", db, "1"}), 0) << err.join('\n');
    EXPECT_EQ(out, QStringList{"7"});
    EXPECT_EQ(Value("SELECT NAME || '/' || RESULTSSUMMARY FROM RUNS WHERE RUNID = 7"),
              "copy_Maize on sand, groundwater series/NotAvailable");

    ASSERT_EQ(Kvbatch({"move-run", db, "7", "2"}), 0) << err.join('\n');
    EXPECT_TRUE(err.isEmpty()) << err.join('\n');
    EXPECT_EQ(Value("SELECT PROJECTID FROM RUNS WHERE RUNID = 7"), "2");
    // Moving to the project the run is already in still exits with 0; the only sign is the note on
    // standard error.
    ASSERT_EQ(Kvbatch({"move-run", db, "7", "2"}), 0);
    EXPECT_EQ(err, QStringList{"The run is in that project already."});

    // An archive of the calculated run; the log on standard output.
    const QString archive = archives + "/Batch_Run1";
    ASSERT_EQ(Kvbatch({"archive-run", db, "1", archives}), 0) << err.join('\n');
    EXPECT_EQ(out.first(), "Archiving to " + archive);
    EXPECT_EQ(out.last(), "FINISHED");
    EXPECT_EQ(err, QStringList{"Information: Finished archiving."});
    EXPECT_EQ(Files(archive), (QStringList{"1.bot", "1.log", "1.out", "1.sum", "1.vld", "WESTDAL.met"}));
    // Emptying it again is a question a script answers only with --yes.
    EXPECT_EQ(Kvbatch({"archive-run", db, "1", archives}), 1);
    EXPECT_TRUE(err.join('\n').contains("needs --yes")) << err.join('\n');
    EXPECT_EQ(Files(archive).size(), 6);
    // With --yes the existing archive is emptied before archiving again, and the first output line
    // counts the six deleted files.
    ASSERT_EQ(Kvbatch({"--yes", "archive-run", db, "1", archives}), 0) << err.join('\n');
    EXPECT_EQ(out.first(), "Deleted 6 file(s)");
    // A run never calculated: an incomplete archive is a failure.
    EXPECT_EQ(Kvbatch({"archive-run", db, "2", archives}), 1);
    EXPECT_TRUE(out.contains("Could not copy 2.vld !!!")) << out.join('\n');
    EXPECT_EQ(err.first(), "Error: Archive of this run is missing one or more essential files.");

    // Deleting asks; without --yes the run and its files stay.
    ASSERT_TRUE(QFileInfo::exists(runDir + "/1.sum"));
    EXPECT_EQ(Kvbatch({"delete-run", db, "1"}), 1);
    EXPECT_TRUE(err.join('\n').contains("Delete record ?")) << err.join('\n');
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS WHERE RUNID = 1"), "1");
    EXPECT_TRUE(QFileInfo::exists(runDir + "/1.sum"));
    ASSERT_EQ(Kvbatch({"--yes", "delete-run", db, "1"}), 0) << err.join('\n');
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS WHERE RUNID = 1"), "0");
    EXPECT_FALSE(QFileInfo::exists(runDir + "/1.sum"));
    EXPECT_FALSE(QFileInfo::exists(runDir + "/1.vld"));
    // WESTDAL.met is not named after run 1, so deleting run 1 leaves it.
    EXPECT_TRUE(QFileInfo::exists(runDir + "/WESTDAL.met")) << "shared by other runs";

    // Before this the database holds 6 runs (6 + copy 7 − run 1); project 2 holds its two template
    // runs plus run 7, so deleting it leaves 3 runs and 1 project.
    ASSERT_EQ(Kvbatch({"--yes", "delete-project", db, "2"}), 0) << err.join('\n');
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS WHERE PROJECTID = 2"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM PROJECTS"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS"), "3");
}

TEST_F(BatchRunOpsTest, BadArgumentsChangeNothing)
{
    struct TCase {
        QStringList args;
        QString errorPart;
    };
    // Too few arguments give the usage text; a bad or unknown ID gives an error naming it, even
    // with --yes.
    const TCase cases[] = {
        {{"copy-run", db}, "usage: kvbatch"},
        {{"move-run", db, "1"}, "usage: kvbatch"},
        {{"archive-run", db, "1"}, "usage: kvbatch"},
        {{"--yes", "move-run", db, "1", "x"}, "Error: \"x\" is not a project ID."},
        {{"--yes", "move-run", db, "1", "99"}, "Error: Project 99 does not exist in this database."},
        {{"--yes", "move-run", db, "99", "1"}, "Error: Run 99 does not exist in this database."},
        {{"--yes", "copy-run", db, "99"}, "Error: Run 99 does not exist in this database."},
        {{"--yes", "delete-run", db, "99"}, "Error: Run 99 does not exist in this database."},
        {{"--yes", "delete-project", db, "99"}, "Error: Project 99 does not exist in this database."},
        {{"--yes", "archive-run", db, "99", "/tmp"}, "Error: Run 99 does not exist in this database."},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Kvbatch(c.args), 1) << c.args.join(' ');
        EXPECT_TRUE(err.join('\n').contains(c.errorPart)) << c.args.join(' ') << ": " << err.join('\n');
    }
    // Afterwards the database still holds the six template runs, four of them in project 1, so no
    // failed command changed a row.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS"), "6");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS WHERE PROJECTID = 1"), "4");
}

} // namespace
