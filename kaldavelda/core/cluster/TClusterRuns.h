#pragma once
// Calculating runs on a Slurm cluster: Submit writes the runs' input files into
// the run directory (which the nodes must see) and hands one job array to the
// cluster, one task per run; Collect judges the tasks that have ended with the
// same outcome rules as a calculation on this machine and records them. Only
// this process writes to the database; the tasks only write files.
//
// Each submitted run N keeps the file N.slurm ("JOB_TASK") until it is
// collected; its task leaves N.status (the engine command's exit status) when
// the engine has ended.
#include "Sleeper.h"
#include "UserInterface.h"
#include "operations/TRunCalculator.h"
#include "operations/TRunOperations.h"

#include <QList>
#include <QString>
#include <QStringList>


struct TCollectSummary {
    int Recorded = 0;
    int Failed = 0;
    // "Run 17: job 12_0 is PENDING", one per run still on the cluster.
    QStringList StillRunning;
};

class TClusterRuns {
public:
    TClusterRuns(TdmVelda& dm, IUserInterface& ui, const IClock& clock, ICalculationHost& host,
                 const QString& runDirectory, const QString& engineFolder);

    // Submits these runs (default: the runs selected for execution in the current
    // project) and returns "RUNID\tJOB_TASK" per run. Nothing in the database
    // changes unless the cluster accepted the job.
    QStringList Submit(QList<qint32> runIds);
    // Records every submitted run whose task has ended; those still running are
    // left for a later call.
    TCollectSummary Collect();

    // The status file name of run N (its ticket: ClusterTicketFileName).
    static QString StatusFileName(qint32 runId);
    // The script of the job array: task i runs the command file of runIds[i] in
    // the run directory and leaves its exit status.
    static QString JobScript(const QString& runDirectory, const QList<qint32>& runIds);

private:
    void CheckNodesSeeRunDirectory() const;

    IUserInterface& m_ui;
    QString m_runDirectory;
    QString m_engineFolder;
    // Submitted and collected runs are found, reset and recorded as a calculation
    // here finds, resets and records them.
    TRunOperations m_operations;
    TRunCalculator m_calculator;
};
