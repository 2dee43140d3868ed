#pragma once
// A copy of the demonstration database named as a user would name it, opened as the
// program's connection, with the data module, its run directory and the run
// operations on it. Results are read with plain SQL on the same connection.
#include "../datamodule/DataModuleFixtures.h"

#include "operations/TRunCalculator.h"
#include "operations/TRunOperations.h"

#include <memory>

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

class RunOpsTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every row of a run's detail table, without the RUNID, as sorted texts.
    QStringList DetailRows(const QString& table, int runId) const;
    // Calculates these runs with the stand-in engine; each must succeed.
    void Calculate(const QList<qint32>& runIds);

    QString runDir; // the run directory of ".../scenarios.fdb": ".../scenarios"
    TTestUserInterface ui;
    TFixedClock clock{QDateTime(QDate(2031, 5, 17), QTime(9, 30))};
    std::unique_ptr<TdmVelda> dm;
    std::unique_ptr<TRunOperations> operations;
};
