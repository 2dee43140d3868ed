#include "cluster/TClusterRuns.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "ProcessRunner.h"
#include "cluster/SlurmCommands.h"
#include "engine/RunFiles.h"
#include "engine/TEngineRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

#include <sys/vfs.h>

namespace {

// Filesystems that live on this machine alone (magic numbers of statfs).
struct TLocalFilesystem {
    unsigned long magic;
    const char* name;
};
const TLocalFilesystem kLocalFilesystems[] = {
    {0xEF53, "ext4"},        {0x58465342, "xfs"},   {0x9123683E, "btrfs"}, {0x01021994, "tmpfs"},
    {0x794C7630, "overlay"}, {0xF2F52010, "f2fs"},  {0x4d44, "vfat"},      {0x858458F6, "ramfs"},
    {0x2FC12FC1, "zfs"},     {0x5346544E, "ntfs"}, {0x3153464A, "jfs"},   {0x52654973, "reiserfs"},
};

// The name of the local filesystem `path` lies on; empty when it may be shared.
QString LocalFilesystemOf(const QString& path)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    for (const TLocalFilesystem& fs : kLocalFilesystems)
        if (static_cast<unsigned long>(info.f_type) == fs.magic)
            return QLatin1String(fs.name);
    return {};
}

bool IsThisMachine(const QString& host)
{
    const QString local = QSysInfo::machineHostName();
    return host == QLatin1String("localhost") || host.compare(local, Qt::CaseInsensitive) == 0 ||
           host.section(QLatin1Char('.'), 0, 0).compare(local.section(QLatin1Char('.'), 0, 0), Qt::CaseInsensitive) == 0;
}

constexpr int kShellNotFound = 127;
constexpr int kShellNotExecutable = 126;
constexpr int kShellSignalBase = 128;

// The engine command's exit status as a process end. The task's shell reports a
// signal as 128 + its number, which an engine could also choose as an exit code:
// the error file decides between an engine that was stopped (scancel, a node
// going down) and one that crashed.
TEngineRunResult JudgeStatus(int status, const QString& runDirectory, qint32 runId)
{
    const QString inputName = RunFileName(runId, QStringLiteral("vld"));
    TProcessResult process;
    if (status == kShellNotFound || status == kShellNotExecutable) {
        process.StartError = QStringLiteral("the engine could not be started on the node (status %1)").arg(status);
        return TEngineRunner::Judge(process, runDirectory, inputName);
    }
    if (status > kShellSignalBase) {
        process.End = TProcessResult::TEnd::Crashed;
        process.Signal = status - kShellSignalBase;
        process.Interrupted =
            TEngineRunner::OutcomeFromErrorFile(FindRunFile(runDirectory, runId, QStringLiteral("err"))) == eoInterrupted;
    } else {
        process.End = TProcessResult::TEnd::Exited;
        process.ExitCode = status;
    }
    return TEngineRunner::Judge(process, runDirectory, inputName);
}

} // namespace

TClusterRuns::TClusterRuns(TdmVelda& dm, IUserInterface& ui, const IClock& clock, ICalculationHost& host,
                           const QString& runDirectory, const QString& engineFolder)
    : m_ui(ui), m_runDirectory(runDirectory), m_engineFolder(engineFolder),
      m_operations(dm, ui, clock, [runDirectory] { return runDirectory; }, engineFolder),
      m_calculator(dm, ui, clock, host, runDirectory, engineFolder)
{
}

QString TClusterRuns::StatusFileName(qint32 runId) { return RunFileName(runId, QStringLiteral("status")); }

