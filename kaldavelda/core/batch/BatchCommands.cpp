/*
 * Carries out the batch program's commands on a scenario database. Each command opens its own
 * connection and frees it on return. Most commands build a TBatchSession, which connects, derives
 * the run directory and sets up the data module and run operations over both; simpler commands
 * connect with a TConnectionGuard alone. Calculation and collection report through
 * TBatchCalculationHost, which turns each recorded run into one tab-separated line and counts
 * failures. Imports go through TChosenFileInterface, which answers the file dialog with the named
 * file.
 */
#include "batch/BatchCommands.h"

#include "connection/BatchConnection.h"
#include "Errors.h"
#include "TerminationSignals.h"
#include "cluster/TClusterRuns.h"
#include "database/ScenarioDatabase.h"
#include "database/TransactionScope.h"
#include "engine/RunFiles.h"
#include "inputfile/TInputFile.h"
#include "operations/TRunCalculator.h"
#include "operations/TRunArchive.h"
#include "operations/TRunOperations.h"
#include "report/ProjectSummary.h"
#include "datamodule/TdmVelda.h"
#include "connection/VeldaInstall.h"
#include "wizard/TCreateRunsWizard.h"
#include "wizard/TRunsDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace {

// The command line's side of a calculation: default answers, one line per run.
class TBatchCalculationHost : public ICalculationHost {
public:
    // parallelRuns is the answer given to every request for multiple-run options; the listener may
    // be left empty.
    TBatchCalculationHost(const std::function<void(const QString&)>& report, int parallelRuns,
                          TBatchCommands::TRunListener listener = {})
        : m_report(report), m_parallelRuns(parallelRuns), m_listener(std::move(listener))
    {
    }
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        // No question is asked: the count given at construction is applied, and the run always
        // goes ahead.
        options.parallelRuns = m_parallelRuns;
        return true;
    }
    void RunRecorded(qint32 runId, int outcome, const QString& message) override
    {
        // Line breaks and tabs become spaces, so a message stays on one line and in one field:
        // "disk\r\nfull" becomes "disk full". "\r\n" is replaced first, so it yields one space
        // rather than two.
        QString text = outcome == eoSuccess ? QStringLiteral("OK") : message;
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        // The report line is the run id, a tab, then the text, e.g. "12", a tab, "OK".
        if (m_report)
            m_report(QString::number(runId) + QLatin1Char('\t') + text);
        if (m_listener)
            m_listener(runId, outcome, text);
        // Every outcome other than eoSuccess counts as a failure, whether or not a report or
        // listener is set.
        if (outcome != eoSuccess)
            m_failures++;
    }
    int Failures() const { return m_failures; }

private:
    std::function<void(const QString&)> m_report;
    int m_parallelRuns;
    TBatchCommands::TRunListener m_listener;
    int m_failures = 0;
};

// One command's work on a database: the connection, the data module with its run
// directory, and the run operations over both, made and ended in that order.
struct TBatchSession {
    // Members are built in declaration order, so the connection exists before the data module
    // takes its name, and the data module exists before the operations use it. They are destroyed
    // in reverse order. The lambda holds its own copy of the directory string.
    TBatchSession(const QString& database, IUserInterface& ui, const IClock& clock, const QString& programDir)
        : connection(ConnectBatch(database, ui, programDir)), runDirectory(BatchRunDirectory(database, programDir)),
          dm(ui, clock, connection.Db().connectionName()),
          operations(dm, ui, clock, [directory = runDirectory] { return directory; }, programDir)
    {
        // The data module gets the same directory that the operations' lambda returns.
        dm.SetRunDirectory(runDirectory);
    }
    TConnectionGuard connection;
    QString runDirectory;
    TdmVelda dm;
    TRunOperations operations;
};

