/*
 * Gives each framework test a private copy of the Firebird fixture database, connected with the
 * scripted interface and the logging sleeper, with Yes/No as Boolean words. TearDown undoes SetUp
 * in reverse order. Peek and FileBytes read state back without touching the statement log.
 */
#include "FrameworkDbFixture.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

void FrameworkDbTest::SetUp()
{
    path = scratch.CopyDatabase(QStringLiteral(FW_FIXTURE_DB));
    db.SetUserInterface(&ui);
    db.SetSleeper(&sleeper);
    db.Connect(DAC_DBTYPE_FIREBIRD, path, QString(), QString(), false);
    db.SetTrueString(QStringLiteral("Yes"));
    db.SetFalseString(QStringLiteral("No"));
    // Every statement lands in sqlLog, the list the sleeper also writes waits into. TearDown
    // removes the monitor before disconnecting, so disconnect traffic is never recorded.
    db.SetSQLMonitor([this](const QString& sql) { sqlLog << sql; });
}

void FrameworkDbTest::TearDown()
{
    db.SetSQLMonitor(nullptr);
    db.Disconnect();
    EXPECT_TRUE(ui.AllConsumed());
}

QVariant FrameworkDbTest::Peek(const QString& sql)
{
    // Peek runs its own QSqlQuery on the underlying connection, so nothing reaches sqlLog. A
    // failing or empty query adds a non-fatal failure and returns an invalid QVariant.
    QSqlQuery query(db.SqlDatabase());
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << "peek failed: " << sql << " " << query.lastError().text();
        return {};
    }
    return query.value(0);
}

QByteArray FrameworkDbTest::FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
