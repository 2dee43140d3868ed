#pragma once
// Fixtures of the table-object and data-module tests: each test works on its own
// copy of a database, opened as the program's named connection, and looks at the
// result through plain SQL on that same connection.
#include "TestSupport.h"

#include "Errors.h"
#include "Sleeper.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>

// What `f` raised: "EAbort", "EDatabaseError: <text>", "EKaldaError: <text>", or
// "<none>".
template <class F>
QString Outcome(F&& f)
{
    try {
        f();
    } catch (const EAbort&) {
        return QStringLiteral("EAbort");
    } catch (const EDatabaseError& error) {
        return QStringLiteral("EDatabaseError: ") + error.Message();
    } catch (const EKaldaError& error) {
        return QStringLiteral("EKaldaError: ") + error.Message();
    }
    return QStringLiteral("<none>");
}

class DatabaseTest : public ::testing::Test {
protected:
    // Copies `templatePath` into the scratch folder and opens it as "theDatabase".
    void OpenCopy(const QString& templatePath);
    void TearDown() override;

    // Values through the test's own statements on the program's connection.
    QVariant Sql(const QString& sql) const;
    int Count(const QString& fromWhere) const; // "SELECT COUNT(*) FROM " + fromWhere
    QStringList Column(const QString& sql) const; // first column of every row, as text
    void Exec(const QString& sql) const;

    TScratch scratch;
    QString path;
    QSqlDatabase db;
};

// The small table-object database.
class DatasetTest : public DatabaseTest {
protected:
    void SetUp() override { OpenCopy(QStringLiteral(DM_FIXTURE_DB)); }
};

// The scenario template with its demonstration data, and the data module on it.
class DataModuleTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TDataset& T(const QString& table) const { return dm->Table(table); }
    // Opens `table` and puts it on the record whose `column` is `value`.
    TDataset& OpenAt(const QString& table, const QString& column, const QVariant& value);

    TTestUserInterface ui;
    TFixedClock clock{QDateTime(QDate(2031, 5, 17), QTime(9, 30))};
    std::unique_ptr<TdmVelda> dm;
};
