#pragma once
// Building blocks of the upgrade steps. Every statement autocommits, so a step that
// was interrupted has left the statements before the interruption in the database
// while its version still says the step has to run. Each step must therefore be
// able to run again over its own partial work: schema changes are wrapped in
// blocks that look in the system tables first, data changes are written so that
// running them twice changes nothing more.
//
// A guarded block runs all its actions in one statement, hence in one transaction:
// either every action of a block is in the database or none is.
#include "upgrade/UpgradeScript.h"

#include <QString>
#include <QStringList>

#include <vector>

// One action of a guarded block: run `statement` (dynamic SQL) when `condition`
// (a PSQL boolean expression) holds.
struct TGuarded {
    QString condition;
    QString statement;
    bool isExpression = false; // `statement` is already a PSQL text expression
};
QString GuardedBlock(const std::vector<TGuarded>& actions);

// Conditions on the system tables (names in upper case).
QString ColumnExists(const QString& table, const QString& column);
QString ColumnMissing(const QString& table, const QString& column);
QString ConstraintExists(const QString& constraint);
QString ConstraintMissing(const QString& constraint);
QString TableExists(const QString& table);
QString TableMissing(const QString& table);
QString ColumnNullable(const QString& table, const QString& column);
// True while the column's character length differs from `length`.
QString ColumnLengthIsNot(const QString& table, const QString& column, int length);
QString Both(const QString& a, const QString& b);

// Single guarded actions.
TGuarded AddColumn(const QString& table, const QString& column, const QString& definition);
TGuarded DropColumn(const QString& table, const QString& column);
TGuarded AddConstraint(const QString& table, const QString& constraint, const QString& definition);
TGuarded DropConstraint(const QString& table, const QString& constraint);
TGuarded SetNotNull(const QString& table, const QString& column);
TGuarded SetPosition(const QString& table, const QString& column, int position);
// A data statement that names columns which may be gone once the step has passed
// this point: it runs only while `column` exists.
TGuarded WhileColumnExists(const QString& table, const QString& column, const QString& statement);

// A message row of the error handler, written so that writing it again changes nothing.
QString ConstraintMessage(const QString& code, const QString& table, const QString& constraintText,
                          const QString& message = {});
// The message row of a check constraint: its rule, no message.
QString CheckMessage(const QString& code, const QString& table, const QString& checkClause);

// Changing a column's type where Firebird cannot alter it in place (shorter texts,
// columns in keys): a column TMP of the new type takes a copy of the values, then
// one statement drops the old column, gives TMP its name and moves it back to the
// old place. Keys that include the column are dropped before and added after.
struct TColumnChange {
    QString table;
    QString column;
    QString newType; // e.g. "VARCHAR(250)"
    int newLength;   // its character length, to tell whether the change is done
    bool notNull = false;
    // Keys on the column: (name, definition as in ADD CONSTRAINT name ...).
    std::vector<std::pair<QString, QString>> keys = {};
};
// Adds the statements of the changes to the script. Several columns change in the
// same statements, one block per stage.
void AddColumnChanges(TScriptBuilder& script, const std::vector<TColumnChange>& changes);
