// kvbatch's command line, driven in-process the way its main drives it.
#include "ProcessTools.h"
#include "TestSupport.h"
#include "InProcessKvbatch.h"
#include "../connection/ConnectionFixtures.h"

#include <QDir>
#include <QFile>

namespace {

class BatchCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Batch.fdb"); }

    int Run(const QStringList& args) { return m_kvbatch.Run(args); }

    QString Value(const QString& sql) { return LocalValue(m_db, sql).toString(); }

    // The line of `runs` for one run.
    QString RunsLine(int runId)
    {
        for (const QString& line : m_out)
            if (line.section('\t', 2, 2) == QString::number(runId))
                return line;
        return {};
    }

    TScratch m_scratch;
    QString m_db;
    TInProcessKvbatch m_kvbatch;
    QStringList& m_out = m_kvbatch.out;
    QStringList& m_err = m_kvbatch.err;
};

// A question a script cannot see is never answered Yes on its behalf: the command
// stops, names the question, and the database keeps its never-accessed stamp.
TEST_F(BatchCommandLineTest, WithoutYesAQuestionStopsTheCommandAndChangesNothing)
{
    const QString summaryBefore = Value("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=1");
    for (const QStringList& args : {QStringList{"runs", m_db}, QStringList{"calculate", m_db, "1"}}) {
        EXPECT_EQ(Run(args), 1) << args.join(' ');
        EXPECT_TRUE(m_out.isEmpty()) << m_out.join('\n');
        const QString err = m_err.join('\n');
        EXPECT_TRUE(err.contains("has never been accessed before")) << err;
        EXPECT_TRUE(err.contains("Error: Stopped at a question that needs --yes to go on")) << err;
        EXPECT_EQ(Value("SELECT ACCESSED FROM DBINFO"), "No");
        EXPECT_EQ(Value("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=1"), summaryBefore);
    }
    EXPECT_FALSE(QFileInfo::exists(m_scratch.Path("Batch/1.vld")));

    // The program itself behaves the same.
    QString err;
    EXPECT_EQ(RunProgram(BinDir() + "/kvbatch", {"runs", m_db}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("needs --yes")) << err;
    EXPECT_EQ(Value("SELECT ACCESSED FROM DBINFO"), "No");

    EXPECT_EQ(Run({"--yes", "runs", m_db}), 0) << m_err.join('\n');
    EXPECT_EQ(Value("SELECT ACCESSED FROM DBINFO"), "Yes");
}

// `runs` lists the states the window would show: an output deleted by hand is no
// longer claimed as available.
TEST_F(BatchCommandLineTest, RunsShowsStatesRefreshedFromTheRunFiles)
{
    ASSERT_EQ(Run({"--yes", "calculate", m_db, "1"}), 0) << m_err.join('\n');
    EXPECT_EQ(m_out, QStringList{"1\tOK"});
    ASSERT_EQ(Run({"--yes", "runs", m_db}), 0);
    EXPECT_TRUE(RunsLine(1).endsWith("\tAvailable\tAvailable\tNo")) << RunsLine(1);

    ASSERT_TRUE(QFile::remove(m_scratch.Path("Batch/1.sum")));
    ASSERT_EQ(Run({"--yes", "runs", m_db}), 0);
    EXPECT_TRUE(RunsLine(1).endsWith("\tNotAvailable\tAvailable\tNo")) << RunsLine(1);
    EXPECT_EQ(Value("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=1"), "NotAvailable");
}

// The run IDs are all checked before any run is touched; a run named twice is one run.
TEST_F(BatchCommandLineTest, CalculateChecksEveryRunFirstAndCalculatesARepeatedOneOnce)
{
    ASSERT_EQ(Run({"--yes", "runs", m_db}), 0) << m_err.join('\n');
    const QString run1Before = RunsLine(1);
    EXPECT_EQ(Run({"--yes", "calculate", m_db, "1", "999"}), 1);
    EXPECT_TRUE(m_out.isEmpty()) << m_out.join('\n');
    EXPECT_EQ(m_err.last(), "Error: Run 999 does not exist in this database; no run was calculated.");
    EXPECT_FALSE(QFileInfo::exists(m_scratch.Path("Batch/1.vld")));
    ASSERT_EQ(Run({"--yes", "runs", m_db}), 0);
    EXPECT_EQ(RunsLine(1), run1Before);

    EXPECT_EQ(Run({"--yes", "calculate", m_db, "1", "1"}), 0) << m_err.join('\n');
    EXPECT_EQ(m_out, QStringList{"1\tOK"});
    EXPECT_FALSE(m_err.join('\n').contains("runs asked for")) << m_err.join('\n');
}

TEST_F(BatchCommandLineTest, UsageAndBadArguments)
{
    struct TCase {
        QStringList args;
        QString errorPart;
    };
    for (const TCase& c : {TCase{{}, "usage: kvbatch"}, TCase{{"frobnicate"}, "usage: kvbatch"},
                           TCase{{"write-input", m_db}, "usage: kvbatch"},
                           TCase{{"--yes", "write-input", m_db, "x1"}, "Error: \"x1\" is not a run ID."},
                           TCase{{"--yes", "calculate", m_db, "4711"}, "Run 4711 does not exist"}}) {
        EXPECT_EQ(Run(c.args), 1) << c.args.join(' ');
        EXPECT_TRUE(m_err.join('\n').contains(c.errorPart)) << c.args.join(' ') << ": " << m_err.join('\n');
    }
}

} // namespace
