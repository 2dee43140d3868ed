#pragma once
// The Slurm commands users' clusters offer (sbatch, scontrol, squeue, sinfo),
// found on the PATH and run to their end. Partition, account and time limit come
// from the user's usual SBATCH_* environment, which sbatch reads itself.
#include <QMap>
#include <QString>
#include <QStringList>

struct TSlurmReply {
    int ExitCode = 0;
    QString Output;
    QString Error;
};

class TSlurmCommands {
public:
    // Runs `command` with `arguments`, `input` on its standard input. Raises
    // EKaldaError when the command cannot be started (Slurm not installed) or
    // does not end within a minute; any exit code is returned.
    static TSlurmReply Run(const QString& command, const QStringList& arguments, const QByteArray& input = {});

    // Submits `script` as a held job array of `tasks` tasks that starts in
    // `workingDirectory`; returns the job ID. Raises EKaldaError with sbatch's
    // own words when it refuses.
    static QString SubmitHeldArray(const QString& script, int tasks, const QString& workingDirectory);
    // Lets a held job start. Raises EKaldaError when scontrol refuses.
    static void Release(const QString& jobId);
    // The state of every job array task the cluster still knows, as "12_3" →
    // "RUNNING". Raises EKaldaError when squeue fails.
    static QMap<QString, QString> TaskStates();
    // The host names of the cluster's nodes.
    static QStringList NodeHostNames();
    // Whether a task in this state may still run the engine or write its status.
    static bool IsActiveState(const QString& state);
    // A task that ended normally has written its status, even when a shared
    // filesystem does not show the file here yet.
    static bool HasWrittenStatus(const QString& state) { return state == QLatin1String("COMPLETED"); }
};
