#pragma once
// Databases and comparisons for the upgrade tests.
#include "TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The oldest database the build makes (schema version 5, demonstration rows).
QString OldestDatabase();
// The database a new installation gets (schema version 89, demonstration rows).
QString CurrentDatabase();
// The installation's folder of upgrade files.
QString UpdatesDir();

// A named connection to a local file, closed and removed by the destructor.
class TTestConnection {
public:
    explicit TTestConnection(const QString& path, const QString& name = QStringLiteral("UpgradeTest"));
    ~TTestConnection();
    QSqlDatabase Db() const;
    const QString& Name() const { return m_name; }
    QVariant Value(const QString& sql) const;
    void Exec(const QString& sql) const;

private:
    QString m_name;
};

// One line per table, column (position, type, length, nullability, default),
// constraint (kind, columns, referenced key and rules, check rule) and index of the
// database, sorted. Names Firebird makes up (NOT NULL constraints, key indices,
// column domains) are left out; what they stand for is in the lines.
QStringList SchemaLines(const QSqlDatabase& db);

// Every row of every table as text, sorted per table, with the columns named in
// `skip` ("TABLE.COLUMN") left out.
QStringList DataLines(const QSqlDatabase& db, const QStringList& skip = {});

// The upgrade's messages for the steps from `from` to `to` (exclusive), all successful.
QStringList SuccessTranscript(int from, int to);

// The lines only one side has, marked "-" (expected) and "+" (actual), for failure
// messages that show what differs instead of two long lists.
QString Difference(const QStringList& expected, const QStringList& actual);

// Columns an upgrade changes on purpose: the result columns every upgrade resets
// (77 -> 78), the time stamp, and the first-access flag an upgraded database has
// answered already.
QStringList ChangedByDesign();
// Those, and what the oldest database did not hold yet and so comes back with its
// defaults: the calendar crops' irrigation settings, the vertical-profile outputs.
QStringList NewSinceOldest();
