/*
 * Gives every test its own database to work on. OpenCopy copies a template into the scratch folder
 * and opens it, and Sql, Count, Column and Exec run the test's own statements on that same
 * connection. DataModuleTest builds the data module over the copy. On teardown it destroys the
 * module first, then checks that every expected question came and that the busy cursor is
 * balanced.
 */
#include "DataModuleFixtures.h"

#include "database/ScenarioDatabase.h"

#include <QSqlQuery>

void DatabaseTest::OpenCopy(const QString& templatePath)
{
    path = scratch.CopyDatabase(templatePath);
    db = OpenScenarioDatabase(path);
}

void DatabaseTest::TearDown()
{
    // Drops this fixture's handle first, so it holds no copy of the connection when
    // CloseScenarioDatabase runs.
    db = QSqlDatabase();
    CloseScenarioDatabase();
}

QVariant DatabaseTest::Sql(const QString& sql) const { return SingleValue(db, sql); }

int DatabaseTest::Count(const QString& fromWhere) const
{
    return SingleValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + fromWhere).toInt();
}

QStringList DatabaseTest::Column(const QString& sql) const
{
    QStringList values;
    QSqlQuery query = ExecSQL(db, sql);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

void DatabaseTest::Exec(const QString& sql) const { ExecSQL(db, sql); }

void DataModuleTest::SetUp()
{
    OpenCopy(DataDir() + QStringLiteral("/scenario_template.fdb"));
    dm = std::make_unique<TdmVelda>(ui, clock);
}

void DataModuleTest::TearDown()
{
    // The data module and its datasets go before the checks and before the database closes.
    dm.reset();
    EXPECT_TRUE(ui.AllConsumed()) << "questions were expected that never came";
    EXPECT_EQ(ui.BusyDepth(), 0);
    DatabaseTest::TearDown();
}

TDataset& DataModuleTest::OpenAt(const QString& table, const QString& column, const QVariant& value)
{
    TDataset& t = T(table);
    // OpenOrRefresh re-reads an already open table, so it follows the master positioned just
    // before.
    t.OpenOrRefresh();
    EXPECT_TRUE(t.Locate(column, value)) << table << " has no " << column << " = " << value.toString();
    return t;
}
