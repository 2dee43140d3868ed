/*
 * Runs several engines as child QProcesses in one run directory, all on the calling thread. Start
 * writes the run's command file and starts the process. It keeps the process as a TChild, or, when
 * it cannot start, puts a judged result in m_notStarted. WaitForEnded waits in a local event loop,
 * or with waitForFinished when there is no application object, until a child is flagged ended or a
 * failed start waits. It calls StopAllIfRequested on each round, then CollectEnded hands over the
 * results in end order and drops those children. m_stopping and m_stopSince keep the stop state
 * across calls: terminate first, kill once the grace time has passed.
 */
#include "parallel/TEngineBatch.h"

#include "Errors.h"
#include "Format.h"
#include "ProcessRunner.h"
#include "TerminationSignals.h"
#include "UserInterface.h"
#include "engine/RunFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>

// ended and endOrder are set only by the finished handler connected in Start; endOrder is the end
// time in milliseconds.
struct TEngineBatch::TChild {
    qint32 runId = 0;
    QString inputFileName;
    QProcess process;
    bool ended = false;
    qint64 endOrder = 0;
};

namespace {

constexpr int kNiceness = 19;
// How long one round of waiting lasts before a stop request is looked at again.
constexpr int kLookIntervalMs = 100;

} // namespace

TEngineBatch::TEngineBatch(IUserInterface& ui, const QString& engineFolder, const QString& runDirectory)
    : m_ui(ui), m_runner(ui, engineFolder, runDirectory), m_runDirectory(runDirectory)
{
}

TEngineBatch::~TEngineBatch()
{
    // Each child still running is killed and given up to the grace time to finish.
    for (const auto& child : m_children)
        if (child->process.state() != QProcess::NotRunning) {
            child->process.kill();
            child->process.waitForFinished(kChildStopGraceMs);
        }
}

int TEngineBatch::Running() const
{
    // An engine counts until WaitForEnded has handed it over, even when it has
    // already ended: its run is not recorded yet.
    return int(m_children.size() + m_notStarted.size());
}

void TEngineBatch::Start(qint32 runId, const QString& inputFileName)
{
    // The engine runs in the run directory with the input file as its only argument, so the name
    // must be a plain file name.
    Check(IsPlainFileName(inputFileName), QStringLiteral("Internal error"));
    CheckRunDirectoryForWriting(m_runDirectory);
    const QString enginePath = m_runner.EnginePath();
    TEngineRunner::WriteCommandFile(QDir(m_runDirectory).filePath(TEngineRunner::CommandFileName(runId)), enginePath,
                                    inputFileName);

    auto child = std::make_unique<TChild>();
    child->runId = runId;
    child->inputFileName = inputFileName;
    QProcess& process = child->process;
    process.setProgram(enginePath);
    process.setArguments({inputFileName});
    process.setWorkingDirectory(m_runDirectory);
    ConfigureChildProcess(process, kNiceness);
    process.start(QIODevice::NotOpen);
    // Waits without a time limit. A failed start is judged like an ended run and is handed over by
    // the next WaitForEnded.
    if (!process.waitForStarted(-1)) {
        TProcessResult failed;
        failed.StartError = process.errorString();
        m_notStarted << TEndedEngine{runId, TEngineRunner::Judge(failed, m_runDirectory, inputFileName)};
        return;
    }
    // The TChild is owned by a unique_ptr, so its address stays valid when the vector grows. The
    // connection lives on the process, so it ends with the child.
    TChild* raw = child.get();
    QObject::connect(&process, &QProcess::finished, &process, [raw] {
        raw->ended = true;
        raw->endOrder = QDateTime::currentMSecsSinceEpoch();
    });
    m_children.push_back(std::move(child));
    // An engine started after a stop request is asked to stop at once.
    if (m_stopping)
        raw->process.terminate();
}

void TEngineBatch::StopAllIfRequested()
{
    // On the first call after a termination signal, every engine not yet ended is terminated.
    // Later calls kill those still not ended once more than the grace time has passed.
    if (!m_stopping) {
        if (!TTerminationSignals::Requested())
            return;
        m_stopping = true;
        m_stopSince = QDateTime::currentMSecsSinceEpoch();
        for (const auto& child : m_children)
            if (!child->ended)
                child->process.terminate();
    } else if (QDateTime::currentMSecsSinceEpoch() - m_stopSince > kChildStopGraceMs) {
        for (const auto& child : m_children)
            if (!child->ended)
                child->process.kill();
    }
}

void TEngineBatch::CollectEnded(QList<TEndedEngine>& ended)
{
    // Failed starts are handed over ahead of the engines that ended.
    ended << m_notStarted;
    m_notStarted.clear();
    // The comparison puts ended children first, ordered by endOrder. Children that have not ended
    // keep their relative order, and ends in the same millisecond keep vector order.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto& a, const auto& b) { return a->ended && (!b->ended || a->endOrder < b->endOrder); });
    // Only the ended children at the front are taken, and the rest stay for a later call.
    while (!m_children.empty() && m_children.front()->ended) {
        std::unique_ptr<TChild> child = std::move(m_children.front());
        m_children.erase(m_children.begin());
        TProcessResult process;
        // Ctrl-C reaches the engines' whole process group: one that dies of it
        // before we could pass it on was still interrupted by us.
        process.Interrupted = m_stopping || TTerminationSignals::Requested();
        if (child->process.exitStatus() == QProcess::CrashExit) {
            process.End = TProcessResult::TEnd::Crashed;
            // For a crash exit, the exit code is passed on as Signal.
            process.Signal = child->process.exitCode();
        } else {
            process.End = TProcessResult::TEnd::Exited;
            process.ExitCode = child->process.exitCode();
        }
        ended << TEndedEngine{child->runId, TEngineRunner::Judge(process, m_runDirectory, child->inputFileName)};
    }
}

QList<TEndedEngine> TEngineBatch::WaitForEnded()
{
    QList<TEndedEngine> ended;
    TBusyCursor busy(m_ui);
    const auto anyEnded = [this] {
        // True also when nothing is running, so WaitForEnded returns at once with an empty or
        // failed-start list.
        if (!m_notStarted.isEmpty() || m_children.empty())
            return true;
        for (const auto& child : m_children)
            if (child->ended)
                return true;
        return false;
    };
    StopAllIfRequested();
    while (!anyEnded()) {
        if (QCoreApplication::instance()) {
            // An event loop rather than polling: an end is noticed at once, and
            // paint and timer events keep flowing while input waits its turn.
            QEventLoop loop;
            QTimer look;
            look.setSingleShot(true);
            look.start(kLookIntervalMs);
            // The loop quits at the timer or at any child's finished signal, whichever comes
            // first.
            QObject::connect(&look, &QTimer::timeout, &loop, &QEventLoop::quit);
            for (const auto& child : m_children)
                QObject::connect(&child->process, &QProcess::finished, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            for (const auto& child : m_children)
                if (!child->ended && child->process.waitForFinished(kLookIntervalMs / int(m_children.size() + 1)))
                    break;
        }
        StopAllIfRequested();
    }
    CollectEnded(ended);
    return ended;
}
