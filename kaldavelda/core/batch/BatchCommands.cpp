#include "batch/BatchCommands.h"

#include "connection/BatchConnection.h"
#include "Errors.h"
#include "cluster/TClusterRuns.h"
#include "database/ScenarioDatabase.h"
#include "inputfile/TInputFile.h"
#include "operations/TRunCalculator.h"
#include "operations/TRunOperations.h"
#include "datamodule/TdmVelda.h"
#include "connection/VeldaInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace {

// Closes the batch connection however the command ends, so the embedded engine
// lets go of the file before the process exits.
class TConnectionGuard {
public:
    explicit TConnectionGuard(QSqlDatabase db) : m_name(db.connectionName()), m_db(std::move(db)) {}
    ~TConnectionGuard()
    {
        m_db = QSqlDatabase();
        CloseScenarioDatabase(m_name);
    }
    const QSqlDatabase& Db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The command line's side of a calculation: default answers, one line per run.
class TBatchCalculationHost : public ICalculationHost {
public:
    TBatchCalculationHost(const std::function<void(const QString&)>& report, int parallelRuns)
        : m_report(report), m_parallelRuns(parallelRuns)
    {
    }
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        options.parallelRuns = m_parallelRuns;
        return true;
    }
    void RunRecorded(qint32 runId, int outcome, const QString& message) override
    {
        QString text = outcome == eoSuccess ? QStringLiteral("OK") : message;
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        m_report(QString::number(runId) + QLatin1Char('\t') + text);
        if (outcome != eoSuccess)
            m_failures++;
    }
    int Failures() const { return m_failures; }

private:
    std::function<void(const QString&)> m_report;
    int m_parallelRuns;
    int m_failures = 0;
};

// Makes the last used project current: its selected runs are the default choice.
void LocateLastProject(const QSqlDatabase& db, TdmVelda& dm, const QString& purpose)
{
    TDataset& projects = dm.Table(QStringLiteral("Projects"));
    if (!projects.Active())
        projects.Open();
    if (!dm.Table(QStringLiteral("Runs")).Active())
        dm.Table(QStringLiteral("Runs")).Open();
    const QVariant last = SingleValue(db, QStringLiteral("SELECT PROJECTID FROM PROJECTLAST"));
    if (!last.isValid() || !projects.Locate(QStringLiteral("PROJECTID"), last))
        throw EKaldaError(QStringLiteral("There is no last used project to %1.").arg(purpose));
}

} // namespace

TBatchCommands::TBatchCommands(IUserInterface& ui, const QString& programDir)
    : m_ui(ui), m_programDir(programDir), m_parallelRuns(std::max(1, QThread::idealThreadCount()))
{
}

QString TBatchCommands::TemplatePath(bool empty) const
{
    return QDir(m_programDir).filePath(empty ? QStringLiteral("data/scenario_empty.fdb")
                                             : QStringLiteral("data/scenario_template.fdb"));
}

QString TBatchCommands::CreateDatabase(const QString& path, bool empty)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(target))
        throw EInOutError(QStringLiteral("File \"%1\" already exists; choose another name.").arg(target));
    const QString source = TemplatePath(empty);
    if (!QFileInfo::exists(source))
        throw EInOutError(QStringLiteral("The database template \"%1\" is missing.").arg(source));
    if (!QFile::copy(source, target))
        throw EInOutError(QStringLiteral("Cannot create \"%1\".").arg(target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return target;
}

QString TBatchCommands::WriteInput(const QString& database, int runId)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    const QVariant exists =
        SingleValue(connection.Db(), QStringLiteral("SELECT COUNT(*) FROM RUNS WHERE RUNID=") + QString::number(runId));
    if (exists.toLongLong() == 0)
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
    const QString directory = BatchRunDirectory(database, m_programDir);
    const QString path = QDir(directory).filePath(TInputFile::FileNameFor(runId));
    TInputFile file(runId, path, connection.Db(), m_ui, m_clock);
    file.Write();
    return path;
}