// The command line's answers to an import: its own questions as the console gives
// them, and the file named on the command line for the file dialog.
class TChosenFileInterface : public IUserInterface {
public:
    TChosenFileInterface(IUserInterface& inner, const QString& file) : m_inner(inner), m_file(file) {}
    TAnswer Message(TMsgKind kind, const QString& text, TButtons buttons) override
    {
        // Takes the count from the import's report: "Imported: 42 series" gives 42. Any other
        // message leaves the count unchanged. Every message still goes on to the inner interface.
        if (text.startsWith(QLatin1String("Imported: ")))
            m_imported = text.section(QLatin1Char(' '), 1, 1).toInt();
        return m_inner.Message(kind, text, buttons);
    }
    // Every open-file dialog is answered with the file given at construction, whatever its title,
    // folder or filter.
    QString OpenFileName(const QString&, const QString&, const QString&) override { return m_file; }
    QString SaveFileName(const QString& t, const QString& d, const QString& f) override
    {
        return m_inner.SaveFileName(t, d, f);
    }
    QString DirectoryName(const QString& t, const QString& d) override { return m_inner.DirectoryName(t, d); }
    void BeginBusy() override { m_inner.BeginBusy(); }
    void EndBusy() override { m_inner.EndBusy(); }
    void ProcessEvents() override { m_inner.ProcessEvents(); }
    int Imported() const { return m_imported; }

private:
    IUserInterface& m_inner;
    QString m_file;
    int m_imported = 0;
};

// Makes the last used project current: its selected runs are the default choice.
void LocateLastProject(const QSqlDatabase& db, TdmVelda& dm, const QString& purpose)
{
    TDataset& projects = dm.Table(QStringLiteral("Projects"));
    // Each table is opened only if it is not already active, so datasets the caller already opened
    // are kept as they are.
    if (!projects.Active())
        projects.Open();
    if (!dm.Table(QStringLiteral("Runs")).Active())
        dm.Table(QStringLiteral("Runs")).Open();
    const QVariant last = SingleValue(db, QStringLiteral("SELECT PROJECTID FROM PROJECTLAST"));
    // Fails when there is no PROJECTLAST row, or when its id is not among the projects. The
    // purpose fills in the message, e.g. "There is no last used project to calculate."
    if (!last.isValid() || !projects.Locate(QStringLiteral("PROJECTID"), last))
        throw EKaldaError(QStringLiteral("There is no last used project to %1.").arg(purpose));
}

} // namespace

QString TBatchCommands::Upgrade(const QString& database)
{
    // Reads DBVERSION from DBINFO as a whole number, e.g. "Schema version 7"; a missing value
    // reads as 0.
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir, m_sleeper));
    return QStringLiteral("Schema version ") +
           QString::number(SingleValue(connection.Db(), QStringLiteral("SELECT DBVERSION FROM DBINFO")).toInt());
}

int TBatchCommands::ImportSeries(const QString& database, const QString& location, TSeriesKind kind,
                                 const QString& file)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    // The file path is made absolute against the current directory before the import receives it.
    TChosenFileInterface ui(m_ui, QFileInfo(file).absoluteFilePath());
    TdmVelda dm(ui, m_clock, connection.Db().connectionName());
    // A false result means nothing was imported. Otherwise the count returned is the one in the
    // import's "Imported: " message, or 0 if no such message came.
    if (!::ImportSeries(dm, kind, location))
        throw EKaldaError(QStringLiteral("Nothing was imported."));
    return ui.Imported();
}


// At least one parallel run is used, even when idealThreadCount reports 0 or less.
TBatchCommands::TBatchCommands(IUserInterface& ui, const QString& programDir)
    : m_ui(ui), m_programDir(programDir), m_parallelRuns(std::max(1, QThread::idealThreadCount()))
{
}

QString TBatchCommands::CreateDatabase(const QString& path, bool empty)
{
    return CreateScenarioDatabase(m_programDir, path, empty);
}

QString TBatchCommands::WriteInput(const QString& database, int runId)
{
    TConnectionGuard connection(ConnectBatch(database, m_ui, m_programDir));
    const QVariant exists =
        SingleValue(connection.Db(), QStringLiteral("SELECT COUNT(*) FROM RUNS WHERE RUNID=") + QString::number(runId));
    // A missing run gives its own error before any directory or file is touched.
    if (exists.toLongLong() == 0)
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
    const QString directory = BatchRunDirectory(database, m_programDir);
    // The directory is checked for writing before the input file is created in it.
    CheckRunDirectoryForWriting(directory);
    const QString path = QDir(directory).filePath(TInputFile::FileNameFor(runId));
    TInputFile file(runId, path, connection.Db(), m_ui, m_clock);
    file.Write();
    return path;
}

