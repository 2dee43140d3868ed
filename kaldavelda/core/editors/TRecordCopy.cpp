/*
 * Duplicates the current record of a master table under a new code, together with its detail rows,
 * inside one transaction. The master row is inserted and posted silently through the shared table
 * object. Then each planned detail table has its rows of the old code copied to the new one
 * through CopyDetailRows, optionally after deleting rows already stored under the new code.
 * Whether the copy succeeds or fails, the master and open detail tables are refreshed to show what
 * is stored.
 */
#include "editors/TRecordCopy.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "database/TransactionScope.h"
#include "datamodule/TdmVelda.h"

namespace {

void RefreshIfOpen(TdmVelda& dm, const QString& table)
{
    // A table being edited or inserted is not refreshed, leaving its pending changes untouched.
    if (TDataset* t = dm.FindTable(table); t && t->Active() && !t->IsEditing())
        t->Refresh();
}

} // namespace

QString CopyRecord(TdmVelda& dm, const QString& masterName, const TCopyPlan& plan)
{
    TDataset& master = dm.Table(masterName);
    Check(master.Active() && !master.IsEmpty(), QStringLiteral("CopyRecord: no record to copy in ") + masterName);
    const QString oldCode = master.Text(plan.codeColumn);
    // Without a fixed code, "ABC" becomes "copy_ABC"; that code is also the key of the copied
    // detail rows.
    const QString newCode = plan.fixedCode.isEmpty() ? QStringLiteral("copy_") + oldCode : plan.fixedCode;

    QVariantMap values = master.CurrentValues();
    values.insert(plan.codeColumn, newCode);
    if (!plan.nameColumn.isEmpty())
        values.insert(plan.nameColumn, QStringLiteral("copy_") + master.Text(plan.nameColumn));
    if (master.HasField(QStringLiteral("LOCKED")))
        values.insert(QStringLiteral("LOCKED"), QStringLiteral("No"));
    // Overrides are applied last, so they win over the code, name and LOCKED set above.
    for (auto it = plan.overrides.begin(); it != plan.overrides.end(); ++it)
        values.insert(it.key(), it.value());

    bool posted = false;
    try {
        TransactionScope transaction(dm.Database());
        {
            // Each silent scope covers one programmatic change, so prompts are on again between
            // the insert and the post.
            TPromptsOff silent(dm);
            master.InsertWith(values);
        }
        {
            TPromptsOff silent(dm);
            master.Post();
        }
        posted = true;
        for (const TCopyDetail& detail : plan.details) {
            // An empty keyColumn keys the detail rows by the master's code column.
            const QString keyColumn = detail.keyColumn.isEmpty() ? plan.codeColumn : detail.keyColumn;
            // Both names are spliced into SQL text, so they are checked as identifiers; the code
            // value goes through QuotedSQL.
            CheckIdentifier(detail.table);
            CheckIdentifier(keyColumn);
            if (detail.deleteExisting)
                ExecSQL(dm.Database(), QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                                           .arg(detail.table, keyColumn, QuotedSQL(newCode)));
            dm.CopyDetailRows(detail.table, keyColumn, oldCode, newCode);
        }
        transaction.Commit();
    } catch (...) {
        // The rows written in memory went with the rollback: show what is stored.
        if (posted) {
            master.Refresh();
            master.Locate(plan.codeColumn, oldCode);
            for (const TCopyDetail& detail : plan.details)
                RefreshIfOpen(dm, detail.table);
        }
        throw;
    }
    master.Refresh();
    master.Locate(plan.codeColumn, newCode);
    for (const TCopyDetail& detail : plan.details)
        RefreshIfOpen(dm, detail.table);
    return newCode;
}
