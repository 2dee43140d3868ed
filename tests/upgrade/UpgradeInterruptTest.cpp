// An upgrade killed at any point is finished by the next attempt: a real process
// upgrades the oldest database and is killed (SIGKILL, no chance to clean up) at
// several points inside steps, restarted, killed again, and finally left to finish.
// The result must be the schema of a new database with the user's rows. The child
// goes on only when told to after each statement, so every kill lands exactly
// between the statements the test chose, however busy the machine is.
#include "UpgradeFixtures.h"

#include <QProcess>

namespace {

// Where to kill: after the line announcing step `from` (any step when 0), once the
// child has reported `statements` more statements or file lines done.
struct TKillPoint {
    int from;
    int statements;
};

QString StepLine(int from) { return QStringLiteral("Step %1 -> %2 ").arg(from).arg(from + 1); }

// Runs the child until the kill point; returns the log it wrote. The child must not
// have finished by then.
QStringList RunAndKill(const QString& database, const TKillPoint& point)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(KV_UPGRADE_CHILD), {database, UpdatesDir(), QStringLiteral("--lockstep")});
    EXPECT_TRUE(child.waitForStarted(10000));
    QStringList log;
    bool inStep = point.from == 0;
    int done = 0;
    while (child.state() == QProcess::Running || child.canReadLine()) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            log << line;
            inStep = inStep || line.contains(StepLine(point.from));
            if (inStep && (line.endsWith(QLatin1String(" done"))))
                ++done;
            if (inStep && done >= point.statements) {
                child.kill();
                child.waitForFinished(10000);
                EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << log.join("\n");
                return log;
            }
            child.write("\n");
        }
    }
    child.waitForFinished(10000);
    ADD_FAILURE() << "the upgrade ended before the kill point " << point.from << "/" << point.statements << "\n"
                  << log.join("\n");
    return log;
}

TEST(UpgradeInterruptTest, KilledUpgradeIsFinishedByTheNextAttempt)
{
    TScratch scratch;
    const QString path = scratch.CopyDatabase(OldestDatabase(), "old.fdb");
    // Inside the report-column steps, the comment widths (a block over 35 tables),
    // the key columns of the weather data, the file step, the irrigation move and
    // the last steps; some right at a step's first statement.
    const TKillPoint points[] = {{11, 1}, {14, 1}, {44, 2}, {44, 1}, {46, 3}, {49, 2},
                                 {49, 4}, {76, 2}, {81, 1}, {81, 5}, {81, 4}, {87, 2}};
    for (const TKillPoint& point : points) {
        SCOPED_TRACE(StepLine(point.from).toStdString());
        RunAndKill(path, point);
        // The step was cut off after some of its statements: its version is not reached.
        EXPECT_EQ(TTestConnection(path, "Check").Value("SELECT DBVERSION FROM DBINFO").toInt(), point.from);
    }
    QProcess finish;
    finish.start(QStringLiteral(KV_UPGRADE_CHILD), {path, UpdatesDir()});
    ASSERT_TRUE(finish.waitForFinished(60000));
    EXPECT_EQ(finish.exitCode(), 0) << finish.readAllStandardOutput().toStdString();

    const QString current = scratch.CopyDatabase(CurrentDatabase(), "new.fdb");
    TTestConnection upgraded(path);
    TTestConnection fresh(current, "Fresh");
    EXPECT_EQ(upgraded.Value("SELECT DBVERSION FROM DBINFO").toInt(), 89);
    EXPECT_EQ(SchemaLines(upgraded.Db()), SchemaLines(fresh.Db()))
        << Difference(SchemaLines(fresh.Db()), SchemaLines(upgraded.Db()));
    EXPECT_EQ(DataLines(upgraded.Db(), NewSinceOldest()), DataLines(fresh.Db(), NewSinceOldest()))
        << Difference(DataLines(fresh.Db(), NewSinceOldest()), DataLines(upgraded.Db(), NewSinceOldest()));
}

} // namespace
