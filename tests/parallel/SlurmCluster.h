#pragma once
// A real single-node Slurm cluster for one test: munged, slurmctld and slurmd
// started from a temporary folder, without systemd, and always stopped again (by
// the destructor, and by the kernel should the test process die first).
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProcess;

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
    QString StartDaemon(const QString& program, const QStringList& arguments, const QString& pidFile,
                        const QString& logFile);
    void Stop();

    QString m_folder;
    QByteArray m_oldConf;
    bool m_hadConf = false;
    bool m_confSet = false;
    // In the foreground, as our children: they die with this process however it ends.
    std::vector<std::unique_ptr<QProcess>> m_daemons;
};
