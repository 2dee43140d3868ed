#include "operations/TRunOperations.h"

#include "Errors.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"
#include "engine/RunFiles.h"
#include "inputfile/TInputFile.h"
#include "operations/RunRecord.h"
#include "operations/TRunCalculator.h"

#include <QDir>

namespace {

QString Col(const char* column) { return QLatin1String(column); }

} // namespace

TRunOperations::TRunOperations(TdmVelda& dm, IUserInterface& ui, const IClock& clock,
                               std::function<QString()> runDirectory, const QString& engineFolder)
    : m_dm(dm), m_ui(ui), m_clock(clock), m_runDirectory(std::move(runDirectory)), m_engineFolder(engineFolder)
{
}

TDataset& TRunOperations::Runs() const { return m_dm.Table(QStringLiteral("Runs")); }

qint32 TRunOperations::CurrentRunId() const { return qint32(Runs().Integer(Col(RunColumn::RunId))); }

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
    for (runs.First(); !runs.Eof(); runs.Next())
        PostRunValues(m_dm, runs,
                      {{RunColumn::SelectedForExecution,
                        QLatin1String(select ? Selection::Selected : Selection::NotSelected)},
                       {RunColumn::DisableResults, QStringLiteral("No")}});
}

void TRunOperations::RefreshResultStates()
{
    TDataset& runs = Runs();
    if (!runs.Active() || runs.IsEmpty())
        return;
    const QString directory = RunDirectory();
    const QString available = QLatin1String(ResultState::Available);
    TKeepPosition keep(runs);
    for (runs.First(); !runs.Eof(); runs.Next()) {
        const qint32 runId = CurrentRunId();
        TRunValues changes;
        if (runs.Text(Col(RunColumn::ResultsSummary)) == available && !HasSummary(directory, runId))
            changes.push_back({RunColumn::ResultsSummary, QLatin1String(ResultState::NotAvailable)});
        if (runs.Text(Col(RunColumn::ResultsDetailed)) == available && !HasDetailed(directory, runId))
            changes.push_back({RunColumn::ResultsDetailed, QLatin1String(ResultState::NotAvailable)});
        if (IsYes(runs.Text(Col(RunColumn::ResultsReport))) && !HasReport(directory, runId))
            changes.push_back({RunColumn::ResultsReport, QStringLiteral("No")});
        if (changes.empty())
            continue;
        changes.insert(changes.begin(), {RunColumn::DisableResults, QStringLiteral("No")});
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

QString TRunOperations::WriteInputFileOfCurrentRun()
{
    TDataset& runs = Runs();
    m_dm.PostPendingRun();
    if (runs.IsEmpty())
        return {};
    const qint32 runId = CurrentRunId();
    const QString path = QDir(RunDirectory()).filePath(TInputFile::FileNameFor(runId));
    TInputFile(runId, path, m_dm.Database(), m_ui, m_clock).Write();
    return path;
}

QString TRunOperations::RunFilePath(const QString& extension) const
{
    return QDir(RunDirectory()).filePath(RunFileName(CurrentRunId(), extension));
}

bool TRunOperations::LocateRun(qint32 runId)
{
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    if (!projects.Active())
        projects.Open();
    const QVariant project =
        SingleValue(m_dm.Database(), QStringLiteral("SELECT PROJECTID FROM RUNS WHERE RUNID=") + QString::number(runId));
    if (!project.isValid() || !projects.Locate(Col(RunColumn::ProjectId), project))
        return false;
    TDataset& runs = Runs();
    if (!runs.Active())
        runs.Open();
    return runs.Locate(Col(RunColumn::RunId), runId);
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
    TRunCalculator(m_dm, m_ui, m_clock, host, RunDirectory(), m_engineFolder).CalculateSelectedRuns();
}

void TRunOperations::CalculateRuns(const QList<qint32>& runIds, ICalculationHost& host)
{
    TDataset& projects = m_dm.Table(QStringLiteral("Projects"));
    TDataset& runs = Runs();
    if (!projects.Active())
        projects.Open();
    if (!runs.Active())
        runs.Open();
    TRunCalculator calculator(m_dm, m_ui, m_clock, host, RunDirectory(), m_engineFolder);
    // The runs are calculated project by project, each as that project's runs.
    QList<qint32> remaining = runIds;
    while (!remaining.isEmpty()) {
        const qint32 first = remaining.first();
        if (!LocateRun(first))
            throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(first));
        QList<qint32> inProject;
        for (qint32 id : remaining)
            if (runs.Locate(Col(RunColumn::RunId), id))
                inProject << id;
        for (qint32 id : inProject)
            remaining.removeAll(id);
        if (!calculator.CalculateRuns(inProject))
            return; // stopped: on an error, or because we were told to end
    }
}
