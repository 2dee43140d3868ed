#pragma once
// A copy of the demonstration database named as a user would name it, opened as the
// program's connection, with the data module, its run directory and the run
// operations on it. Results are read with plain SQL on the same connection.
#include "TestSupport.h"

#include "Sleeper.h"
#include "datamodule/TdmVelda.h"
#include "operations/TRunCalculator.h"
#include "operations/TRunOperations.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>

// What `f` raised: "EAbort", "<class>: <text>", or "<none>".
template <class F>
QString Raised(F&& f)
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

// Calculates without asking: every run in one go, the engine hidden.
class TSilentHost : public ICalculationHost {
public:
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        options = {2, false};
        return true;
    }
};

// The names of the regular files in a folder, sorted.
QStringList FileNames(const QString& folder);
// Creates (or replaces) a file with this content.
void PutFile(const QString& path, const QByteArray& content = "x");

class RunOpsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QVariant Sql(const QString& sql) const;
    int Count(const QString& fromWhere) const;    // "SELECT COUNT(*) FROM " + fromWhere
    QStringList Column(const QString& sql) const; // first column of every row, as text
    void Exec(const QString& sql) const;
    // Every row of a run's detail table, without the RUNID, as sorted texts.
    QStringList DetailRows(const QString& table, int runId) const;
    // Calculates these runs with the stand-in engine; each must succeed.
    void Calculate(const QList<qint32>& runIds);

    TScratch scratch;
    QString path;    // the database file, ".../scenarios.fdb"
    QString runDir;  // its run directory, ".../scenarios"
    QSqlDatabase db;
    TTestUserInterface ui;
    TFixedClock clock{QDateTime(QDate(2031, 5, 17), QTime(9, 30))};
    std::unique_ptr<TdmVelda> dm;
    std::unique_ptr<TRunOperations> operations;
};
