#pragma once
// The scenario database of the benchmarks: a private copy of the shipped one, and
// for the calculation benchmarks copies of the demonstration's first run (1991-2010)
// with all its detail rows.
#include "database/ScenarioDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

// Copies the shipped database into `root` and opens it as the default connection.
inline QSqlDatabase OpenBenchDatabase(const QTemporaryDir& root)
{
    const QString path = root.filePath(QStringLiteral("bench.fdb"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/data/scenario_template.fdb"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return OpenScenarioDatabase(path);
}

// Runs firstId .. firstId + count - 1, each a copy of run 1 with its detail rows.
inline void CopyFirstRun(const QSqlDatabase& db, int firstId, int count)
{
    for (const char* table : {"RUNS", "RUNPRINTVARIABLES", "RUNPRINTOUTPUTDEPTHS", "RUNPRINTVERTPROFDATES", "CNTSYSEQL",
                              "CNTSYSNEQ"}) {
        const QSqlRecord record = db.record(QLatin1String(table));
        QStringList columns, values;
        for (int i = 0; i < record.count(); ++i) {
            columns << record.fieldName(i);
            values << (record.fieldName(i) == QLatin1String("RUNID") ? QStringLiteral("%1") : record.fieldName(i));
        }
        for (int id = firstId; id < firstId + count; ++id)
            ExecSQL(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE RUNID=1")
                            .arg(QLatin1String(table), columns.join(','), values.join(',').arg(id)));
    }
}

// Selects exactly the runs from firstId on for calculation.
inline void SelectRunsFrom(const QSqlDatabase& db, int firstId)
{
    ExecSQL(db, QStringLiteral("UPDATE RUNS SET SELECTEDFOREXECUTION = CASE WHEN RUNID >= %1 THEN 'Yes' ELSE ' ' END")
                    .arg(firstId));
}
