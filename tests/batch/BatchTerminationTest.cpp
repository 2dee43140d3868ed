// Every long kvbatch command told to end (Ctrl-C, SIGTERM, SIGHUP) stops at a safe
// point: the exit code says which signal, a line says what was and was not done,
// the database is as it was before (or as the finished command leaves it), nothing
// it started runs on, and the next command works.
#include "ProcessTools.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"

#include "database/ScenarioDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <functional>
#include <ostream>
#include <unistd.h>

namespace {

// Every row of every table of the database as text, sorted: two databases with the
// same dump hold the same data.
QStringList Dump(const QString& path)
{
    QStringList lines;
    {
        QSqlDatabase db = OpenScenarioDatabase(path, {}, {}, QStringLiteral("dump"));
        QStringList tables;
        QSqlQuery list = ExecSQL(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                    "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
        while (list.next())
            tables << list.value(0).toString();
        for (const QString& table : std::as_const(tables)) {
            QSqlQuery rows = ExecSQL(db, QStringLiteral("SELECT * FROM ") + table);
            while (rows.next()) {
                QStringList values{table};
                for (int i = 0; i < rows.record().count(); ++i)
                    values << (rows.value(i).isNull() ? QStringLiteral("<null>") : rows.value(i).toString());
                lines << values.join(QLatin1Char('|'));
            }
        }
    }
    CloseScenarioDatabase(QStringLiteral("dump"));
    lines.sort();
    return lines;
}

void Exec(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase db = OpenScenarioDatabase(path, {}, {}, QStringLiteral("setup"));
        for (const QString& sql : statements)
            ExecSQL(db, sql);
    }
    CloseScenarioDatabase(QStringLiteral("setup"));
}

void Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// Whether `pid` blocks the three termination signals yet (kvbatch does so first
// thing; before that a signal would simply kill it).
bool BlocksTerminationSignals(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:")) {
            const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const qulonglong wanted = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
            return (mask & wanted) == wanted;
        }
    return false;
}

struct TCommandCase {
    const char* name;
    // The command's arguments after "--yes", given the database and the scratch folder.
    std::function<QStringList(const QString& db, const TScratch& scratch)> args;
    // What the case needs beforehand (the database has been accessed already).
    std::function<void(const QString& db, const TScratch& scratch)> prepare;
    // What "Interrupted: ..." must say.
    const char* state;
};

QString Calculated(const QString& db)
{
    QString err;
    EXPECT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "calculate", db, "1"}, nullptr, &err), 0) << err.toStdString();
    return db;
}

const TCommandCase kCommands[] = {
    {"upgrade", [](const QString& db, const TScratch&) { return QStringList{"upgrade", db}; },
     [](const QString& db, const TScratch&) { Exec(db, {"UPDATE DBINFO SET DBVERSION = 80"}); },
     "the database is at version 80; upgrading it again carries on from there to version 89."},
    {"import_series",
     [](const QString& db, const TScratch& s) {
         return QStringList{"import-series", db, "ZANDVLIET", "groundwater", s.Path("levels.txt")};
     },
     [](const QString&, const TScratch& s) { Write(s.Path("levels.txt"), "1 1 2001 -90\n2 1 2001 -91\n"); },
     "nothing was imported; the stored series is unchanged."},
    {"create_runs", [](const QString& db, const TScratch& s) { return QStringList{"create-runs", db, s.Path("runs.ini")}; },
     [](const QString&, const TScratch& s) {
         Write(s.Path("runs.ini"), "[CreateRuns]\nCrops=POTATO\nLocations=ZANDVLIET,KORENDAL\nSubstance=ACID\n"
                                   "ApplicationScheme=DEMO_ABS\nRepeatInterval=2\nProject=Stopped\n");
     },
     "no runs were made; the stored choices are unchanged."},
    {"copy_run", [](const QString& db, const TScratch&) { return QStringList{"copy-run", db, "1"}; }, {},
     "run 1 was not copied."},
    {"archive_run",
     [](const QString& db, const TScratch& s) { return QStringList{"archive-run", db, "1", s.Path("archives")}; },
     [](const QString& db, const TScratch& s) {
         Calculated(db);
         QDir().mkpath(s.Path("archives"));
     },
     "nothing was archived."},
    {"delete_run", [](const QString& db, const TScratch&) { return QStringList{"delete-run", db, "1"}; }, {},
     "run 1 was not deleted."},
    {"delete_project", [](const QString& db, const TScratch&) { return QStringList{"delete-project", db, "2"}; }, {},
     "project 2 was not deleted."},
    {"export", [](const QString& db, const TScratch& s) { return QStringList{"export", db, "1", s.Path("out.csv"), "GrwLev"}; },
     [](const QString& db, const TScratch&) { Calculated(db); }, "was not written completely."},
    {"graph", [](const QString& db, const TScratch& s) { return QStringList{"graph", db, "1", s.Path("out.png"), "GrwLev"}; },
     [](const QString& db, const TScratch&) { Calculated(db); }, "was not written completely."},
};

