/*
 * Carries out the program's run commands on the Projects and Runs tables of the data module. These
 * are selecting runs, bringing result-state columns into line with the files in the run directory,
 * writing input and deleting output of the current run, and calculating through TRunCalculator.
 * They also include locating a run in any project, and copying, moving and deleting runs. Most
 * commands first post pending edits and then work on the runs table's current row. The runs table
 * holds the current project's runs, so reaching a run of another project means moving the Projects
 * cursor first (LocateRun, GoToRun). The run directory comes from the function given to the
 * constructor.
 */
#include "operations/TRunOperations.h"

#include "Errors.h"
#include "TerminationSignals.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"
#include "engine/RunFiles.h"
#include "inputfile/TInputFile.h"
#include "operations/RunRecord.h"
#include "operations/TRunCalculator.h"
#include "database/TransactionScope.h"

#include <QDir>
#include <QSqlQuery>

#include <memory>
#include <optional>

namespace {

QString Col(const char* column) { return QLatin1String(column); }

// The project of a run as stored; invalid when there is no such run.
QVariant ProjectOfRun(const QSqlDatabase& db, qint32 runId)
{
    // SingleValue gives an invalid QVariant when no row matches, which callers use as "no such
    // run".
    return SingleValue(db, QStringLiteral("SELECT PROJECTID FROM RUNS WHERE RUNID=") + QString::number(runId));
}

} // namespace

TRunOperations::TRunOperations(TdmVelda& dm, IUserInterface& ui, const IClock& clock,
                               std::function<QString()> runDirectory, const QString& engineFolder)
    : m_dm(dm), m_ui(ui), m_clock(clock), m_runDirectory(std::move(runDirectory)), m_engineFolder(engineFolder)
{
}

TDataset& TRunOperations::Runs() const { return m_dm.Table(QStringLiteral("Runs")); }

qint32 TRunOperations::CurrentRunId() const { return qint32(Runs().Integer(Col(RunColumn::RunId))); }

// Does nothing on an empty table; otherwise flips the current run's selection and clears
// DisableResults in one post.
void TRunOperations::ToggleSelection()
{
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    if (runs.IsEmpty())
        return;
    const bool selected = IsChosenForExecution(runs);
    PostRunValues(m_dm, runs,
                  {{RunColumn::SelectedForExecution,
                    QLatin1String(selected ? Selection::NotSelected : Selection::Selected)},
                   {RunColumn::DisableResults, QStringLiteral("No")}});
}

void TRunOperations::SelectAll(bool select)
{
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    TKeepPosition keep(runs);
    // Each row is posted on its own; the cursor goes back to where it was afterwards.
    for (runs.First(); !runs.Eof(); runs.Next())
        PostRunValues(m_dm, runs,
                      {{RunColumn::SelectedForExecution,
                        QLatin1String(select ? Selection::Selected : Selection::NotSelected)},
                       {RunColumn::DisableResults, QStringLiteral("No")}});
}

// Only downgrades states: an "Available" summary or detailed state, or a "Yes" report, whose file
// is gone becomes NotAvailable or "No". A missing state is never raised to Available. Example:
// summary Available with no summary file gives two changes, DisableResults "No" and summary
// NotAvailable.
void TRunOperations::RefreshResultStates()
{
    TDataset& runs = Runs();
    if (!runs.Active() || runs.IsEmpty())
        return;
    const QString directory = RunDirectory();
    const QString available = QLatin1String(ResultState::Available);
    // The rows are read where they are held; the cursor moves only to a run whose
    // states change. Moving it to every run would have every watcher of the cursor
    // (the grid, the run pages) follow each of them: minutes for a large project.
    const int runIdField = runs.FieldIndex(Col(RunColumn::RunId));
    const int summaryField = runs.FieldIndex(Col(RunColumn::ResultsSummary));
    const int detailedField = runs.FieldIndex(Col(RunColumn::ResultsDetailed));
    const int reportField = runs.FieldIndex(Col(RunColumn::ResultsReport));
    // The position is saved only at the first change, just before the cursor first moves.
    std::optional<TKeepPosition> keep;
    // RowValue reads the held rows by index without moving the cursor.
    for (int row = 0; row < runs.RowCount(); ++row) {
        const qint32 runId = qint32(runs.RowValue(row, runIdField).toLongLong());
        TRunValues changes;
        if (runs.RowValue(row, summaryField).toString() == available && !HasSummary(directory, runId))
            changes.push_back({RunColumn::ResultsSummary, QLatin1String(ResultState::NotAvailable)});
        if (runs.RowValue(row, detailedField).toString() == available && !HasDetailed(directory, runId))
            changes.push_back({RunColumn::ResultsDetailed, QLatin1String(ResultState::NotAvailable)});
        if (IsYes(runs.RowValue(row, reportField).toString()) && !HasReport(directory, runId))
            changes.push_back({RunColumn::ResultsReport, QStringLiteral("No")});
        if (changes.empty())
            continue;
        changes.insert(changes.begin(), {RunColumn::DisableResults, QStringLiteral("No")});
        if (!keep)
            keep.emplace(runs);
        runs.MoveTo(row);
        PostRunValues(m_dm, runs, changes);
    }
}

