/*
 * Runs the engine for the chosen runs of the current project and records each outcome in that
 * run's row. Calculate walks the runs table with a predicate to collect run ids, checks the run
 * directory, and asks the host for options when there is more than one run. It then either
 * calculates the runs one at a time on the table cursor, or hands their ids to
 * CalculateInParallel, which starts engines up to the parallel limit and records each one as it
 * ends. For each run, PrepareCurrentRun resets the row, deletes old output and writes the input.
 * RecordCurrentRun then maps the engine result through RecordFor and FitErrorText into the row and
 * tells the host. All the per-run steps read the runs table's current row, so the cursor must be
 * on the run before each call.
 */
#include "operations/TRunCalculator.h"

#include "Errors.h"
#include "Format.h"
#include "TerminationSignals.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"
#include "engine/RunFiles.h"
#include "inputfile/TInputFile.h"
#include "operations/RunRecord.h"
#include "parallel/TEngineBatch.h"

#include <QDir>

#include <exception>
#include <utility>

namespace {

const char kNoRunsSelected[] = "No runs selected in this project. Select a run by double clicking on the grid.";
const char kNotStarted[] = "Run interrupted, could not create process";
const char kInterrupted[] = "Run interrupted, possibly by ^C from keyboard";
const char kUnknownState[] = "Internal error: unknown model state";
// %s receives the full path of the run's error file.
const char kListingNotComplete[] = "< Listing not complete, see the HYDREL log file \"%s\" for complete information >";

// The host's disabled state lasts exactly as long as the engine runs.
class TEngineScope {
public:
    // EngineStarting runs in the constructor and EngineFinished in the destructor, so the host is
    // re-enabled even when the engine call throws.
    TEngineScope(ICalculationHost& host, int index, int count, qint32 runId) : m_host(host)
    {
        m_host.EngineStarting(index, count, runId);
    }
    ~TEngineScope() { m_host.EngineFinished(); }

private:
    ICalculationHost& m_host;
};

} // namespace

TRunCalculator::TRunCalculator(TdmVelda& dm, IUserInterface& ui, const IClock& clock, ICalculationHost& host,
                               const QString& runDirectory, const QString& engineFolder)
    : m_dm(dm), m_ui(ui), m_clock(clock), m_host(host), m_runDirectory(runDirectory), m_engineFolder(engineFolder)
{
}

// Example with kErrorColumnSize 2000: texts of up to 1800 characters pass unchanged. A
// 2500-character text with a 150-character suffix gives cut 1800 and 1950 characters in all. With
// a 400-character suffix the cut is 1600, giving exactly 2000. A suffix longer than 2000 gives cut
// 0, and the suffix itself is cut to 2000.
QString TRunCalculator::FitErrorText(const QString& text, const QString& errorFilePath)
{
    // The stored text must fit its column however long the path is, or saving the
    // outcome fails and the run's result is lost.
    const QString suffix = QStringLiteral("\r") + Format(QString::fromLatin1(kListingNotComplete), {errorFilePath});
    const int limit = kErrorColumnSize - 200;
    if (text.size() <= limit)
        return text;
    const int cut = std::max(0, std::min(limit, int(kErrorColumnSize - suffix.size())));
    return (text.left(cut) + suffix).left(kErrorColumnSize);
}

// Success writes nothing and never stops. An engine error shows a message and stops only when
// stopOnError is set. Not started, interrupted and any unknown outcome value always show a message
// and stop; interrupted is shown as a warning.
TOutcomeRecord TRunCalculator::RecordFor(int outcome, const QString& errorText, bool stopOnError)
{
    const QString error = QStringLiteral("Error");
    switch (outcome) {
    case eoSuccess:
        return {QString(), QString(), QString(), QString(), TMsgKind::Error, false};
    case eoEngineError:
        return {error, error, errorText, stopOnError ? errorText : QString(), TMsgKind::Error, stopOnError};
    case eoNotStarted:
        return {error, error, QLatin1String(kNotStarted), QLatin1String(kNotStarted), TMsgKind::Error, true};
    case eoInterrupted:
        return {error, error, QLatin1String(kInterrupted), QLatin1String(kInterrupted), TMsgKind::Warning, true};
    default:
        return {error, error, QLatin1String(kUnknownState), QLatin1String(kUnknownState), TMsgKind::Error, true};
    }
}

