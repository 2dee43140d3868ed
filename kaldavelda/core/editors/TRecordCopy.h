#pragma once
// "Copy" in the scenario editors: a master record is duplicated under a new code
// ("copy_" + the old one, or a fixed code), its detail rows follow it, and the
// table is left on the copy. A copy is the way to get an editable variant of a
// predefined record, so LOCKED is always "No" on the copy.
//
// The whole copy is one transaction: a copy that fails half way (a duplicate key,
// a new code too long for its column) leaves no master without its details. The
// failure is then raised for the program's error handler as before.
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TdmVelda;

struct TCopyDetail {
    QString table;
    // Rows the new record already got when it was saved (the rows every new record
    // is given) are removed before the old record's rows are copied.
    bool deleteExisting = true;
    // The detail's column that holds the master's code; the master's code column
    // when empty.
    QString keyColumn = {};
};

struct TCopyPlan {
    QString codeColumn;         // the master's key column
    QString nameColumn;         // also "copy_" + old value, when given
    QString fixedCode;          // the new code, instead of "copy_" + the old one
    QVariantMap overrides;      // further columns of the copy (ORBASELECTED = 0, ...)
    QList<TCopyDetail> details; // copied in this order
    QString information = {};   // told after a copy (by the window)
};

// Copies the current record of `master` (a shared table object of `dm`, in Browse)
// with its details; returns the new code. The master table is positioned on the copy.
QString CopyRecord(TdmVelda& dm, const QString& master, const TCopyPlan& plan);