void TRunOperations::RefreshAllResultStates()
{
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    if (!projects.Active())
        projects.Open();
    if (!Runs().Active())
        Runs().Open();
    TKeepPosition keep(projects);
    for (projects.First(); !projects.Eof(); projects.Next())
        RefreshResultStates();
}

// Returns 0 when there is no run; otherwise deletes the run's files and re-checks the states of
// every run in the project.
qint32 TRunOperations::DeleteOutputOfCurrentRun()
{
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    if (runs.IsEmpty())
        return 0;
    const qint32 runId = CurrentRunId();
    DeleteRunFiles(RunDirectory(), runId);
    RefreshResultStates();
    return runId;
}

// Returns an empty string when there is no run; otherwise returns the full path written.
QString TRunOperations::WriteInputFileOfCurrentRun()
{
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    if (runs.IsEmpty())
        return {};
    const qint32 runId = CurrentRunId();
    CheckRunDirectoryForWriting(RunDirectory());
    const QString path = QDir(RunDirectory()).filePath(TInputFile::FileNameFor(runId));
    TInputFile(runId, path, m_dm.Database(), m_ui, m_clock).Write();
    return path;
}

QString TRunOperations::RunFilePath(const QString& extension) const
{
    return QDir(RunDirectory()).filePath(RunFileName(CurrentRunId(), extension));
}

// Three steps: the run's project from the database, then the Projects cursor onto that project,
// then the runs cursor onto the run. False when any step fails.
bool TRunOperations::LocateRun(qint32 runId)
{
    OpenRunTables();
    const QVariant project = ProjectOfRun(m_dm.Database(), runId);
    return project.isValid() && m_dm.Table(QStringLiteral("Projects")).Locate(Col(RunColumn::ProjectId), project) &&
           Runs().Locate(Col(RunColumn::RunId), runId);
}

QList<qint32> TRunOperations::ChosenRunIds()
{
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    if (!runs.Active())
        runs.Open();
    QList<qint32> chosen;
    TKeepPosition keep(runs);
    for (runs.First(); !runs.Eof(); runs.Next())
        if (IsChosenForExecution(runs))
            chosen << qint32(runs.Integer(Col(RunColumn::RunId)));
    return chosen;
}

void TRunOperations::CalculateSelectedRuns(ICalculationHost& host)
{
    // The result (false on an early stop) is dropped.
    TRunCalculator(m_dm, m_ui, m_clock, host, RunDirectory(), m_engineFolder).CalculateSelectedRuns();
}

void TRunOperations::OpenRunTables() const
{
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    if (!projects.Active())
        projects.Open();
    if (!Runs().Active())
        Runs().Open();
}

void TRunOperations::GoToRun(qint32 runId)
{
    if (!LocateRun(runId))
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
}

