#pragma once
// Several engines at once, each on one run's input file in the shared run
// directory. Everything happens on the calling thread: the engines are child
// processes, and only their ends are waited for, so the caller stays the one
// that writes to the database.
#include "engine/TEngineRunner.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class IUserInterface;
class QProcess;

struct TEndedEngine {
    qint32 RunId = 0;
    TEngineRunResult Result;
};

class TEngineBatch {
public:
    TEngineBatch(IUserInterface& ui, const QString& engineFolder, const QString& runDirectory);
    // Ends every engine still running; normally there is none left.
    ~TEngineBatch();
    TEngineBatch(const TEngineBatch&) = delete;
    TEngineBatch& operator=(const TEngineBatch&) = delete;

    // Writes the run's own command file and starts the engine on `inputFileName`.
    // An engine that cannot be started is reported by the next WaitForEnded.
    void Start(qint32 runId, const QString& inputFileName);
    // Engines started and not yet handed over by WaitForEnded.
    int Running() const;

    // Returns once at least one engine has ended (at once when none runs), with
    // every engine that has ended by then, in the order they ended. Meanwhile the
    // busy cursor shows and paint and timer events keep flowing. A termination
    // signal of ours asks every engine to stop (SIGTERM, SIGKILL after the grace
    // time); they then count as interrupted.
    QList<TEndedEngine> WaitForEnded();

private:
    struct TChild;
    void StopAllIfRequested();
    void CollectEnded(QList<TEndedEngine>& ended);

    IUserInterface& m_ui;
    TEngineRunner m_runner;
    QString m_runDirectory;
    std::vector<std::unique_ptr<TChild>> m_children;
    QList<TEndedEngine> m_notStarted;
    bool m_stopping = false;
    qint64 m_stopSince = 0;
};
