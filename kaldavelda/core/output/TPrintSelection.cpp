/*
 * Moves the print and graph choices of variables between one run's RUNPRINTVARIABLES row and the
 * shared RunPrintVariablesDictionary. The run's row holds one Yes/No column per variable after its
 * first column. LoadIntoDictionary copies those values into the dictionary's SelectedForPrint,
 * where they are edited. RunColumnsFromDictionary turns the dictionary back into column values for
 * the run's row. The bulk setters and the graph clearing work on the dictionary alone.
 */
#include "output/TPrintSelection.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "database/TDataset.h"
#include "database/TransactionScope.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace PrintSelection {

namespace {


// All statements are committed together. If one ExecSQL throws, the scope is left without reaching
// Commit.
void RunInOneTransaction(const QSqlDatabase& db, const QStringList& statements)
{
    TransactionScope transaction(db);
    for (const QString& sql : statements)
        ExecSQL(db, sql);
    transaction.Commit();
}

} // namespace

QStringList VariableColumns(const QSqlDatabase& db)
{
    const QSqlRecord record = db.record(QStringLiteral("RUNPRINTVARIABLES"));
    QStringList columns;
    // The first column is skipped; the others are the variables. Names are upper-cased to match
    // the UPPER(VariableName) comparisons used in this file.
    for (int i = 1; i < record.count(); ++i)
        columns << record.fieldName(i).toUpper();
    return columns;
}

void LoadIntoDictionary(const QSqlDatabase& db, qint32 runId, bool graphsWindow)
{
    QSqlQuery row = ExecSQL(db, QStringLiteral("SELECT * FROM RUNPRINTVARIABLES WHERE RUNID = %1").arg(runId));
    // When the run has no row, every variable is set to kNotSelected rather than being left as it
    // was.
    const bool found = row.next();
    QStringList statements;
    for (const QString& column : VariableColumns(db)) {
        // The column name comes from the table schema and is checked before it is used to read the
        // row.
        CheckIdentifier(column);
        const bool yes = found && IsYes(row.value(column).toString());
        statements << QStringLiteral("UPDATE RunPrintVariablesDictionary SET SelectedForPrint=") + QLatin1Char('\n') +
                          QuotedSQL(yes ? QStringLiteral("Yes") : QLatin1String(kNotSelected)) + QLatin1Char('\n') +
                          (graphsWindow ? QStringLiteral(" WHERE UPPER(VariableName) = ")
                                        : QStringLiteral("WHERE UPPER(VariableName) = ")) +
                          QuotedSQL(column.toUpper());
    }
    RunInOneTransaction(db, statements);
}

QVariantMap RunColumnsFromDictionary(const QSqlDatabase& db)
{
    QVariantMap values;
    for (const QString& column : VariableColumns(db)) {
        const QVariant selected = SingleValue(db, QStringLiteral("SELECT SelectedForPrint FROM RunPrintVariablesDictionary") +
                                                      QLatin1Char('\n') + QStringLiteral("WHERE UPPER(VariableName) = ") +
                                                      QuotedSQL(column.toUpper()));
        // When the lookup gives no valid value, for example because the variable has no dictionary
        // row, the column is stored as not selected.
        values.insert(column, YesNoText(selected.isValid() && IsYes(selected.toString())));
    }
    return values;
}

int CountSelected(const QSqlDatabase& db, const char* column)
{
    const QString name = QLatin1String(column);
    CheckIdentifier(name);
    return SingleValue(db, QStringLiteral("SELECT COUNT(*) FROM RunPrintVariablesDictionary WHERE UPPER(%1) = 'YES'")
                               .arg(name))
        .toInt();
}

void SetForPrint(const QSqlDatabase& db, TBulk bulk)
{
    const QString yes = QuotedSQL(QStringLiteral("Yes"));
    const QString blank = QuotedSQL(QLatin1String(kNotSelected));
    const QString set = QStringLiteral("UPDATE RunPrintVariablesDictionary SET SelectedForPrint = ");
    switch (bulk) {
    // Defaults runs two complementary statements in one transaction, so every row ends up either
    // Yes or kNotSelected.
    case TBulk::Defaults:
        RunInOneTransaction(db, {set + yes + QStringLiteral(" WHERE UPPER(DefaultValue) = 'YES'"),
                                 set + blank + QStringLiteral(" WHERE UPPER(DefaultValue) <> 'YES'")});
        break;
    case TBulk::All:
        RunInOneTransaction(db, {set + yes});
        break;
    case TBulk::Clear:
        RunInOneTransaction(db, {set + blank});
        break;
    case TBulk::AddZolvar:
        // AddZolvar only turns choices on and leaves all other rows as they are.
        RunInOneTransaction(db, {set + yes + QStringLiteral(" WHERE UPPER(IsZolvarVariable) = 'YES'")});
        break;
    }
}

// A variable may stay chosen for graphs only while it is printed. Any row whose SelectedForPrint
// is not Yes, in any letter case, loses its graph choice.
void DeselectGraphOfUnprinted(const QSqlDatabase& db)
{
    ExecSQL(db, QStringLiteral("UPDATE RunPrintVariablesDictionary SET SelectedForGraph=") +
                    QuotedSQL(QLatin1String(kNotSelected)) + QStringLiteral(" WHERE UPPER(SelectedForPrint) <> ") +
                    QuotedSQL(QStringLiteral("YES")));
}

void ClearGraphSelection(const QSqlDatabase& db)
{
    ExecSQL(db, QStringLiteral("UPDATE RunPrintVariablesDictionary SET SelectedForGraph=") +
                    QuotedSQL(QLatin1String(kNotSelected)));
}

} // namespace PrintSelection
