// The scripting examples, run with the programs of this build on the demonstration
// database: both write the project's runs sorted by their leaching figure, with the
// values kvbatch's own summary gives.
#include "../batch/ProcessTools.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Splits on both LF and CRLF and drops empty lines, so a trailing newline adds no row. A file that
// cannot be opened fails the check but still yields an empty list, and the caller's line count
// then fails too.
QStringList Lines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

class ExamplesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh demonstration database, created by kvbatch itself in the test's
        // scratch folder; the ASSERT stops the test at once if creation fails.
        m_db = m_scratch.Path("demo.fdb");
        ASSERT_EQ(RunProgram(Kvbatch(), {"create-db", m_db}), 0);
    }
    static QString Kvbatch() { return BinDir() + "/kvbatch"; }
    static QString Example(const char* name) { return SourceDir() + "/examples/" + name; }

    // The summary of the project of the example's runs, as kvbatch gives it.
    QJsonObject Summary(const QString& project)
    {
        QString out, err;
        // A nonzero exit or unparsable output leaves an empty object, and ExpectTable's check for
        // at least two runs then stops the test.
        EXPECT_EQ(RunProgram(Kvbatch(), {"--yes", "--format", "json", "summary", m_db, project}, &out, &err), 0)
            << err.toStdString();
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    // The table has a header and every run of the summary, the highest leaching first,
    // with the summary's leaching values.
    void ExpectTable(const QString& table, const QJsonObject& summary, int leachingColumn)
    {
        const QJsonArray runs = summary["runs"].toArray();
        ASSERT_GE(runs.size(), 2);
        // The first result column is taken as the leaching figure; the table's header cell in
        // leachingColumn must carry exactly that name.
        const QString leaching = summary["resultColumns"].toArray().first().toString();
        ASSERT_TRUE(leaching.startsWith("PEC_")) << leaching.toStdString();
        // Keyed by RUN_ID, so the keys come out ascending; this order is what the sorted list of
        // seen runs is compared with at the end.
        QMap<int, double> byRun;
        for (const QJsonValue& run : runs)
            byRun[run["RUN_ID"].toInt()] = run[leaching].toDouble();

        const QStringList lines = Lines(table);
        ASSERT_EQ(lines.size(), runs.size() + 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines[0].split(',').value(leachingColumn), leaching) << lines[0].toStdString();
        // Starting at infinity lets the first row pass the descending check; equal neighbours are
        // allowed.
        double previous = std::numeric_limits<double>::infinity();
        QList<int> seen;
        for (const QString& line : lines.mid(1)) {
            const QStringList cells = line.split(',');
            const int run = cells[0].toInt();
            const double value = cells.value(leachingColumn).toDouble();
            // A run missing from the summary looks up -1, which fails unless the table value is
            // exactly -1.
            EXPECT_DOUBLE_EQ(value, byRun.value(run, -1)) << line.toStdString();
            EXPECT_LE(value, previous) << line.toStdString();
            previous = value;
            seen << run;
        }
        // Once sorted, the seen runs must equal the ascending keys, so each run of the summary
        // appears exactly once and no other run appears.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, byRun.keys());
    }

    TScratch m_scratch;
    QString m_db;
};

TEST_F(ExamplesTest, PythonScriptWritesTheRunsSortedByLeaching)
{
    const QString python = QStandardPaths::findExecutable("python3");
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the example";
    const QString table = m_scratch.Path("table.csv");
    QString out, err;
    ASSERT_EQ(RunProgram(python,
                         {Example("leaching_table.py"), "--kvbatch", Kvbatch(), "--jobs", "2", m_db,
                          Example("runs.ini"), table},
                         &out, &err),
              0)
        << err.toStdString();
    // The new project is the third of the demonstration database.
    EXPECT_TRUE(err.contains("of project 3 written to")) << err.toStdString();
    // The Python script's table carries the leaching figure in column 5, counted from zero.
    ExpectTable(table, Summary("3"), 5);
}

TEST_F(ExamplesTest, ShellScriptWritesTheRunsSortedByLeaching)
{
    const QString table = m_scratch.Path("table.csv");
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KVBATCH", Kvbatch());
    shell.setProcessEnvironment(environment);
    // The shell script finds kvbatch through the KVBATCH variable rather than an argument. The
    // wait is capped at 120000 ms, two minutes, and a timeout fails the test before the exit code
    // is read.
    shell.start("/bin/sh", {Example("leaching_table.sh"), m_db, Example("runs.ini"), table});
    ASSERT_TRUE(shell.waitForFinished(120000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // The shell script's table carries the leaching figure in column 3, not 5 as the Python one
    // does.
    ExpectTable(table, Summary("3"), 3);
}

} // namespace