QList<QStringList> TBatchCommands::RunTable(const QString& database)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    // The same states the window shows: outputs deleted behind the program's back
    // are no longer claimed.
    session.operations.RefreshAllResultStates();
    // The LEFT JOIN keeps projects that have no runs, and the ordering groups each project's runs
    // together by id.
    QSqlQuery query = ExecSQL(session.connection.Db(),
                              QStringLiteral("SELECT P.PROJECTID, P.DESCRIPTION, R.RUNID, R.NAME, R.SELECTEDFOREXECUTION,"
                                             " R.RESULTSSUMMARY, R.RESULTSDETAILED, R.RESULTSREPORT"
                                             " FROM PROJECTS P LEFT JOIN RUNS R ON R.PROJECTID = P.PROJECTID"
                                             " ORDER BY P.PROJECTID, R.RUNID"));
    // The first row holds the column names, in the same order as the query's eight columns.
    QList<QStringList> rows{{QStringLiteral("PROJECTID"), QStringLiteral("DESCRIPTION"), QStringLiteral("RUNID"),
                             QStringLiteral("NAME"), QStringLiteral("SELECTEDFOREXECUTION"),
                             QStringLiteral("RESULTSSUMMARY"), QStringLiteral("RESULTSDETAILED"),
                             QStringLiteral("RESULTSREPORT")}};
    while (query.next()) {
        QStringList fields;
        // A project without runs has no run: its run fields are empty, not a run 0.
        for (int i = 0; i < 8; ++i)
            fields << (query.isNull(i) ? QString() : query.value(i).toString());
        rows << fields;
    }
    return rows;
}

QStringList TBatchCommands::ListRuns(const QString& database)
{
    QStringList lines;
    // The row is taken by value, so its fields can be edited without changing the table. Tabs
    // inside a field become spaces, so each joined line still splits into eight fields.
    for (QStringList row : RunTable(database)) {
        for (QString& field : row)
            field.replace(QLatin1Char('\t'), QLatin1Char(' '));
        lines << row.join(QLatin1Char('\t'));
    }
    return lines;
}

TBatchCommands::TSummaryTable TBatchCommands::ProjectSummary(const QString& database, qint32 projectId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    // Project 0 stands for the last used project; any other id must exist in PROJECTS.
    if (projectId == 0) {
        const QVariant last = SingleValue(session.connection.Db(), QStringLiteral("SELECT PROJECTID FROM PROJECTLAST"));
        // The isNull check also covers a PROJECTLAST row whose id is empty.
        if (!last.isValid() || last.isNull())
            throw EKaldaError(QStringLiteral("There is no last used project to summarise."));
        projectId = last.toInt();
    } else if (!SingleValue(session.connection.Db(),
                            QStringLiteral("SELECT PROJECTID FROM PROJECTS WHERE PROJECTID=") + QString::number(projectId))
                    .isValid()) {
        throw EKaldaError(QStringLiteral("Project %1 does not exist in this database.").arg(projectId));
    }
    // The window's states: a summary deleted behind the program's back is not shown.
    session.operations.RefreshAllResultStates();
    // The summary is built after the refresh, so it reads the current result states.
    const TProjectSummary summary(session.connection.Db(), projectId, session.runDirectory, m_ui);
    TSummaryTable table;
    table.projectId = projectId;
    table.description =
        SingleValue(session.connection.Db(),
                    QStringLiteral("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECTID=") + QString::number(projectId))
            .toString();
    // The titles come first, then one row per summary row; resultColumns names the result columns
    // separately.
    table.rows << summary.Titles();
    table.resultColumns = summary.ResultNames();
    for (int i = 0; i < summary.RowCount(); ++i)
        table.rows << summary.Row(i);
    return table;
}

void TBatchCommands::Install(const QString& database) { RecordUserDatabase(database); }

void TBatchCommands::InstallMachine(const QString& winDir) { InstallScenarioManagerMachine(m_programDir, winDir); }

bool TBatchCommands::Calculate(const QString& database, const QList<qint32>& runIds,
                               const std::function<void(const QString&)>& report)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TBatchCalculationHost host(report, m_parallelRuns, m_runListener);
    // An empty list means the last project's selected runs; otherwise exactly the listed runs are
    // calculated.
    if (runIds.isEmpty()) {
        LocateLastProject(session.connection.Db(), session.dm, QStringLiteral("calculate"));
        session.operations.CalculateSelectedRuns(host);
    } else {
        session.operations.CalculateRuns(runIds, host);
    }
    // True only when no run was recorded as failed; a run that never reports an outcome does not
    // count as a failure.
    return host.Failures() == 0;
}

