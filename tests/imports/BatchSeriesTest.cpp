// kvbatch's import-series and upgrade commands, run as the program.
#include "ImportFiles.h"
#include "../batch/ProcessTools.h"
#include "../connection/ConnectionFixtures.h"

#include "database/ScenarioDatabase.h"

namespace {

// Exit code and both output streams of one kvbatch run.
struct TRun {
    int exitCode;
    QString out;
    QString err;
};

TRun Kvbatch(const QStringList& args)
{
    TRun run;
    // Starts the kvbatch binary from the build's bin folder and fills all three fields from that
    // run.
    run.exitCode = RunProgram(BinDir() + "/kvbatch", args, &run.out, &run.err);
    return run;
}

// Counts ZANDVLIET's rows in the groundwater series table. The count is compared before and after
// each run to show whether a run changed anything.
const QString kCount = "SELECT COUNT(*) FROM LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE = 'ZANDVLIET'";

TEST(BatchSeriesTest, ImportSeriesReplacesTheSeriesOrSaysWhyNot)
{
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Batch.fdb");
    const QString good = WriteImportFile(scratch, "good.txt", "* levels\n1 1 2001 -90\n2 1 2001 -91\n3 1 2001 -92\n");
    // The second line uses a decimal comma, which the import refuses. The unchanged count
    // afterwards shows the valid first line was not kept either.
    const QString bad = WriteImportFile(scratch, "bad.txt", "1 1 2001 -90\n2 1 2001 -9,1\n");
    const int before = LocalValue(db, kCount).toInt();

    // The explanation is a question: without --yes nothing happens.
    TRun run = Kvbatch({"import-series", db, "ZANDVLIET", "groundwater", good});
    // Without --yes the command only explains and exits with 1, and the count shows the series was
    // left alone.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("needs --yes")) << run.err;
    EXPECT_EQ(LocalValue(db, kCount).toInt(), before);

    run = Kvbatch({"--yes", "import-series", db, "ZANDVLIET", "groundwater", bad});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Error: '-9,1' is not a valid floating point value")) << run.err;
    EXPECT_EQ(LocalValue(db, kCount).toInt(), before);

    run = Kvbatch({"--yes", "import-series", db, "ZANDVLIET", "groundwater", good});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Standard output carries just the record count, while the human-readable message goes to
    // standard error.
    EXPECT_EQ(run.out.trimmed(), "3");
    EXPECT_TRUE(run.err.contains("Imported: 3 record(s)")) << run.err;
    EXPECT_EQ(LocalValue(db, kCount).toInt(), 3);

    // The same file under the kind "levels" instead of "groundwater" is refused with exit code 1.
    EXPECT_EQ(Kvbatch({"--yes", "import-series", db, "ZANDVLIET", "levels", good}).exitCode, 1);
}

TEST(BatchSeriesTest, UpgradeAsksFirstAndThenBringsTheDatabaseUpToDate)
{
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Old.fdb");
    {
        QSqlDatabase connection = OpenScenarioDatabase(db, {}, {}, "Setup");
        // Sets the stored schema version to 88, one below the 89 the upgrade reaches.
        ExecSQL(connection, "UPDATE DBINFO SET DBVERSION = 88, ACCESSED = 'Yes'");
    }
    // The inner block ends the connection object first, so closing the named connection finds it
    // no longer in use before kvbatch opens the file.
    CloseScenarioDatabase("Setup");

    // Without --yes the upgrade only reports that the database needs updating, and the version
    // stays 88.
    TRun run = Kvbatch({"upgrade", db});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("needs updating")) << run.err;
    EXPECT_EQ(LocalValue(db, "SELECT DBVERSION FROM DBINFO").toInt(), 88);

    run = Kvbatch({"--yes", "upgrade", db});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Standard output gives the resulting version, and standard error the message for a person.
    EXPECT_EQ(run.out.trimmed(), "Schema version 89");
    EXPECT_TRUE(run.err.contains("This database is succesfully upgraded to version 89.")) << run.err;
    EXPECT_EQ(LocalValue(db, "SELECT DBVERSION FROM DBINFO").toInt(), 89);
}

} // namespace
