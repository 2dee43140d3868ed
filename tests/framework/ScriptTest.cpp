/*
 * Checks how ExecuteScript runs a list of text lines against the fixture database. It joins
 * statement lines into one statement, skips comment and blank lines, and acts on markers written
 * in any letter case. It returns the new database version, or -1 after a failure. Each test reads
 * the SQL monitor log (sqlLog), the user-interface stub (ui) and the data itself (Peek) to see
 * what ran and in which order.
 */
#include "FrameworkDbFixture.h"

using ScriptTest = FrameworkDbTest;

TEST_F(ScriptTest, SixLineScriptWithMarkers)
{
    const qint32 before = db.GetDBVersion();
    // Clearing the log lets the index-based comparisons below start at this script's first
    // statement.
    sqlLog.clear();
    const QStringList script = {
        "UPDATE MODELVERSIONS SET MODELCAPTION='Changed' WHERE MODELVERSIONID=1",
        "<COMMIT>",
        "// the next statement has no marker after it",
        "",
        "INSERT INTO EVENTS (EVENTTEXT, SEVERITY)",
        "VALUES ('joined', 2)",
    };
    // A successful script raises the database version by exactly one, however many commits it
    // contains.
    EXPECT_EQ(db.ExecuteScript(script), before + 1);
    // The two INSERT lines arrive joined with a single space, and the comment line and the empty
    // line leave no trace; the "<sleep 3000>" entry follows the committed UPDATE.
    EXPECT_EQ(sqlLog.mid(0, 3), (QStringList{
                                    "UPDATE MODELVERSIONS SET MODELCAPTION='Changed' WHERE MODELVERSIONID=1",
                                    "<sleep 3000>",
                                    "INSERT INTO EVENTS (EVENTTEXT, SEVERITY) VALUES ('joined', 2)",
                                }));
    // Only the explicit marker produced a pause; the final statement, which has no marker after
    // it, ran without one.
    EXPECT_EQ(sqlLog.count("<sleep 3000>"), 1);
    EXPECT_EQ(ui.Pumps(), 6); // the user interface had its turn after every line
    EXPECT_EQ(db.GetDBVersion(), before + 1);
    EXPECT_EQ(Peek("SELECT MODELCAPTION FROM MODELVERSIONS WHERE MODELVERSIONID=1").toString(), "Changed");
    EXPECT_EQ(Peek("SELECT SEVERITY FROM EVENTS WHERE EVENTTEXT='joined'").toInt(), 2);
    EXPECT_TRUE(db.IsConnected());
}

TEST_F(ScriptTest, SchemaChangesRunOnAFreshConnection)
{
    const QStringList script = {
        "create table EXTRA (X integer)", "<execute>",
        "insert into EXTRA values (5)",   "<Commit>",
        "<COMMIT>", // nothing pending: nothing happens
        "ALTER TABLE EXTRA ADD Y VARCHAR(10)", "<EXECUTE>",
        "UPDATE EXTRA SET Y='five'",     "<commit>",
    };
    // Returns 2, one above the starting version of 1 that the last test in this file confirms.
    EXPECT_EQ(db.ExecuteScript(script), 2);
    // Each schema statement marked with an execute marker is logged after a "<sleep 3000>" pause,
    // while the commits produce none here, and the second commit with nothing pending logs
    // nothing.
    EXPECT_EQ(sqlLog.mid(0, 6), (QStringList{"<sleep 3000>", "create table EXTRA (X integer)", "insert into EXTRA values (5)",
                                            "<sleep 3000>", "ALTER TABLE EXTRA ADD Y VARCHAR(10)",
                                            "UPDATE EXTRA SET Y='five'"}));
    EXPECT_EQ(Peek("SELECT Y FROM EXTRA WHERE X=5").toString(), "five");
}

TEST_F(ScriptTest, FailingStatementStopsTheScriptWithTheErrorDialog)
{
    const qint32 before = db.GetDBVersion();
    const QStringList script = {
        "INSERT INTO EVENTS VALUES ('first', 1)", "<COMMIT>",
        "INSERT INTO NOSUCHTABLE", "VALUES (1)", "<COMMIT>",
        "INSERT INTO EVENTS VALUES ('third', 3)", "<COMMIT>",
    };
    // A failure makes the whole call return -1 instead of a version.
    EXPECT_EQ(db.ExecuteScript(script), -1);
    // Exactly one dialog text is recorded, so the script stopped at the first error and did not
    // report again.
    ASSERT_EQ(ui.Transcript().size(), 1);
    const QString shown = ui.Transcript().first();
    // The failing statement is quoted in its joined one-line form, with "\r" separating the
    // dialog's lines.
    const QString head = "Error: Database update error !\rReport the following error message to technical support:\r\r"
                         "SQL= \"INSERT INTO NOSUCHTABLE VALUES (1)\", Message= \"";
    EXPECT_TRUE(shown.startsWith(head)) << shown;
    // Only part of the database's own message is matched, since its full wording comes from the
    // server.
    EXPECT_TRUE(shown.contains("Table unknown - NOSUCHTABLE")) << shown;
    EXPECT_TRUE(shown.endsWith("\"")) << shown;

    // Statements before the failure stay, nothing after it ran, the version is unchanged.
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM EVENTS WHERE EVENTTEXT='first'").toInt(), 1);
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM EVENTS WHERE EVENTTEXT='third'").toInt(), 0);
    // The earlier commit stays in the data, but the version is not raised.
    EXPECT_EQ(db.GetDBVersion(), before);
}

TEST_F(ScriptTest, FailingLastStatementKeepsTheVersion)
{
    // A single statement with no marker still runs; here it fails because SEVERITY was already
    // added to EVENTS.
    EXPECT_EQ(db.ExecuteScript({"ALTER TABLE EVENTS ADD SEVERITY INTEGER"}), -1); // the column exists already
    EXPECT_TRUE(ui.Transcript().first().contains("SQL= \"ALTER TABLE EVENTS ADD SEVERITY INTEGER\"")) << ui.Transcript().first();
    // 1 is the version this fixture starts with, kept because the script failed.
    EXPECT_EQ(db.GetDBVersion(), 1);
    // The connection survives the failed statement, so later calls on db still work.
    EXPECT_TRUE(db.IsConnected());
}
