/*
 * Runs the Slurm command-line tools as child processes and turns their text replies into results
 * or EKaldaError. Run is the shared path: every wrapper calls it, then checks the exit code and
 * reads standard output or standard error. SubmitHeldArray leaves the job held until Release is
 * called. TaskStates and IsActiveState work together to tell whether a task may still write.
 */
#include "cluster/SlurmCommands.h"

#include "Errors.h"
#include "TerminationSignals.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// The limit is applied separately to starting and to finishing, so a single call can wait up to
// two minutes in all.
constexpr int kCommandTimeoutMs = 60000;

// States after which a task neither runs nor writes anything any more.
const char* const kEndedStates[] = {"COMPLETED", "FAILED",    "CANCELLED", "TIMEOUT",   "NODE_FAIL",
                                    "PREEMPTED", "BOOT_FAIL", "DEADLINE",  "OUT_OF_MEMORY"};

// Trims first, so leading blank lines are skipped: "\nsbatch: error: X\nmore" gives "sbatch:
// error: X". Empty text gives an empty string.
QString FirstLine(const QString& text) { return text.trimmed().section(QLatin1Char('\n'), 0, 0); }

} // namespace

TSlurmReply TSlurmCommands::Run(const QString& command, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.setProgram(command);
    process.setArguments(arguments);
    // The modifier runs in the child between fork and exec, so the Slurm command starts with the
    // signal handling RestoreInChild sets there.
    process.setChildProcessModifier(&TTerminationSignals::RestoreInChild);
    process.start();
    if (!process.waitForStarted(kCommandTimeoutMs))
        throw EKaldaError(QStringLiteral("The Slurm command \"%1\" could not be started (%2). Is Slurm installed and "
                                         "on the PATH?")
                              .arg(command, process.errorString()));
    if (!input.isEmpty())
        process.write(input);
    // Closing the write channel gives the child end-of-file even when there is no input, so a
    // command that reads standard input does not wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        // Waits again after the kill so the child is reaped before the QProcess goes out of scope.
        process.waitForFinished();
        throw EKaldaError(QStringLiteral("The Slurm command \"%1\" did not answer within a minute.").arg(command));
    }
    TSlurmReply reply;
    // A command that crashed gets -1, so callers that test ExitCode != 0 treat it as a failure.
    reply.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    reply.Output = QString::fromUtf8(process.readAllStandardOutput());
    reply.Error = QString::fromUtf8(process.readAllStandardError());
    return reply;
}

// For tasks = 3 the array is "0-2", and task i matches index i of the caller's list. The script
// goes to sbatch on standard input, and the tasks' own Slurm output is discarded.
QString TSlurmCommands::SubmitHeldArray(const QString& script, int tasks, const QString& workingDirectory)
{
    const TSlurmReply reply = Run(QStringLiteral("sbatch"),
                                  {QStringLiteral("--parsable"), QStringLiteral("--hold"),
                                   QStringLiteral("--job-name=kvbatch"),
                                   QStringLiteral("--array=0-%1").arg(tasks - 1),
                                   QStringLiteral("--chdir=") + workingDirectory,
                                   QStringLiteral("--output=/dev/null")},
                                  script.toUtf8());
    // --parsable answers "ID" or "ID;CLUSTER".
    const QString jobId = reply.Output.trimmed().section(QLatin1Char(';'), 0, 0);
    // The ID must be digits only, so an exit code of 0 with other text on standard output still
    // counts as a refusal.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // The message quotes the first line of standard error, or the first line of standard output
    // when standard error is empty.
    if (reply.ExitCode != 0 || !number.match(jobId).hasMatch())
        throw EKaldaError(QStringLiteral("The cluster refused the job: %1")
                              .arg(FirstLine(reply.Error).isEmpty() ? FirstLine(reply.Output) : FirstLine(reply.Error)));
    return jobId;
}

void TSlurmCommands::Release(const QString& jobId)
{
    const TSlurmReply reply = Run(QStringLiteral("scontrol"), {QStringLiteral("release"), jobId});
    if (reply.ExitCode != 0)
        throw EKaldaError(QStringLiteral("Job %1 was submitted but could not be released (%2). Release it with "
                                         "\"scontrol release %1\" or cancel it with \"scancel %1\".")
                              .arg(jobId, FirstLine(reply.Error)));
}

QMap<QString, QString> TSlurmCommands::TaskStates()
{
    // One line per array task (-r), pending ones and those ended a short while
    // ago (the cluster's MinJobAge) included.
    const TSlurmReply reply = Run(QStringLiteral("squeue"), {QStringLiteral("-h"), QStringLiteral("-r"), QStringLiteral("-t"),
                                                             QStringLiteral("all"), QStringLiteral("-o"), QStringLiteral("%i %T")});
    // Output lines look like "12_3 RUNNING", which is the key format callers look up.
    if (reply.ExitCode != 0)
        throw EKaldaError(QStringLiteral("Cannot ask the cluster about its jobs: %1").arg(FirstLine(reply.Error)));
    QMap<QString, QString> states;
    for (const QString& line : reply.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // simplified() collapses runs of spaces, so the ID and the state split cleanly. A line
        // with fewer than two fields is skipped, and for a repeated ID the later line wins.
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() >= 2)
            states.insert(fields[0], fields[1]);
    }
    return states;
}

QStringList TSlurmCommands::NodeHostNames()
{
    const TSlurmReply reply =
        Run(QStringLiteral("sinfo"), {QStringLiteral("-h"), QStringLiteral("-N"), QStringLiteral("-o"), QStringLiteral("%n")});
    if (reply.ExitCode != 0)
        throw EKaldaError(QStringLiteral("Cannot ask the cluster for its nodes: %1").arg(FirstLine(reply.Error)));
    QStringList hosts;
    for (const QString& line : reply.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!hosts.contains(line.trimmed()))
            hosts << line.trimmed();
    return hosts;
}

// Anything not in the ended list counts as active, including an empty or unknown state. "PENDING"
// gives true and "COMPLETED" gives false. The comparison is exact and case-sensitive.
bool TSlurmCommands::IsActiveState(const QString& state)
{
    for (const char* ended : kEndedStates)
        if (state == QLatin1String(ended))
            return false;
    return true;
}
