/*
 * Gives each test its own copy of the template database and connects to it through the connection
 * singleton, with the Yes/No texts and the saver singleton. TearDown undoes SetUp in reverse
 * order, saver first and connection last. Value, Rows and Refusal run SQL straight on the
 * underlying QSqlDatabase, bypassing the lists, and record a test failure instead of throwing.
 * Columns reads a table's layout from the Firebird system tables.
 */
#include "KimoStoreFixture.h"

#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void KimoStoreTest::SetUp()
{
    // Tests change only this copy, so the template stays the same from test to test.
    path = scratch.CopyDatabase(DataDir() + QStringLiteral("/kimo_db_template.fdb"), QStringLiteral("kimo_db.fdb"));
    TDACDatabaseConnection::CreateSingleton();
    TDACDatabaseConnection::GetSingleton().Connect(DAC_DBTYPE_FIREBIRD, path, QString(), QString(), true);
    Db().SetTrueString(QStringLiteral("Yes"));
    Db().SetFalseString(QStringLiteral("No"));
    TDACSaver::CreateSingleton();
}

void KimoStoreTest::TearDown()
{
    TDACSaver::DestroySingleton();
    Db().Disconnect();
    TDACDatabaseConnection::DestroySingleton();
}

TDACDatabase& KimoStoreTest::Db() const { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

QVariant KimoStoreTest::Value(const QString& sql)
{
    QSqlQuery query(Db().SqlDatabase());
    // A query that returns no row also counts as a failure and yields a null QVariant.
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << "query failed: " << sql << " " << query.lastError().text();
        return {};
    }
    return query.value(0);
}

QList<QVariantList> KimoStoreTest::Rows(const QString& sql)
{
    QList<QVariantList> rows;
    QSqlQuery query(Db().SqlDatabase());
    if (!query.exec(sql)) {
        ADD_FAILURE() << "query failed: " << sql << " " << query.lastError().text();
        return rows;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

QString KimoStoreTest::Refusal(const QString& sql)
{
    QSqlQuery query(Db().SqlDatabase());
    if (query.exec(sql))
        return QStringLiteral("(accepted)");
    // databaseText gives the database's own message, without the driver's wording around it.
    return query.lastError().databaseText();
}

QList<TDbColumn> KimoStoreTest::Columns(const QString& table)
{
    QList<TDbColumn> columns;
    // TRIM strips the padding of the system-table names; COALESCE makes length 0 for columns
    // without one and notNull false when no flag is set. The table name must match
    // RDB$RELATION_NAME exactly.
    const auto rows = Rows(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
        "COALESCE(RF.RDB$NULL_FLAG, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = '%1' ORDER BY RF.RDB$FIELD_POSITION").arg(table));
    for (const QVariantList& row : rows)
        columns << TDbColumn{row[0].toString(), row[1].toInt(), row[2].toInt(), row[3].toInt() != 0};
    return columns;
}
