/*
 * Sets up and tears down the database fixture for the item tests, and offers two helpers for
 * reading results. SetUp works on a copy of the fixture database, sets the text used for true and
 * false values, and routes every SQL statement into sqlLog. It also creates the saver singleton
 * and attaches both lists. TearDown undoes this in reverse order.
 */
#include "ItemsDbFixture.h"

#include <QSqlError>
#include <QSqlQuery>

void ItemsDbTest::SetUp()
{
    // Working on a copy lets each test change data without affecting the next one.
    const QString path = scratch.CopyDatabase(QStringLiteral(ITEMS_FIXTURE_DB));
    db.Connect(DAC_DBTYPE_FIREBIRD, path, QString(), QString(), false);
    // These strings are what booleans are written and read as, so the tests expect 'Yes' and 'No'
    // in SQL.
    db.SetTrueString(QStringLiteral("Yes"));
    db.SetFalseString(QStringLiteral("No"));
    db.SetSQLMonitor([this](const QString& sql) { sqlLog << sql; });
    // Item saves and deletes go through this singleton, so it must exist before any list is used.
    saver = &TDACSaver::CreateSingleton(&db);
    specimens.SetDatabase(&db);
    counters.SetDatabase(&db);
}

void ItemsDbTest::TearDown()
{
    // The singleton refers to db, so it is destroyed before the connection closes.
    TDACSaver::DestroySingleton();
    db.SetSQLMonitor(nullptr);
    db.Disconnect();
}

QVariant ItemsDbTest::Peek(const QString& sql)
{
    QSqlQuery query(db.SqlDatabase());
    // A failed query or an empty result fails the current test and returns an invalid QVariant
    // instead of throwing.
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << "peek failed: " << sql << " " << query.lastError().text();
        return {};
    }
    return query.value(0);
}

QStringList ItemsDbTest::IDs(const TDACDatabaseClass& list)
{
    QStringList ids;
    // IDs come in list order, so callers can compare whole sequences.
    for (int i = 0; i < list.Count(); ++i)
        ids << list.ItemAt(i)->ItemID();
    return ids;
}
