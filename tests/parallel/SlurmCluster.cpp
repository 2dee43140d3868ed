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
#include <unistd.h>

namespace {

// A TCP port nobody listens on right now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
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

pid_t PidFrom(const QString& pidFile)
{
    QFile file(pidFile);
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
}

} // namespace

SlurmCluster::SlurmCluster(const QString& folder) : m_folder(folder) {}

SlurmCluster::~SlurmCluster() { Stop(); }

QString SlurmCluster::StartDaemon(const QString& program, const QStringList& arguments, const QString& pidFile)
{
    QString out, err;
    const int code = RunProgram(program, arguments, &out, &err);
    // The daemons fork into the background and leave their process number behind.
    if (!WaitFor([&] { return PidFrom(pidFile) > 0 && ProcessExists(PidFrom(pidFile)); }, 15000))
        return QStringLiteral("%1 did not start (exit code %2): %3").arg(QFileInfo(program).fileName()).arg(code).arg(err.trimmed());
    m_daemons.prepend(PidFrom(pidFile));
    return {};
}

QString SlurmCluster::Start()
{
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
    if (!key.open(QIODevice::WriteOnly) || !random.open(QIODevice::ReadOnly) || key.write(random.read(1024)) != 1024)
        return QStringLiteral("cannot write a munge key");
    key.close();
    key.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString socket = f + "/munge/munge.sock";
    if (QString why = StartDaemon(QStringLiteral("/usr/sbin/munged"),
                                  {"--force", "--socket=" + socket, "--key-file=" + key.fileName(),
                                   "--log-file=" + f + "/munge/munged.log", "--pid-file=" + f + "/munge/munged.pid",
                                   "--seed-file=" + f + "/munge/munged.seed"},
                                  f + "/munge/munged.pid");
        !why.isEmpty())
        return why + " " + Tail(f + "/munge/munged.log");

    const QString host = QSysInfo::machineHostName().section('.', 0, 0);
    const QString conf = f + "/slurm.conf";
    QFile confFile(conf);
    if (!confFile.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write slurm.conf");
    const int cpus = std::max(1, QThread::idealThreadCount());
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
    m_hadConf = qEnvironmentVariableIsSet("SLURM_CONF");
    m_oldConf = qgetenv("SLURM_CONF");
    m_confSet = true;
    qputenv("SLURM_CONF", conf.toUtf8());

    if (QString why = StartDaemon(QStringLiteral("/usr/sbin/slurmctld"), {"-f", conf}, f + "/slurmctld.pid"); !why.isEmpty())
        return why + " " + Tail(f + "/slurmctld.log");
    if (QString why = StartDaemon(QStringLiteral("/usr/sbin/slurmd"), {"-f", conf}, f + "/slurmd.pid"); !why.isEmpty())
        return why + " " + Tail(f + "/slurmd.log");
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
    if (!m_daemons.isEmpty() && m_confSet) {
        // No task may outlive the node that runs it.
        RunProgram(QStringLiteral("scancel"), {"--user=root"});
        WaitFor(
            [] {
                QString out;
                return RunProgram(QStringLiteral("squeue"), {"-h"}, &out) != 0 || out.trimmed().isEmpty();
            },
            15000);
    }
    // Newest first: slurmd, slurmctld, munged.
    for (pid_t pid : m_daemons) {
        ::kill(pid, SIGTERM);
        if (!WaitFor([pid] { return !ProcessExists(pid); }, 10000))
            ::kill(pid, SIGKILL);
    }
    m_daemons.clear();
    if (m_confSet && m_hadConf)
        qputenv("SLURM_CONF", m_oldConf);
    else if (m_confSet)
        qunsetenv("SLURM_CONF");
    m_confSet = false;
}
