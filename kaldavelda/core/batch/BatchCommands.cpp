#include "batch/BatchCommands.h"

#include "connection/BatchConnection.h"
#include "Errors.h"
#include "database/ScenarioDatabase.h"
#include "inputfile/TInputFile.h"
#include "operations/TRunCalculator.h"
#include "operations/TRunArchive.h"
#include "operations/TRunOperations.h"
#include "datamodule/TdmVelda.h"
#include "connection/VeldaInstall.h"
#include "wizard/TCreateRunsWizard.h"
#include "wizard/TRunsDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The command line's side of a calculation: default answers, one line per run.
class TBatchCalculationHost : public ICalculationHost {
public:
    explicit TBatchCalculationHost(const std::function<void(const QString&)>& report) : m_report(report) {}
    bool AskMultipleRunOptions(TMultipleRunOptions&) override { return true; }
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
    int m_failures = 0;
};

// One command's work on a database: the connection, the data module with its run
// directory, and the run operations over both, made and ended in that order.
struct TBatchSession {
    TBatchSession(const QString& database, IUserInterface& ui, const IClock& clock, const QString& programDir)
        : connection(ConnectBatch(database, ui, programDir)), runDirectory(BatchRunDirectory(database, programDir)),
          dm(ui, clock, connection.Db().connectionName()),
          operations(dm, ui, clock, [directory = runDirectory] { return directory; }, programDir)
    {
        dm.SetRunDirectory(runDirectory);
    }
    TConnectionGuard connection;
    QString runDirectory;
    TdmVelda dm;
    TRunOperations operations;
};

} // namespace

TBatchCommands::TBatchCommands(IUserInterface& ui, const QString& programDir) : m_ui(ui), m_programDir(programDir) {}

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

void TBatchCommands::InstallMachine(const QString& winDir) { InstallScenarioManagerMachine(m_programDir, winDir); }

bool TBatchCommands::Calculate(const QString& database, const QList<qint32>& runIds,
                               const std::function<void(const QString&)>& report)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TRunOperations& operations = session.operations;
    TDataset& projects = session.dm.Table(QStringLiteral("Projects"));
    projects.Open();
    session.dm.Table(QStringLiteral("Runs")).Open();
    TBatchCalculationHost host(report);

    if (runIds.isEmpty()) {
        const QVariant last = SingleValue(session.connection.Db(), QStringLiteral("SELECT PROJECTID FROM PROJECTLAST"));
        if (!last.isValid() || !projects.Locate(QStringLiteral("PROJECTID"), last))
            throw EKaldaError(QStringLiteral("There is no last used project to calculate."));
        operations.CalculateSelectedRuns(host);
    } else {
        operations.CalculateRuns(runIds, host);
    }
    return host.Failures() == 0;
}

qint32 TBatchCommands::CopyRun(const QString& database, qint32 runId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    session.operations.GoToRun(runId);
    return session.operations.CopyCurrentRun();
}

bool TBatchCommands::MoveRun(const QString& database, qint32 runId, qint32 projectId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    const QVariant project =
        SingleValue(session.connection.Db(), QStringLiteral("SELECT PROJECTID FROM PROJECTS WHERE PROJECTID=") +
                                                 QString::number(projectId));
    if (!project.isValid())
        throw EKaldaError(QStringLiteral("Project %1 does not exist in this database.").arg(projectId));
    return session.operations.MoveRun(runId, projectId);
}

bool TBatchCommands::ArchiveRun(const QString& database, qint32 runId, const QString& directory,
                                const std::function<void(const QString&)>& log)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TRunArchive archive(session.connection.Db(), m_ui, session.runDirectory, ParseDatabaseArgument(database).path);
    return archive.Archive(runId, QFileInfo(directory).absoluteFilePath(), log) == TArchiveOutcome::Complete;
}

void TBatchCommands::DeleteRun(const QString& database, qint32 runId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    session.operations.DeleteRun(runId);
}

void TBatchCommands::DeleteProject(const QString& database, qint32 projectId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    session.operations.DeleteProject(projectId);
}

void TBatchCommands::CreateRuns(const QString& database, const QString& descriptionPath,
                                const std::function<void(const QString&)>& report)
{
    // A faulty description is told about before the database is touched.
    const TRunsDescription description = TRunsDescription::Load(descriptionPath);
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TCreateRunsWizard wizard(session.dm, m_ui, m_clock);
    description.ChooseIn(wizard);
    const QList<qint32> made = wizard.Generate(description.project);
    for (qint32 runId : made)
        report(QString::number(runId) + QLatin1Char('\t') +
               SingleValue(session.connection.Db(), QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = ") + QString::number(runId))
                   .toString());
}