QString TClusterRuns::JobScript(const QString& runDirectory, const QList<qint32>& runIds)
{
    QStringList lines{QStringLiteral("#!/bin/sh"), QStringLiteral("case \"${SLURM_ARRAY_TASK_ID:-}\" in")};
    for (int i = 0; i < runIds.size(); ++i)
        lines << QStringLiteral("%1) run=%2 ;;").arg(i).arg(runIds[i]);
    lines << QStringLiteral("*) exit 2 ;;") << QStringLiteral("esac")
          // A node that cannot see the run directory must not run anything elsewhere.
          << QStringLiteral("cd ") + ShellQuoted(runDirectory) + QStringLiteral(" || exit 2")
          << QStringLiteral("[ -f \"$run.vld\" ] && [ -f \"$run.sh\" ] || exit 2")
          // Told to stop, the shell waits for the engine, which leaves its own
          // interrupted-run files, and then still reports how it ended.
          << QStringLiteral("trap : TERM INT HUP") << QStringLiteral("/bin/sh \"./$run.sh\"")
          << QStringLiteral("status=$?")
          << QStringLiteral("printf '%s\\n' \"$status\" > \"$run.status.part\" && mv -f \"$run.status.part\" \"$run.status\"");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TClusterRuns::CheckNodesSeeRunDirectory() const
{
    const QString local = LocalFilesystemOf(m_runDirectory);
    if (local.isEmpty())
        return;
    const QStringList nodes = TSlurmCommands::NodeHostNames();
    QStringList others;
    for (const QString& node : nodes)
        if (!IsThisMachine(node))
            others << node;
    if (!others.isEmpty())
        throw EKaldaError(QStringLiteral("The run directory \"%1\" lies on a disk of this machine only (%2); the "
                                         "cluster's nodes (%3) cannot see it. Use a run directory on a filesystem "
                                         "the nodes share.")
                              .arg(m_runDirectory, local, others.join(QStringLiteral(", "))));
}

QStringList TClusterRuns::Submit(QList<qint32> runIds)
{
    CheckRunDirectory(m_runDirectory);
    if (runIds.isEmpty())
        runIds = m_operations.ChosenRunIds();
    if (runIds.isEmpty())
        throw EKaldaError(QStringLiteral("No runs selected in this project. Select a run by double clicking on the grid."));
    const QDir runDir(m_runDirectory);
    for (qint32 runId : runIds) {
        if (!m_operations.LocateRun(runId))
            throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
        CheckNotOnCluster(m_runDirectory, runId);
    }
    CheckNodesSeeRunDirectory();

    // The inputs are written once before anything changes, so a run that cannot
    // have them stops the submission while the old results still stand. The job is
    // held until every run is reset and its inputs are written again, as a
    // calculation here writes them (they describe the reset run).
    const QString enginePath = TEngineRunner(m_ui, m_engineFolder, m_runDirectory).EnginePath();
    for (qint32 runId : runIds) {
        m_operations.LocateRun(runId);
        const QString inputName = m_calculator.WriteInputOfCurrentRun();
        TEngineRunner::WriteCommandFile(runDir.filePath(TEngineRunner::CommandFileName(runId)), enginePath, inputName);
        QFile::remove(runDir.filePath(StatusFileName(runId)));
    }
    const QString jobId = TSlurmCommands::SubmitHeldArray(JobScript(m_runDirectory, runIds), int(runIds.size()),
                                                          m_runDirectory);

    QStringList submitted;
    try {
        for (int i = 0; i < runIds.size(); ++i) {
            const QString ticket = QStringLiteral("%1_%2").arg(jobId).arg(i);
            m_operations.LocateRun(runIds[i]);
            m_calculator.PrepareCurrentRun();
            ReplaceTextFile(runDir.filePath(ClusterTicketFileName(runIds[i])), ticket + QLatin1Char('\n'));
            submitted << QString::number(runIds[i]) + QLatin1Char('\t') + ticket;
        }
    } catch (...) {
        // The held job never runs: no task may write into runs nobody will collect.
        TSlurmCommands::Run(QStringLiteral("scancel"), {jobId});
        for (qint32 runId : runIds)
            QFile::remove(runDir.filePath(ClusterTicketFileName(runId)));
        throw;
    }
    TSlurmCommands::Release(jobId);
    return submitted;
}

TCollectSummary TClusterRuns::Collect()
{
    CheckRunDirectory(m_runDirectory);
    const QDir runDir(m_runDirectory);
    static const QRegularExpression ticketName(QStringLiteral("^([0-9]+)\\.slurm$"));
    QList<qint32> pending;
    for (const QString& name : runDir.entryList({QStringLiteral("*.slurm")}, QDir::Files, QDir::Name))
        if (const auto match = ticketName.match(name); match.hasMatch())
            pending << match.captured(1).toInt();
    std::sort(pending.begin(), pending.end());

    TCollectSummary summary;
    if (pending.isEmpty())
        return summary;
    // Asked before the status files are looked at: a task the cluster calls ended
    // has written its status by then, if it ever will.
    const QMap<QString, QString> states = TSlurmCommands::TaskStates();
    for (qint32 runId : pending) {
        const QString ticketPath = runDir.filePath(ClusterTicketFileName(runId));
        const QString statusPath = runDir.filePath(StatusFileName(runId));
        const QString ticket = ClusterTicketOf(m_runDirectory, runId);
        const QString state = states.value(ticket);
        TEngineRunResult result;
        if (QFileInfo::exists(statusPath)) {
            bool ok = false;
            const int status = ReadTextFileWhole(statusPath).trimmed().toInt(&ok);
            result = JudgeStatus(ok ? status : kShellNotFound, m_runDirectory, runId);
        } else if (!ticket.isEmpty() && !state.isEmpty() &&
                   (TSlurmCommands::IsActiveState(state) || TSlurmCommands::HasWrittenStatus(state))) {
            summary.StillRunning << QStringLiteral("Run %1: job %2 is %3").arg(runId).arg(ticket, state);
            continue;
        } else {
            result.Outcome = eoEngineError;
            result.ErrorText =
                QStringLiteral("The cluster task %1 ended (%2) before the engine did.")
                    .arg(ticket.isEmpty() ? QStringLiteral("?") : ticket,
                         state.isEmpty() ? QStringLiteral("no longer known to the cluster") : state);
        }
        if (m_operations.LocateRun(runId)) {
            m_calculator.RecordCurrentRun(result, false);
            ++summary.Recorded;
            if (result.Outcome != eoSuccess)
                ++summary.Failed;
        }
        // Recorded (or its run deleted meanwhile): nothing is left to collect.
        QFile::remove(statusPath);
        QFile::remove(ticketPath);
    }
    return summary;
}