bool TRunCalculator::CalculateSelectedRuns()
{
    TDataset& runs = m_dm.Table(QStringLiteral("Runs"));
    // -1: no number of runs is expected, so any count above zero is accepted.
    return Calculate([&runs] { return IsChosenForExecution(runs); }, -1);
}

bool TRunCalculator::CalculateRuns(const QList<qint32>& runIds)
{
    TDataset& runs = m_dm.Table(QStringLiteral("Runs"));
    // The expected count is the list's length, so a list that names a run twice, or a run outside
    // this project, ends in the count check below raising EKaldaError.
    return Calculate(
        [&runs, &runIds] { return runIds.contains(qint32(runs.Integer(QLatin1String(RunColumn::RunId)))); },
        int(runIds.size()));
}

bool TRunCalculator::Calculate(const std::function<bool()>& isChosen, int expected)
{
    TDataset& runs = m_dm.Table(QStringLiteral("Runs"));
    QList<qint32> chosen;
    {
        TBusyCursor busy(m_ui);
        // Unposted edits are saved first, so the walk sees the current selection.
        m_dm.PostPendingRun();
        if (!runs.Active())
            runs.Open();
        // The cursor and the busy cursor are both restored when this block ends, before any
        // question is asked.
        TKeepPosition keep(runs);
        for (runs.First(); !runs.Eof(); runs.Next())
            if (isChosen()) {
                chosen << qint32(runs.Integer(QLatin1String(RunColumn::RunId)));
                // Each run is checked as it is collected, before any run is reset.
                CheckNotOnCluster(m_runDirectory, chosen.last());
            }
    }
    const int count = int(chosen.size());
    // The bookmark is taken after the position is restored, so the user's row is returned to after
    // the final Refresh.
    const TBookmark remembered = runs.GetBookmark();
    // Nothing chosen with no expected count shows a box and returns true, because it is not a
    // stop. A count mismatch raises instead.
    if (count == 0 || (expected >= 0 && count != expected)) {
        if (expected >= 0 && count != expected)
            throw EKaldaError(QStringLiteral("Only %1 of the %2 runs asked for are in this project.").arg(count).arg(expected));
        m_ui.ShowError(QLatin1String(kNoRunsSelected));
        return true;
    }
    // Before any run is touched: a run directory others can plant links in is
    // refused as a whole.
    CheckRunDirectoryForWriting(m_runDirectory);
    // A single run skips the question and gets a normal window (type 0) and stop-on-error. Several
    // runs start from the struct's defaults, which the host may change. Cancel returns true.
    TMultipleRunOptions options{0, true};
    if (count > 1) {
        options = TMultipleRunOptions{};
        if (!m_host.AskMultipleRunOptions(options))
            return true;
    }

    m_host.ShowRunStatusPage();
    bool stop = false;
    // Engines run side by side only when the host allowed more than one at a time.
    if (options.parallelRuns > 1 && count > 1) {
        stop = !CalculateInParallel(chosen, options);
    } else {
        int index = 0;
        // Events are processed between rows so the window stays responsive. The cursor advances
        // only when not stopping, and a termination request is checked before each row.
        for (runs.First(); !runs.Eof() && !stop; m_ui.ProcessEvents()) {
            if (TTerminationSignals::Requested()) {
                stop = true;
                break;
            }
            // The index counts only the chosen rows, from 1.
            if (isChosen())
                CalculateCurrentRun(++index, count, options, stop);
            if (!stop)
                runs.Next();
        }
    }
    if (count > 1)
        m_host.Beep();
    // The table is re-read, then the cursor goes back to the row it was on.
    runs.Refresh();
    runs.GotoBookmark(remembered);
    return !stop;
}

