/*
 * Runs a throwaway single-node Slurm cluster for a test. Start checks that the programs exist and
 * that it runs as root, then writes a munge key and starts munged. It writes a slurm.conf with two
 * free ports, points SLURM_CONF at it, starts slurmctld and then slurmd, and waits until sinfo
 * reports the node idle. Each daemon is a foreground QProcess child, kept in m_daemons in start
 * order, and StartDaemon waits for its pid file. Stop, which the destructor also runs, cancels
 * root's jobs, waits for the queue to empty, ends the daemons newest first and restores or unsets
 * SLURM_CONF.
 */
#include "SlurmCluster.h"

#include "../batch/ProcessTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A TCP port nobody listens on right now.
int FreePort()
{
    // Binding with port 0 (left zero by the value-initialisation) lets the kernel pick an unused
    // loopback port, which getsockname then reads back. The result is 0 if the socket, bind or
    // getsockname fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The socket is closed either way, freeing the port for slurm.conf.
    if (fd >= 0)
        ::close(fd);
    return port;
}

QString Tail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no %1)").arg(QFileInfo(path).fileName());
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join(QStringLiteral(" | "));
}

} // namespace

SlurmCluster::SlurmCluster(const QString& folder) : m_folder(folder) {}

SlurmCluster::~SlurmCluster() { Stop(); }

// Returns an empty string once the daemon runs and has written its pid file; otherwise it returns
// a reason that includes the log tails.
QString SlurmCluster::StartDaemon(const QString& program, const QStringList& arguments, const QString& pidFile,
                                  const QString& logFile)
{
    auto daemon = std::make_unique<QProcess>();
    daemon->setProgram(program);
    daemon->setArguments(arguments);
    daemon->setStandardOutputFile(QProcess::nullDevice());
    // stderr goes next to the log file, so Tail can show why a daemon ended at once.
    daemon->setStandardErrorFile(logFile + QStringLiteral(".stderr"));
    // Set in the child before exec: the kernel sends SIGTERM to the daemon should its parent die
    // without Stop.
    daemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemon->start();
    const QString name = QFileInfo(program).fileName();
    if (!daemon->waitForStarted())
        return name + QStringLiteral(" did not start: ") + daemon->errorString();
    QProcess* started = daemon.get();
    // Stored before the readiness wait, so Stop also ends a daemon that started but never became
    // ready.
    m_daemons.push_back(std::move(daemon));
    // Ready once it has written its process number.
    if (!WaitFor([&] { return started->state() != QProcess::Running || QFileInfo(pidFile).size() > 0; }, 15000) ||
        started->state() != QProcess::Running)
        return QStringLiteral("%1 ended at once: %2 %3").arg(name, Tail(logFile + QStringLiteral(".stderr")), Tail(logFile));
    return {};
}