struct TSignalCase {
    const char* name;
    int signal;
};

const TSignalCase kSignals[] = {{"CtrlC", SIGINT}, {"Term", SIGTERM}, {"Hangup", SIGHUP}};

// Readable names in test listings instead of the cases' bytes.
void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const TSignalCase& c, std::ostream* os) { *os << c.name; }

class BatchTerminationTest : public ::testing::TestWithParam<std::tuple<TCommandCase, TSignalCase>> {};

TEST_P(BatchTerminationTest, TheCommandStopsAtASafePointAndSaysWhatWasDone)
{
    const auto& [command, signal] = GetParam();
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Sig.fdb");
    Exec(db, {"UPDATE DBINFO SET ACCESSED = 'Yes'"});
    if (command.prepare)
        command.prepare(db, scratch);
    const QStringList before = Dump(db);
    const QStringList args = QStringList{"--yes"} + command.args(db, scratch);

    QProcess batch;
    // A group of its own, like a job started from a shell: whatever it starts and
    // leaves behind is found there afterwards.
    batch.setChildProcessModifier([] { ::setpgid(0, 0); });
    batch.start(BinDir() + "/kvbatch", args);
    ASSERT_TRUE(batch.waitForStarted());
    const pid_t pid = pid_t(batch.processId());
    ASSERT_TRUE(WaitFor([&] { return BlocksTerminationSignals(pid); }, 10000));
    ASSERT_EQ(::kill(pid, signal.signal), 0);
    ASSERT_TRUE(batch.waitForFinished(120000)) << "kvbatch did not end";
    const QString err = QString::fromUtf8(batch.readAllStandardError());

    EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(batch.exitCode(), 128 + signal.signal) << err.toStdString();
    const QString last = err.trimmed().section('\n', -1);
    EXPECT_TRUE(last.startsWith("Interrupted: ") && last.endsWith(QLatin1String(command.state))) << err.toStdString();
    EXPECT_TRUE(WaitFor([&] { return ::kill(-pid, 0) != 0 && errno == ESRCH; }, 5000))
        << "a process kvbatch started is still there";

    const QStringList after = Dump(db);
    if (after != before) {
        // Then it must be the finished command's result, done on a fresh copy.
        TScratch fresh;
        const QString other = fresh.CopyDatabase(DataDir() + "/scenario_template.fdb", "Sig.fdb");
        Exec(other, {"UPDATE DBINFO SET ACCESSED = 'Yes'"});
        if (command.prepare)
            command.prepare(other, fresh);
        RunProgram(BinDir() + "/kvbatch", QStringList{"--yes"} + command.args(other, fresh));
        EXPECT_EQ(after, Dump(other)) << "the database is neither as before nor as after the command";
    }

    // The next command works: the same one, left alone this time.
    QString out, nextErr;
    EXPECT_EQ(RunProgram(BinDir() + "/kvbatch", args, &out, &nextErr), 0) << nextErr.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, BatchTerminationTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kSignals)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// An upgrade over several steps stopped halfway ends after the step in progress;
// the database is at that step's version, and the next upgrade carries on from it.
TEST(BatchUpgradeTerminationTest, AnUpgradeStoppedHalfwayIsFinishedByTheNextOne)
{
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Old.fdb");
    Exec(db, {"UPDATE DBINFO SET DBVERSION = 80, ACCESSED = 'Yes'"});
    QProcess batch;
    batch.start(BinDir() + "/kvbatch", {"--yes", "upgrade", db});
    ASSERT_TRUE(batch.waitForStarted());
    QString err;
    ASSERT_TRUE(WaitFor(
        [&] {
            batch.waitForReadyRead(50);
            err += QString::fromUtf8(batch.readAllStandardError());
            return err.contains("succesfully upgraded to version 81.");
        },
        120000))
        << err.toStdString();
    ASSERT_EQ(::kill(pid_t(batch.processId()), SIGTERM), 0);
    ASSERT_TRUE(batch.waitForFinished(120000));
    err += QString::fromUtf8(batch.readAllStandardError());
    EXPECT_EQ(batch.exitCode(), 128 + SIGTERM) << err.toStdString();
    const int reached = LocalValue(db, "SELECT DBVERSION FROM DBINFO").toInt();
    EXPECT_GE(reached, 81);
    EXPECT_LT(reached, 89) << "the upgrade ran to its end regardless";
    EXPECT_TRUE(err.trimmed().endsWith(QStringLiteral("Interrupted: the database is at version %1; upgrading it again "
                                                      "carries on from there to version 89.")
                                           .arg(reached)))
        << err.toStdString();

    QString out;
    EXPECT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "upgrade", db}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), "Schema version 89");
    EXPECT_TRUE(err.contains(QStringLiteral("upgraded to version %1.").arg(reached + 1))) << err.toStdString();
}

} // namespace
