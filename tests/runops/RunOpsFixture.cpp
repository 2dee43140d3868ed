/*
 * Provides the shared helpers and the fixture behind the run-operation tests. SetUp copies the
 * template to scenarios.fdb, makes the matching scenarios run directory, opens the database and
 * builds the data module and run operations on the scripted user interface and the fixed clock,
 * then opens Projects before Runs. TearDown destroys the operations before the data module they
 * hold, then checks that every expected question came and that no busy state is left. DetailRows
 * and Calculate read their results with plain SQL on the same connection.
 */
#include "RunOpsFixture.h"

#include "database/ScenarioDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

QStringList FileNames(const QString& folder)
{
    // Hidden and system files are listed too, so a leftover file of any kind shows up in the
    // comparisons.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

void PutFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed ASSERT here only returns from this helper; the caller's test goes on, with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(content);
}

void RunOpsTest::SetUp()
{
    path = scratch.CopyDatabase(DataDir() + QStringLiteral("/scenario_template.fdb"), QStringLiteral("scenarios.fdb"));
    runDir = scratch.Path(QStringLiteral("scenarios"));
    QDir().mkpath(runDir);
    db = OpenScenarioDatabase(path);
    dm = std::make_unique<TdmVelda>(ui, clock);
    dm->SetRunDirectory(runDir);
    // The directory lambda captures this, so the operations must not outlive the fixture.
    operations = std::make_unique<TRunOperations>(*dm, ui, clock, [this] { return runDir; }, BinDir());
    dm->Table(QStringLiteral("Projects")).Open();
    dm->Table(QStringLiteral("Runs")).Open();
}

void RunOpsTest::TearDown()
{
    // The operations refer to *dm, so they are destroyed first.
    operations.reset();
    dm.reset();
    EXPECT_TRUE(ui.AllConsumed()) << "questions were expected that never came";
    EXPECT_EQ(ui.BusyDepth(), 0);
    DatabaseTest::TearDown();
}

QStringList RunOpsTest::DetailRows(const QString& table, int runId) const
{
    QStringList rows;
    QSqlQuery query = ExecSQL(db, QStringLiteral("SELECT * FROM %1 WHERE RUNID = %2").arg(table).arg(runId));
    while (query.next()) {
        QStringList values;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).toUpper() != QLatin1String("RUNID"))
                values << record.fieldName(i) + QLatin1Char('=') + query.value(i).toString();
        rows << values.join(QLatin1Char(' '));
    }
    rows.sort();
    return rows;
}

void RunOpsTest::Calculate(const QList<qint32>& runIds)
{
    TSilentHost host;
    ui.ClearTranscript();
    operations->CalculateRuns(runIds, host);
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('|'));
    // Each run must end with its summary results Available, and no message may have reached the
    // user.
    for (qint32 id : runIds)
        EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID = %1").arg(id)).toString(),
                  QStringLiteral("Available"))
            << "run " << id;
}