void TRunCalculator::ResetCurrentRun()
{
    const QString notAvailable = QLatin1String(ResultState::NotAvailable);
    PostRunValues(m_dm, m_dm.Table(QStringLiteral("Runs")),
                  {{RunColumn::ResultsSummary, notAvailable},
                   {RunColumn::ResultsDetailed, notAvailable},
                   {RunColumn::ResultsReport, QStringLiteral("No")},
                   {RunColumn::ModelErrorText, QString()}});
}

// The row is marked as having no results before the old files are deleted, so a failure while
// deleting or writing leaves no stale "available" state.
QString TRunCalculator::PrepareCurrentRun()
{
    const qint32 runId = qint32(m_dm.Table(QStringLiteral("Runs")).Integer(QLatin1String(RunColumn::RunId)));
    ResetCurrentRun();
    DeleteRunOutput(m_runDirectory, runId);
    return WriteInputOfCurrentRun();
}

QString TRunCalculator::WriteInputOfCurrentRun()
{
    const qint32 runId = qint32(m_dm.Table(QStringLiteral("Runs")).Integer(QLatin1String(RunColumn::RunId)));
    const QString inputName = TInputFile::FileNameFor(runId);
    CheckRunDirectoryForWriting(m_runDirectory);
    // Database errors go up unchanged; any other EKaldaError is raised again with the run id in
    // front of its message.
    try {
        TInputFile(runId, QDir(m_runDirectory).filePath(inputName), m_dm.Database(), m_ui, m_clock).Write();
    } catch (const EDatabaseError&) {
        throw;
    } catch (const EKaldaError& e) {
        throw EKaldaError(QStringLiteral("Run %1 was not calculated: %2").arg(runId).arg(e.Message()));
    }
    return inputName;
}

TOutcomeRecord TRunCalculator::RecordCurrentRun(const TEngineRunResult& result, bool stopOnError)
{
    TDataset& runs = m_dm.Table(QStringLiteral("Runs"));
    const qint32 runId = qint32(runs.Integer(QLatin1String(RunColumn::RunId)));
    const QString errorFile = QDir(m_runDirectory).filePath(RunFileName(runId, QStringLiteral("ERR")));
    TOutcomeRecord record = RecordFor(result.Outcome, FitErrorText(result.ErrorText, errorFile), stopOnError);
    const QString available = QLatin1String(ResultState::Available);
    const QString notAvailable = QLatin1String(ResultState::NotAvailable);
    // On success the states follow the files the engine left, and the run is deselected so the
    // next "calculate selected" skips it. On failure the selection stays and the "Error" states
    // and text come from the record.
    if (result.Outcome == eoSuccess) {
        // A state stays NotAvailable when the engine left no such file.
        PostRunValues(m_dm, runs,
                      {{RunColumn::DisableResults, QStringLiteral("No")},
                       {RunColumn::ResultsSummary, HasSummary(m_runDirectory, runId) ? available : notAvailable},
                       {RunColumn::ResultsDetailed, HasDetailed(m_runDirectory, runId) ? available : notAvailable},
                       {RunColumn::ModelErrorText, QString()},
                       {RunColumn::SelectedForExecution, QLatin1String(Selection::NotSelected)},
                       {RunColumn::ResultsReport, YesNoText(HasReport(m_runDirectory, runId))}});
    } else {
        PostRunValues(m_dm, runs,
                      {{RunColumn::DisableResults, QStringLiteral("No")},
                       {RunColumn::ResultsSummary, record.resultsSummary},
                       {RunColumn::ResultsDetailed, record.resultsDetailed},
                       {RunColumn::ModelErrorText, record.errorText},
                       {RunColumn::ResultsReport, QStringLiteral("No")}});
    }
    // The host hears after the row is posted; the text is empty on success.
    m_host.RunRecorded(runId, result.Outcome, record.errorText);
    return record;
}

