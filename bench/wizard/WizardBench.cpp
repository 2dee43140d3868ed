// One Finish of the runs wizard on the demonstration database that makes 1,000
// runs: 25 chosen crops times 40 chosen locations, every pair a standard scenario.
// Counted: the new project, the combination query, every run with the rows a saved
// run gets, and the one commit. Aim: under 5 s.
#include "BenchRuns.h"
#include "QtBenchmarkMain.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"
#include "wizard/TCreateRunsWizard.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

constexpr int kCrops = 25;
constexpr int kLocations = 40;

// `count` copies of the row of `table` whose `key` is `source`, coded source + n.
void CopyRow(const QSqlDatabase& db, const QString& table, const QString& key, const QString& source, int count)
{
    const QSqlRecord record = db.record(table);
    QStringList columns, values;
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i);
        values << (record.fieldName(i).compare(key, Qt::CaseInsensitive) == 0 ? QStringLiteral("'%1'")
                                                                               : record.fieldName(i));
    }
    for (int n = 1; n <= count; ++n)
        ExecSQL(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = '%5'")
                        .arg(table, columns.join(','), values.join(',').arg(source + QString::number(n)), key, source));
}

void MakeStandardScenarios(const QSqlDatabase& db)
{
    ExecSQL(db, QStringLiteral("UPDATE CROPS SET ORBASELECTED = 1"));
    ExecSQL(db, QStringLiteral("UPDATE LOCATIONS SET ORBASELECTED = 1"));
    CopyRow(db, QStringLiteral("CROPS"), QStringLiteral("CROPCODE"), QStringLiteral("MAIZE"), kCrops);
    CopyRow(db, QStringLiteral("LOCATIONS"), QStringLiteral("LOCATIONCODE"), QStringLiteral("ZANDVLIET"), kLocations);
    ExecSQL(db, QStringLiteral("UPDATE CROPS SET ORBASELECTED = 2 WHERE CROPCODE STARTING WITH 'MAIZE' AND CROPCODE <> 'MAIZE'"));
    ExecSQL(db, QStringLiteral("UPDATE LOCATIONS SET ORBASELECTED = 2 WHERE LOCATIONCODE STARTING WITH 'ZANDVLIET' "
                               "AND LOCATIONCODE <> 'ZANDVLIET'"));
    ExecSQL(db, QStringLiteral("INSERT INTO ORBACROPSXLOCATIONS (CROPCODE, LOCATIONCODE, CULTIVATIONSEQUENCECODE, "
                               "IRRIGATIONSCHEMECODE) SELECT C.CROPCODE, L.LOCATIONCODE, 'MAIZE', 'ORBA' FROM CROPS C, "
                               "LOCATIONS L WHERE C.ORBASELECTED = 2 AND L.ORBASELECTED = 2"));
}

void BM_WizardThousandRuns(benchmark::State& state)
{
    QTemporaryDir root;
    QSqlDatabase db = OpenBenchDatabase(root);
    MakeStandardScenarios(db);

    TScriptedUserInterface ui;
    TSystemClock clock;
    {
        TdmVelda dm(ui, clock);
        TCreateRunsWizard wizard(dm, ui, clock);
        for (auto _ : state) {
            const QList<qint32> made = wizard.Generate({true, QStringLiteral("Benchmark"), -1});
            state.PauseTiming();
            if (made.size() != kCrops * kLocations)
                state.SkipWithError("the wizard did not make 1,000 runs");
            // The next round starts from the same database.
            ExecSQL(db, QStringLiteral("DELETE FROM PROJECTS WHERE DESCRIPTION = 'Benchmark'"));
            dm.Table(QStringLiteral("Projects")).Refresh();
            state.ResumeTiming();
        }
    }
    db = QSqlDatabase();
    CloseScenarioDatabase();
}

} // namespace

BENCHMARK(BM_WizardThousandRuns)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return QtBenchmarkMain<QCoreApplication>(argc, argv); }
