// Runs calculated on a Slurm cluster: what the cluster refuses or cannot do
// leaves every stored result as it was, and a real single-node cluster gives the
// same stored results as a calculation on this machine.
#include "../connection/ConnectionFixtures.h"
#include "ParallelFixtures.h"
#include "SlurmCluster.h"
#include "TestSupport.h"
#include "../batch/InProcessKvbatch.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QThread>

namespace {

// Stand-ins for the Slurm commands, first (or alone) on the PATH while the object lives.
class TFakeSlurm {
public:
    TFakeSlurm(const QString& folder, const QMap<QString, QByteArray>& commands, bool alone)
        : m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(folder);
        for (auto it = commands.begin(); it != commands.end(); ++it) {
            QFile file(folder + '/' + it.key());
            if (!file.open(QIODevice::WriteOnly))
                ADD_FAILURE() << "cannot write " << file.fileName();
            file.write("#!/bin/sh\n" + it.value() + "\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", alone ? folder.toUtf8() : folder.toUtf8() + ':' + m_oldPath);
    }
    ~TFakeSlurm() { qputenv("PATH", m_oldPath); }

private:
    QByteArray m_oldPath;
};

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override { m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Cluster.fdb"); }

    int Run(const QStringList& args) { return m_kvbatch.Run(args); }
    QStringList Tickets() { return QDir(m_scratch.Path("Cluster")).entryList({"*.slurm", "*.status"}, QDir::Files); }

    TScratch m_scratch;
    QString m_db;
    TInProcessKvbatch m_kvbatch;
    QStringList& m_out = m_kvbatch.out;
    QStringList& m_err = m_kvbatch.err;
};

TEST_F(ClusterTest, WhatTheClusterCannotDoRecordsNothing)
{
    // Run 1 has results from this machine that must survive every refusal.
    ASSERT_EQ(Run({"--yes", "calculate", "--jobs", "1", m_db, "1"}), 0) << m_err.join('\n');
    const QStringList rows = RunRows(m_db);
    const QString summary = m_scratch.Path("Cluster/1.sum");
    ASSERT_TRUE(QFile::exists(summary));
    const QString called = m_scratch.Path("sbatch-was-called");
    const QByteArray thisHost = "echo " + QSysInfo::machineHostName().toUtf8();

    struct TCase {
        const char* name;
        QMap<QString, QByteArray> commands;
        bool alone; // nothing else of Slurm on the PATH
        QStringList runs;
        QString message;
    };
    const QByteArray sbatchRecords = "touch '" + called.toUtf8() + "'; echo 17";
    const TCase cases[] = {
        {"sbatch missing", {{"sinfo", thisHost}}, true, {"1", "2"},
         "Error: The Slurm command \"sbatch\" could not be started"},
        {"sbatch refusing",
         {{"sinfo", thisHost}, {"sbatch", "echo 'sbatch: error: invalid partition specified: gpu' >&2; exit 1"}},
         false, {"1", "2"}, "Error: The cluster refused the job: sbatch: error: invalid partition specified: gpu"},
        {"run directory on a local disk, other nodes",
         {{"sinfo", "echo node01; echo node02"}, {"sbatch", sbatchRecords}}, false, {"1", "2"},
         "the cluster's nodes (node01, node02) cannot see it"},
        {"unknown run", {{"sinfo", thisHost}, {"sbatch", sbatchRecords}}, false, {"1", "4711"},
         "Error: Run 4711 does not exist in this database."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeSlurm fake(m_scratch.Path(QStringLiteral("fake-%1").arg(c.name).replace(' ', '-')), c.commands, c.alone);
        EXPECT_EQ(Run(QStringList{"--yes", "submit", m_db} + c.runs), 1);
        EXPECT_TRUE(m_err.join('\n').contains(c.message)) << m_err.join('\n');
        EXPECT_TRUE(m_out.isEmpty()) << m_out.join('\n');
        EXPECT_EQ(RunRows(m_db), rows);
        EXPECT_TRUE(QFile::exists(summary));
        EXPECT_EQ(Tickets(), QStringList());
        EXPECT_FALSE(QFile::exists(called));
    }
}

// submit and collect for scripts: the tickets and the recorded runs as JSON, the
// runs still on the cluster as JSON messages on standard error.
TEST_F(ClusterTest, SubmitAndCollectAsJson)
{
    TFakeSlurm fake(m_scratch.Path("fake"),
                    {{"sinfo", "echo " + QSysInfo::machineHostName().toUtf8()},
                     {"sbatch", "cat > /dev/null; echo 42"},
                     {"scontrol", "exit 0"},
                     {"squeue", "echo '42_1 PENDING'"}},
                    false);
    ASSERT_EQ(Run({"--yes", "--format", "json", "submit", m_db, "3", "4"}), 0) << m_err.join('\n');
    const QJsonArray tickets = QJsonDocument::fromJson(m_out.join('\n').toUtf8()).array();
    ASSERT_EQ(tickets.size(), 2) << m_out.join('\n');
    EXPECT_EQ(tickets[0].toObject()["runId"].toInt(), 3);
    EXPECT_EQ(tickets[0].toObject()["task"].toString(), "42_0");
    EXPECT_EQ(tickets[1].toObject()["task"].toString(), "42_1");

    ASSERT_EQ(Run({"--yes", "--format", "json", "collect", m_db}), 1);
    ASSERT_EQ(m_out.size(), 1);
    const QJsonObject recorded = QJsonDocument::fromJson(m_out[0].toUtf8()).object();
    EXPECT_EQ(recorded["runId"].toInt(), 3);
    EXPECT_EQ(recorded["outcome"].toString(), "engine error");
    EXPECT_EQ(recorded["message"].toString(),
              "The cluster task 42_0 ended (no longer known to the cluster) before the engine did.");
    bool pendingNamed = false;
    for (const QString& line : m_err) {
        const QJsonObject message = QJsonDocument::fromJson(line.toUtf8()).object();
        ASSERT_TRUE(message.contains("message")) << line;
        pendingNamed = pendingNamed || message["message"].toString().contains("Run 4: job 42_1 is PENDING");
    }
    EXPECT_TRUE(pendingNamed) << m_err.join('\n');
}

// A task the cluster no longer knows, without a word from its engine, is an
// engine error naming the task; a task still pending, or one that ended well but
// whose status file is not visible yet, is left for later.
TEST_F(ClusterTest, CollectJudgesOnlyTasksThatHaveEnded)
{
    TFakeSlurm fake(m_scratch.Path("fake"),
                    {{"sinfo", "echo " + QSysInfo::machineHostName().toUtf8()},
                     {"sbatch", "cat > /dev/null; echo 42"},
                     {"scontrol", "exit 0"},
                     {"squeue", "echo '42_1 PENDING'; echo '42_2 COMPLETED'"}},
                    false);
    ASSERT_EQ(Run({"--yes", "submit", m_db, "3", "4", "5"}), 0) << m_err.join('\n');
    EXPECT_EQ(m_out, (QStringList{"3\t42_0", "4\t42_1", "5\t42_2"}));
    EXPECT_EQ(LocalValue(m_db, "SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=3").toString(), "NotAvailable");

    ASSERT_EQ(Run({"--yes", "collect", m_db}), 1);
    EXPECT_EQ(m_out, QStringList{"3\tThe cluster task 42_0 ended (no longer known to the cluster) before the engine did."});
    EXPECT_TRUE(m_err.join('\n').contains("Run 4: job 42_1 is PENDING")) << m_err.join('\n');
    // Ended well, its status file is only not visible here yet.
    EXPECT_TRUE(m_err.join('\n').contains("Run 5: job 42_2 is COMPLETED")) << m_err.join('\n');
    EXPECT_EQ(Tickets(), (QStringList{"4.slurm", "5.slurm"}));
    EXPECT_EQ(LocalValue(m_db, "SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=3").toString(), "Error");

    // A run still on the cluster is not submitted twice.
    EXPECT_EQ(Run({"--yes", "submit", m_db, "4"}), 1);
    EXPECT_TRUE(m_err.join('\n').contains("Run 4 is still on the cluster as job 42_1; collect it first.")) << m_err.join('\n');
    // Nor calculated here, alone or among others: its task may still write its files.
    const QStringList rows = RunRows(m_db);
    for (const QStringList& args : {QStringList{"--jobs", "1", m_db, "4"}, QStringList{"--jobs", "2", m_db, "3", "4"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(Run(QStringList{"--yes", "calculate"} + args), 1);
        EXPECT_TRUE(m_err.join('\n').contains("Run 4 is still on the cluster as job 42_1; collect it first."))
            << m_err.join('\n');
        EXPECT_EQ(RunRows(m_db), rows);
        EXPECT_FALSE(QFile::exists(m_scratch.Path("Cluster/3.sum")));
    }
    EXPECT_EQ(Tickets(), (QStringList{"4.slurm", "5.slurm"}));
}

TEST_F(ClusterTest, RealSlurmGivesTheSameResultsAsThisMachine)
{
    SlurmCluster cluster(m_scratch.Path("slurm"));
    if (const QString why = cluster.Start(); !why.isEmpty())
        GTEST_SKIP() << "Slurm cannot run on this machine: " << why;

    const QString local = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Local.fdb");
    const QStringList runs{"1", "2", "3", "4"};
    const TProgramRun reference = Kvbatch(QStringList{"--yes", "calculate", "--jobs", "1", local} + runs);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    const TProgramRun submitted = Kvbatch(QStringList{"--yes", "submit", m_db} + runs);
    ASSERT_EQ(submitted.exitCode, 0) << submitted.err;
    EXPECT_EQ(submitted.out.split('\n', Qt::SkipEmptyParts).size(), 4) << submitted.out;

    QStringList collected;
    for (int attempt = 0; attempt < 120 && collected.size() < 4; ++attempt) {
        const TProgramRun collect = Kvbatch({"--yes", "collect", m_db});
        ASSERT_EQ(collect.exitCode, 0) << collect.err;
        collected << collect.out.split('\n', Qt::SkipEmptyParts);
        if (collected.size() < 4)
            QThread::msleep(1000);
    }
    std::sort(collected.begin(), collected.end());
    EXPECT_EQ(collected, (QStringList{"1\tOK", "2\tOK", "3\tOK", "4\tOK"}));

    EXPECT_EQ(RunRows(m_db), RunRows(local));
    EXPECT_EQ(RunFileDifferences(m_scratch.Path("Local"), m_scratch.Path("Cluster")), QStringList());
    EXPECT_EQ(Tickets(), QStringList());

    // Collecting again finds nothing and changes nothing.
    const QStringList rows = RunRows(m_db);
    const TProgramRun again = Kvbatch({"--yes", "collect", m_db});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(RunRows(m_db), rows);
}

} // namespace