void TRunCalculator::CalculateCurrentRun(int index, int count, const TMultipleRunOptions& options, bool& stop)
{
    const qint32 runId = qint32(m_dm.Table(QStringLiteral("Runs")).Integer(QLatin1String(RunColumn::RunId)));
    const QString inputName = PrepareCurrentRun();

    TEngineRunResult result;
    {
        // The scope ends before recording, so the host's input is enabled again before any message
        // box.
        TEngineScope scope(m_host, index, count, runId);
        TEngineRunner runner(m_ui, m_engineFolder, m_runDirectory);
        result = runner.RunEngine(inputName, options.windowType);
    }

    const TOutcomeRecord record = RecordCurrentRun(result, options.stopOnError);
    // In this one-at-a-time path each run's message is shown as it ends; the parallel path shows
    // only the stopping one, at the end.
    if (!record.message.isEmpty())
        m_ui.Message(record.messageKind, record.message, TButtons::OK);
    // Told to end (Ctrl-C, logout): the run in hand is recorded, no other starts.
    stop = record.stops || TTerminationSignals::Requested();
}

void TRunCalculator::LocateRun(qint32 runId)
{
    // Locate searches the rows the table holds, that is, the current project's runs, and moves the
    // cursor to the run. The per-run steps then read that row.
    if (!m_dm.Table(QStringLiteral("Runs")).Locate(QLatin1String(RunColumn::RunId), runId))
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
}

bool TRunCalculator::CalculateInParallel(QList<qint32> waiting, const TMultipleRunOptions& options)
{
    const int count = int(waiting.size());
    TEngineBatch engines(m_ui, m_engineFolder, m_runDirectory);
    // The host's disabled state lasts while any engine runs.
    struct TEnginesRunning {
        ICalculationHost& host;
        bool any = false;
        ~TEnginesRunning()
        {
            if (any)
                host.EngineFinished();
        }
    } enginesRunning{m_host};
    std::exception_ptr failure;
    TOutcomeRecord stopping;
    bool stop = false;
    int index = 0;
    // The first stopping record that has a message is kept; a later one replaces it only when the
    // kept one has no message.
    const auto stopWith = [&](const TOutcomeRecord& record) {
        if (!stop || stopping.message.isEmpty())
            stopping = record;
        stop = true;
    };
    // Every engine started is waited for and recorded, whatever happens to the
    // others: one that fails stops only the starting of new ones.
    while ((!stop && !waiting.isEmpty()) || engines.Running() > 0) {
        while (!stop && !waiting.isEmpty() && engines.Running() < options.parallelRuns) {
            if (TTerminationSignals::Requested()) {
                stop = true;
                break;
            }
            // The id is taken off the queue even when preparing or starting it fails. The failure
            // is kept and raised only after the running engines are done.
            const qint32 runId = waiting.takeFirst();
            try {
                LocateRun(runId);
                const QString inputName = PrepareCurrentRun();
                m_host.EngineStarting(++index, count, runId);
                enginesRunning.any = true;
                engines.Start(runId, inputName);
            } catch (...) {
                failure = std::current_exception();
                stop = true;
            }
        }
        // Each ended engine's run is located first, because RecordCurrentRun writes into the
        // current row.
        for (const TEndedEngine& ended : engines.WaitForEnded()) {
            try {
                LocateRun(ended.RunId);
                const TOutcomeRecord record = RecordCurrentRun(ended.Result, options.stopOnError);
                if (record.stops)
                    stopWith(record);
            } catch (...) {
                // Only the first failure is kept; later ones are dropped.
                if (!failure)
                    failure = std::current_exception();
                stop = true;
            }
        }
        if (TTerminationSignals::Requested())
            stop = true;
        m_ui.ProcessEvents();
    }
    // The flag is cleared so the destructor does not call EngineFinished a second time.
    if (std::exchange(enginesRunning.any, false))
        m_host.EngineFinished();
    // A kept failure wins: it is raised and the stopping message is not shown.
    if (failure)
        std::rethrow_exception(failure);
    if (!stopping.message.isEmpty())
        m_ui.Message(stopping.messageKind, stopping.message, TButtons::OK);
    return !stop;
}