qint32 TBatchCommands::CopyRun(const QString& database, qint32 runId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    // GoToRun comes first, since CopyCurrentRun takes no run id of its own. The id it returns is
    // passed back to the caller.
    session.operations.GoToRun(runId);
    return session.operations.CopyCurrentRun();
}

bool TBatchCommands::MoveRun(const QString& database, qint32 runId, qint32 projectId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    const QVariant project =
        SingleValue(session.connection.Db(), QStringLiteral("SELECT PROJECTID FROM PROJECTS WHERE PROJECTID=") +
                                                 QString::number(projectId));
    // The project is checked here, so a wrong id gives a named error before the move is attempted.
    if (!project.isValid())
        throw EKaldaError(QStringLiteral("Project %1 does not exist in this database.").arg(projectId));
    return session.operations.MoveRun(runId, projectId);
}

bool TBatchCommands::ArchiveRun(const QString& database, qint32 runId, const QString& directory,
                                const std::function<void(const QString&)>& log)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    // The archive receives only the path part of the database argument, e.g. the file of
    // "host:path".
    TRunArchive archive(session.connection.Db(), m_ui, session.runDirectory, ParseDatabaseArgument(database).path);
    // True only for a complete archive; any other outcome gives false.
    return archive.Archive(runId, QFileInfo(directory).absoluteFilePath(), log) == TArchiveOutcome::Complete;
}

void TBatchCommands::DeleteRun(const QString& database, qint32 runId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    // A pending stop request ends the command before anything is deleted, with this text as the
    // reason.
    TTerminationSignals::StopIfRequested(QStringLiteral("run %1 was not deleted.").arg(runId));
    session.operations.DeleteRun(runId);
}

void TBatchCommands::DeleteProject(const QString& database, qint32 projectId)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TTerminationSignals::StopIfRequested(QStringLiteral("project %1 was not deleted.").arg(projectId));
    session.operations.DeleteProject(projectId);
}

void TBatchCommands::CreateRuns(const QString& database, const QString& descriptionPath,
                                const std::function<void(const QString&)>& report)
{
    // A faulty description is told about before the database is touched.
    const TRunsDescription description = TRunsDescription::Load(descriptionPath);
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TCreateRunsWizard wizard(session.dm, m_ui, m_clock);
    QList<qint32> made;
    {
        // The choices are stored with the runs: a description that fails at any
        // point, or a stop on request, leaves the wizard's stored choices as they were.
        TransactionScope transaction(session.connection.Db());
        description.ChooseIn(wizard);
        // Generate stops on request before it says how many runs it made; from there
        // on the runs are as good as made.
        made = wizard.Generate(description.project);
        // This line is reached only when both ChooseIn and Generate have returned.
        transaction.Commit();
    }
    // Each new run is reported after the commit as its id, a tab, and its name read back from
    // RUNS.
    for (qint32 runId : made)
        report(QString::number(runId) + QLatin1Char('\t') +
               SingleValue(session.connection.Db(), QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = ") + QString::number(runId))
                   .toString());
}

QStringList TBatchCommands::Submit(const QString& database, const QList<qint32>& runIds)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    // This host has no report and one parallel run.
    TBatchCalculationHost host({}, 1);
    // When no ids are given, the last project is made current before the empty list is submitted.
    if (runIds.isEmpty())
        LocateLastProject(session.connection.Db(), session.dm, QStringLiteral("submit"));
    return TClusterRuns(session.dm, m_ui, m_clock, host, session.runDirectory, m_programDir).Submit(runIds);
}

bool TBatchCommands::Collect(const QString& database, const std::function<void(const QString&)>& report,
                             const std::function<void(const QString&)>& note)
{
    TBatchSession session(database, m_ui, m_clock, m_programDir);
    TBatchCalculationHost host(report, 1, m_runListener);
    const TCollectSummary summary =
        TClusterRuns(session.dm, m_ui, m_clock, host, session.runDirectory, m_programDir).Collect();
    // Each run still on the cluster is noted, followed by one line with their count, e.g. "3
    // run(s) still on the cluster; collect again later."
    for (const QString& line : summary.StillRunning)
        note(line);
    if (!summary.StillRunning.isEmpty())
        note(QStringLiteral("%1 run(s) still on the cluster; collect again later.").arg(summary.StillRunning.size()));
    // Runs still on the cluster do not count as failures; only the Failed count of the collected
    // runs decides the result.
    return summary.Failed == 0;
}