// Example: ids {5, 9, 5, 12} where 5 and 12 are in project A and 9 in B. After removing
// duplicates, remaining is {5, 9, 12}. GoToRun(5) selects A, which collects {5, 12}. Then {9} is
// left, and GoToRun(9) selects B.
void TRunOperations::CalculateRuns(const QList<qint32>& runIds, ICalculationHost& host)
{
    TDataset& runs = Runs();
    OpenRunTables();
    TRunCalculator calculator(m_dm, m_ui, m_clock, host, RunDirectory(), m_engineFolder);
    // Every run asked for must exist before any is calculated, and a run named twice
    // is calculated once.
    QList<qint32> remaining;
    for (qint32 id : runIds)
        if (!remaining.contains(id))
            remaining << id;
    for (qint32 id : std::as_const(remaining))
        if (!ProjectOfRun(m_dm.Database(), id).isValid())
            throw EKaldaError(QStringLiteral("Run %1 does not exist in this database; no run was calculated.").arg(id));
    // The runs are calculated project by project, each as that project's runs.
    while (!remaining.isEmpty()) {
        // Raises if the run vanished from the database after the check above.
        GoToRun(remaining.first());
        QList<qint32> inProject;
        for (qint32 id : remaining)
            if (runs.Locate(Col(RunColumn::RunId), id))
                inProject << id;
        for (qint32 id : inProject)
            remaining.removeAll(id);
        // A stop ends the whole command, so later projects are not calculated.
        if (!calculator.CalculateRuns(inProject))
            return; // stopped: on an error, or because we were told to end
    }
}

// ---- copying, moving and deleting runs ---------------------------------------------------

namespace {

// The detail rows a copied run takes along, in copying order.
const char* const kCopiedRunDetails[] = {"CntSysEql", "CntSysNeq", "RunPrintOutputDepths", "RunPrintVariables"};

// The progress window is up for one table's copy, and goes however the copy ends.
class TProgressShown {
public:
    // A null progress is allowed: nothing is shown and Counter gives an empty function.
    explicit TProgressShown(ICopyProgress* progress) : m_progress(progress)
    {
        if (m_progress)
            m_progress->Open();
    }
    ~TProgressShown()
    {
        if (m_progress)
            m_progress->Close();
    }
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;
    TdmVelda::TCopyProgress Counter() const
    {
        if (!m_progress)
            return {};
        // The lambda holds the raw pointer, so it is usable only while that progress object lives.
        return [progress = m_progress](int scanned, int copied) { progress->Show(scanned, copied); };
    }

private:
    ICopyProgress* m_progress;
};

} // namespace