QStringList TBatchCommands::ListRuns(const QString& database)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    {
        // The same states the window shows: outputs deleted behind the program's back
        // are no longer claimed.
        const QString runDirectory = BatchRunDirectory(database, m_programDir);
        TdmVelda dm(m_ui, m_clock, connection.Db().connectionName());
        dm.SetRunDirectory(runDirectory);
        TRunOperations(dm, m_ui, m_clock, [runDirectory] { return runDirectory; }, m_programDir)
            .RefreshAllResultStates();
    }
    QSqlQuery query = ExecSQL(connection.Db(),
                              QStringLiteral("SELECT P.PROJECTID, P.DESCRIPTION, R.RUNID, R.NAME, R.SELECTEDFOREXECUTION,"
                                             " R.RESULTSSUMMARY, R.RESULTSDETAILED, R.RESULTSREPORT"
                                             " FROM PROJECTS P LEFT JOIN RUNS R ON R.PROJECTID = P.PROJECTID"
                                             " ORDER BY P.PROJECTID, R.RUNID"));
    QStringList lines{QStringLiteral("PROJECTID\tDESCRIPTION\tRUNID\tNAME\tSELECTEDFOREXECUTION\tRESULTSSUMMARY\t"
                                     "RESULTSDETAILED\tRESULTSREPORT")};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 8; ++i)
            fields << query.value(i).toString().replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines;
}

void TBatchCommands::Install(const QString& database)
{
    InstallScenarioManagerRegistry(m_programDir, database);
}

bool TBatchCommands::Calculate(const QString& database, const QList<qint32>& runIds,
                               const std::function<void(const QString&)>& report)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    const QString runDirectory = BatchRunDirectory(database, m_programDir);
    TdmVelda dm(m_ui, m_clock, connection.Db().connectionName());
    dm.SetRunDirectory(runDirectory);
    dm.Table(QStringLiteral("Projects")).Open();
    dm.Table(QStringLiteral("Runs")).Open();
    TBatchCalculationHost host(report, m_parallelRuns);
    TRunOperations operations(dm, m_ui, m_clock, [runDirectory] { return runDirectory; }, m_programDir);

    if (runIds.isEmpty()) {
        LocateLastProject(connection.Db(), dm, QStringLiteral("calculate"));
        operations.CalculateSelectedRuns(host);
    } else {
        operations.CalculateRuns(runIds, host);
    }
    return host.Failures() == 0;
}

QStringList TBatchCommands::Submit(const QString& database, const QList<qint32>& runIds)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    const QString runDirectory = BatchRunDirectory(database, m_programDir);
    TdmVelda dm(m_ui, m_clock, connection.Db().connectionName());
    dm.SetRunDirectory(runDirectory);
    TBatchCalculationHost host({}, 1);
    if (runIds.isEmpty())
        LocateLastProject(connection.Db(), dm, QStringLiteral("submit"));
    return TClusterRuns(dm, m_ui, m_clock, host, runDirectory, m_programDir).Submit(runIds);
}

bool TBatchCommands::Collect(const QString& database, const std::function<void(const QString&)>& report,
                             const std::function<void(const QString&)>& note)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    const QString runDirectory = BatchRunDirectory(database, m_programDir);
    TdmVelda dm(m_ui, m_clock, connection.Db().connectionName());
    dm.SetRunDirectory(runDirectory);
    TBatchCalculationHost host(report, 1);
    const TCollectSummary summary = TClusterRuns(dm, m_ui, m_clock, host, runDirectory, m_programDir).Collect();
    for (const QString& line : summary.StillRunning)
        note(line);
    if (!summary.StillRunning.isEmpty())
        note(QStringLiteral("%1 run(s) still on the cluster; collect again later.").arg(summary.StillRunning.size()));
    return summary.Failed == 0;
}
