#pragma once
// A private copy of one of the scenario databases built from data/, opened on
// the named connection, with small query helpers.
#include "database/ScenarioDatabase.h"
#include "TestSupport.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

inline const QString kTemplateDb = QStringLiteral("scenario_template.fdb");
inline const QString kEmptyDb = QStringLiteral("scenario_empty.fdb");

// One column as the database reports it.
struct TColumnInfo {
    QString name;
    QString type;  // "VARCHAR(7)", "INTEGER", "DOUBLE PRECISION", "DATE", "TIMESTAMP", ...
    bool notNull = false;
};

// The constraint named in a Firebird error text, in either shape:
//   Operation violates CHECK constraint RUNS_18 on view or table RUNS
//   violation of FOREIGN KEY constraint "FK_X" on table "RUNS"
// Empty when the text names none.
QString ConstraintNameOf(const QString& errorText);

class TScenarioDbTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Copies DataDir()/fileName into the scratch folder and opens the copy.
    void OpenCopyOf(const QString& fileName);

    void Exec(const QString& sql);
    QVariant Value(const QString& sql);
    qlonglong Count(const QString& sql) { return Value(sql).toLongLong(); }
    QString Text(const QString& sql) { return Value(sql).toString(); }
    QList<QVariantList> Rows(const QString& sql);
    QStringList Column(const QString& sql);

    // Runs a statement that should be refused; returns the constraint named
    // in the error, or "(accepted)" when the database took it.
    QString RefusingConstraint(const QString& sql);

    // The columns of a table in their physical order.
    QList<TColumnInfo> Columns(const QString& table);

    TScratch scratch;
    QSqlDatabase db;
};

class TTemplateDbTest : public TScenarioDbTest {
protected:
    void SetUp() override { OpenCopyOf(kTemplateDb); }
};

class TEmptyDbTest : public TScenarioDbTest {
protected:
    void SetUp() override { OpenCopyOf(kEmptyDb); }
};

// Rows of data/output_variables.csv (as copied next to the databases), header
// excluded, each split into its fields.
QList<QStringList> OutputVariablesCsv(QStringList* header = nullptr);