// Returns 0 when there is no run to copy; otherwise returns the new run's id, with the cursor on
// the copy.
qint32 TRunOperations::CopyCurrentRun(ICopyProgress* progress)
{
    TBusyCursor busy(m_ui);
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    if (!runs.Active() || runs.IsEmpty())
        return 0;
    const qint32 sourceId = CurrentRunId();
    // The source as stored, read through a table object of its own: the shared one
    // is about to insert the copy.
    std::unique_ptr<TDataset> source = m_dm.NewPlainTable(QStringLiteral("Runs"));
    // The id is a number, so the filter matches that one row.
    source->SetFilter(Col(RunColumn::RunId) + QStringLiteral(" = ") + QString::number(sourceId));
    source->Open();
    if (source->IsEmpty())
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(sourceId));
    const QVariantMap values = source->CurrentValues();
    // The values are kept in the map, and the separate table is closed before the shared one
    // inserts.
    source.reset();

    qint32 copyId = 0;
    try {
        // The run and its rows are stored together: a copy that fails half way (a
        // name too long for its column, a database error) leaves nothing behind.
        TransactionScope transaction(m_dm.Database());
        {
            TPromptsOff silent(m_dm);
            runs.Insert();
            // The id is read right after Insert, before the loop below copies the source's RUNID
            // over it, and is written back at the next line.
            copyId = CurrentRunId();
            for (auto it = values.begin(); it != values.end(); ++it)
                runs.SetValue(it.key(), it.key() == QLatin1String("LOCKED") ? QVariant(QStringLiteral("No")) : *it);
            runs.SetValue(Col(RunColumn::RunId), copyId);
            // Example: "Wheat 1" becomes "copy_Wheat 1". A name that no longer fits its column
            // fails the post, and the transaction undoes the copy.
            runs.SetValue(Col(RunColumn::Name), QStringLiteral("copy_") + values.value(Col(RunColumn::Name)).toString());
            runs.SetValue(Col(RunColumn::ResultsSummary), QLatin1String(ResultState::NotAvailable));
            runs.SetValue(Col(RunColumn::ResultsDetailed), QLatin1String(ResultState::NotAvailable));
            // The copy has no files, so it has no report either.
            runs.SetValue(Col(RunColumn::ResultsReport), QStringLiteral("No"));
            runs.SetValue(Col(RunColumn::IsRestrictedRun), QStringLiteral("No"));
            runs.Post();
        }
        for (const char* table : kCopiedRunDetails) {
            TTerminationSignals::StopIfRequested(QStringLiteral("run %1 was not copied.").arg(sourceId));
            const QString name = QLatin1String(table);
            // The new run came with default rows; the source's rows take their place.
            ExecSQL(m_dm.Database(), QStringLiteral("DELETE FROM %1 WHERE RUNID = %2").arg(name).arg(copyId));
            // The progress window is shown for each table's copy in turn.
            TProgressShown shown(progress);
            m_dm.CopyDetailRows(name, Col(RunColumn::RunId), sourceId, copyId, shown.Counter());
        }
        TTerminationSignals::StopIfRequested(QStringLiteral("run %1 was not copied.").arg(sourceId));
        // One last termination check, then the run and all its detail rows are committed together.
        transaction.Commit();
    } catch (...) {
        // The tables still show what was undone: read them again, back on the source.
        if (runs.IsEditing())
            runs.Cancel();
        runs.Refresh();
        runs.Locate(Col(RunColumn::RunId), sourceId);
        throw;
    }
    runs.Refresh();
    // Only detail tables that are open are re-read, so they show the copied rows.
    for (const char* table : kCopiedRunDetails)
        if (TDataset* detail = m_dm.FindTable(QLatin1String(table)); detail && detail->Active())
            detail->Refresh();
    runs.Locate(Col(RunColumn::RunId), copyId);
    return copyId;
}

QList<TProjectChoice> TRunOperations::MoveTargets() const
{
    QList<TProjectChoice> choices;
    // Each choice reads "<description up to 200 characters> (ID=<id>)", with the project id as its
    // value.
    QSqlQuery query = ExecSQL(m_dm.Database(),
                              QStringLiteral("SELECT CAST(DESCRIPTION AS VARCHAR(200))||' (ID='||PROJECTID||')' AS "
                                             "ITEM1, PROJECTID AS ITEM2 FROM PROJECTS"));
    while (query.next())
        choices.push_back({query.value(0).toString(), query.value(1).toInt()});
    return choices;
}

// Raises when the run is missing, and "Internal error" when the target project is missing. Returns
// false when the run is already in that project. The Projects cursor is left on the target
// project.
bool TRunOperations::MoveRun(qint32 runId, qint32 projectId)
{
    OpenRunTables();
    const QVariant current = ProjectOfRun(m_dm.Database(), runId);
    if (!current.isValid())
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
    if (!m_dm.Table(QStringLiteral("Projects")).Locate(Col(RunColumn::ProjectId), projectId))
        throw EKaldaError(QStringLiteral("Internal error"));
    if (current.toInt() == projectId)
        return false;
    // The move goes straight to the database, not through the runs table.
    ExecSQL(m_dm.Database(), QStringLiteral("UPDATE RUNS SET PROJECTID=%1 WHERE RUNID=%2").arg(projectId).arg(runId));
    return true;
}

void TRunOperations::DeleteRun(qint32 runId)
{
    // GoToRun puts both cursors on the run, or raises, so Delete removes the right row.
    GoToRun(runId);
    Runs().Delete();
}

void TRunOperations::DeleteProject(qint32 projectId)
{
    OpenRunTables();
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    // Delete acts on the located row, so a missing project raises rather than deleting the current
    // one.
    if (!projects.Locate(Col(RunColumn::ProjectId), projectId))
        throw EKaldaError(QStringLiteral("Project %1 does not exist in this database.").arg(projectId));
    projects.Delete();
}