QString SlurmCluster::Start()
{
    // The reason names the first of the four programs that is not executable.
    for (const char* program : {"/usr/sbin/munged", "/usr/sbin/slurmctld", "/usr/sbin/slurmd", "/usr/bin/sbatch"})
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
    if (::geteuid() != 0)
        return QStringLiteral("starting Slurm's daemons needs root here (slurmd runs each job as its owner)");

    const QString f = m_folder;
    for (const char* sub : {"munge", "state", "spool"})
        QDir().mkpath(f + '/' + sub);
    QFile key(f + "/munge/munge.key");
    QFile random(QStringLiteral("/dev/urandom"));
    // The key is 1024 bytes from /dev/urandom; a failed open or a short write stops Start.
    if (!key.open(QIODevice::WriteOnly) || !random.open(QIODevice::ReadOnly) || key.write(random.read(1024)) != 1024)
        return QStringLiteral("cannot write a munge key");
    key.close();
    // Owner read and write only.
    key.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString socket = f + "/munge/munge.sock";
    // --foreground keeps munged a child of this process; its socket, log, pid and seed files all
    // stay in the folder.
    if (QString why = StartDaemon(QStringLiteral("/usr/sbin/munged"),
                                  {"--foreground", "--force", "--socket=" + socket, "--key-file=" + key.fileName(),
                                   "--log-file=" + f + "/munge/munged.log", "--pid-file=" + f + "/munge/munged.pid",
                                   "--seed-file=" + f + "/munge/munged.seed"},
                                  f + "/munge/munged.pid", f + "/munge/munged.log");
        !why.isEmpty())
        return why;

    // Only the host name's part before the first dot is used.
    const QString host = QSysInfo::machineHostName().section('.', 0, 0);
    const QString conf = f + "/slurm.conf";
    QFile confFile(conf);
    if (!confFile.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write slurm.conf");
    const int cpus = std::max(1, QThread::idealThreadCount());
    // The arg calls fill placeholders in order: host and socket go to %1 and %2 everywhere, the
    // two free ports to %3 and %4, the folder to every %5 and the CPU count to %6.
    confFile.write(QStringLiteral("ClusterName=kvtest\n"
                                  "SlurmctldHost=%1(127.0.0.1)\n"
                                  "SlurmUser=root\nSlurmdUser=root\n"
                                  "AuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=%2\n"
                                  "SlurmctldPort=%3\nSlurmdPort=%4\n"
                                  "StateSaveLocation=%5/state\nSlurmdSpoolDir=%5/spool\n"
                                  "SlurmctldPidFile=%5/slurmctld.pid\nSlurmdPidFile=%5/slurmd.pid\n"
                                  "SlurmctldLogFile=%5/slurmctld.log\nSlurmdLogFile=%5/slurmd.log\n"
                                  "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
                                  "SelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
                                  "SchedulerType=sched/builtin\nReturnToService=2\nMpiDefault=none\n"
                                  "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
                                  "SlurmdParameters=config_overrides\n"
                                  "NodeName=%1 NodeAddr=127.0.0.1 CPUs=%6 State=UNKNOWN\n"
                                  "PartitionName=kv Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n")
                       .arg(host, socket)
                       .arg(FreePort())
                       .arg(FreePort())
                       .arg(f)
                       .arg(cpus)
                       .toUtf8());
    confFile.close();
    // The previous SLURM_CONF, or its absence, is saved first; m_confSet tells Stop there is
    // something to restore.
    m_hadConf = qEnvironmentVariableIsSet("SLURM_CONF");
    m_oldConf = qgetenv("SLURM_CONF");
    m_confSet = true;
    // From here on, the Slurm commands of this process and its children read this file.
    qputenv("SLURM_CONF", conf.toUtf8());

    // The controller starts before the node daemon; -D keeps each in the foreground as our child.
    if (QString why = StartDaemon(QStringLiteral("/usr/sbin/slurmctld"), {"-D", "-f", conf}, f + "/slurmctld.pid",
                                  f + "/slurmctld.log");
        !why.isEmpty())
        return why;
    if (QString why = StartDaemon(QStringLiteral("/usr/sbin/slurmd"), {"-D", "-f", conf}, f + "/slurmd.pid",
                                  f + "/slurmd.log");
        !why.isEmpty())
        return why;
    // Polls sinfo (no header, state column only) for up to 30 s until its trimmed output is
    // exactly "idle".
    const bool idle = WaitFor(
        [] {
            QString out;
            RunProgram(QStringLiteral("sinfo"), {"-h", "-o", "%t"}, &out);
            return out.trimmed() == QLatin1String("idle");
        },
        30000);
    if (!idle)
        return "the node never became idle: " + Tail(f + "/slurmd.log") + " / " + Tail(f + "/slurmctld.log");
    return {};
}

void SlurmCluster::Stop()
{
    // Jobs are cancelled only when daemons run and SLURM_CONF points at this cluster, so scancel
    // and squeue reach it.
    if (!m_daemons.empty() && m_confSet) {
        // No task may outlive the node that runs it.
        RunProgram(QStringLiteral("scancel"), {"--user=root"});
        WaitFor(
            [] {
                QString out;
                // Waiting also ends if squeue itself fails.
                return RunProgram(QStringLiteral("squeue"), {"-h"}, &out) != 0 || out.trimmed().isEmpty();
            },
            15000);
    }
    // Newest first: slurmd, slurmctld, munged.
    for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
        QProcess& daemon = **it;
        // SIGTERM first; a daemon still running after 10 s is killed and given 5 s more.
        daemon.terminate();
        if (!daemon.waitForFinished(10000)) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
    }
    m_daemons.clear();
    // Restores the saved value, or unsets the variable when none was set before. m_confSet is
    // cleared, so a second Stop leaves the environment alone.
    if (m_confSet && m_hadConf)
        qputenv("SLURM_CONF", m_oldConf);
    else if (m_confSet)
        qunsetenv("SLURM_CONF");
    m_confSet = false;
}
