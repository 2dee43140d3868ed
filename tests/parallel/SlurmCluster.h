#pragma once
// A real single-node Slurm cluster for one test: munged, slurmctld and slurmd
// started from a temporary folder, without systemd, and always stopped again.
#include <QString>
#include <QStringList>

#include <sys/types.h>

class SlurmCluster {
public:
    explicit SlurmCluster(const QString& folder);
    // Stops every daemon it started.
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // Starts the daemons and waits until the node takes jobs; returns why that was
    // impossible here (empty text: the cluster runs). The Slurm commands of this
    // process and its children talk to it from then on.
    QString Start();

private:
    QString StartDaemon(const QString& program, const QStringList& arguments, const QString& pidFile);
    void Stop();

    QString m_folder;
    QByteArray m_oldConf;
    bool m_hadConf = false;
    bool m_confSet = false;
    QList<pid_t> m_daemons;
};
