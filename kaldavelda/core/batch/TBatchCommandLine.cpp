#include "batch/TBatchCommandLine.h"

#include "Errors.h"
#include "HelpTopics.h"
#include "TerminationSignals.h"
#include "UserInterface.h"
#include "batch/BatchCommands.h"
#include "batch/GraphBatchCommand.h"

namespace {

qint32 IdArgument(const QString& text, const char* what)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    if (!ok)
        throw EKaldaError(QStringLiteral("\"%1\" is not a %2 ID.").arg(text, QLatin1String(what)));
    return id;
}

qint32 RunIdArgument(const QString& text) { return IdArgument(text, "run"); }
qint32 ProjectIdArgument(const QString& text) { return IdArgument(text, "project"); }
QList<qint32> RunIdArguments(const QStringList& texts)
{
    QList<qint32> ids;
    for (const QString& text : texts)
        ids << RunIdArgument(text);
    return ids;
}

// Takes "--jobs N" (or "--jobs=N") out of the arguments; 0 when absent.
int TakeJobsOption(QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i] == QLatin1String("--jobs") && i + 1 < args.size()) {
            value = args.takeAt(i + 1);
        } else if (args[i].startsWith(QLatin1String("--jobs="))) {
            value = args[i].mid(7);
        } else if (args[i] == QLatin1String("--jobs")) {
            throw EKaldaError(QStringLiteral("--jobs needs a number of engines."));
        } else {
            continue;
        }
        args.removeAt(i);
        bool ok = false;
        const int jobs = value.toInt(&ok);
        if (!ok || jobs < 1)
            throw EKaldaError(QStringLiteral("\"%1\" is not a number of engines for --jobs.").arg(value));
        return jobs;
    }
    return 0;
}

} // namespace

TBatchCommandLine::TBatchCommandLine(const QString& programDir, TSink out, TSink err, ISleeper* sleeper)
    : m_programDir(programDir), m_out(std::move(out)), m_err(std::move(err)), m_sleeper(sleeper)
{
}

QString TBatchCommandLine::UsageText()
{
    return QStringLiteral(
        "usage: kvbatch [--yes] COMMAND ...\n"
        "  create-db [--empty] PATH   write a new scenario database\n"
        "  write-input DB RUNID       write the run's engine input files into the run directory\n"
        "  calculate [--jobs N] DB [RUNID...]\n"
        "                             calculate the given runs (default: the selected runs\n"
        "                             of the last project) as the main window does, with up\n"
        "                             to N engines at once (default: one per core)\n"
        "  submit DB [RUNID...]       write the runs' input files and submit them to the Slurm\n"
        "                             cluster as one job array (the nodes must see the run directory)\n"
        "  collect DB                 record the submitted runs whose cluster tasks have ended\n"
        "  runs DB                    list projects and runs with their result columns\n"
        "  create-runs DB FILE        make the runs the runs wizard makes from the choices\n"
        "                             in FILE; one line per new run: RUNID, a tab, its name\n"
        "  install DB                 make DB the database the scenario manager opens for you\n"
        "  install-machine WINDIR     record this installation for every user of the computer\n"
        "                             (WINDIR: a shared folder for the graph tool's settings)\n"
        "  copy-run DB RUNID          copy a run (not its files); print the copy's RUNID\n"
        "  move-run DB RUNID PROJECTID  move a run to another project\n"
        "  archive-run DB RUNID DIR   copy the files of a run into DIR/<database>_Run<RUNID>\n"
        "  delete-run DB RUNID        delete a run and its files (a question: needs --yes)\n"
        "  delete-project DB PROJECTID  delete a project, its runs and their files (needs --yes)\n"
        "  export DB RUNID FILE [GRAPH OPTIONS] VARIABLE...\n"
        "                             write the run's chosen series as CSV\n"
        "  graph DB RUNID FILE [GRAPH OPTIONS] VARIABLE...\n"
        "                             draw the run's graph as PNG (or SVG for FILE.svg)\n"
        "  graph options: --substance CODE, --depths D,D..., --date dd-Mon-yyyy, --template CODE\n"
        "  upgrade DB                 bring an older database to the current schema version\n"
        "  import-series DB LOCATION groundwater|pressure FILE\n"
        "                             replace a location's groundwater levels or pressure heads\n"
        "Without --yes a question stops the command instead of being answered Yes.");
}

int TBatchCommandLine::Usage()
{
    m_err(UsageText());
    return 1;
}

int TBatchCommandLine::Run(QStringList args)
{
    if (args.size() == 1
        && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") || args[0] == QLatin1String("help"))) {
        m_out(UsageText() + QStringLiteral("\nUser guide: ")
              + UserGuideAddress(UserGuideFolder(m_programDir), THelpTopic{QStringLiteral("scripting.html"), {}}));
        return 0;
    }
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (args.isEmpty())
        return Usage();
    TConsoleUserInterface ui(yes, m_err);
    TBatchCommands commands(ui, m_programDir);
    if (m_sleeper)
        commands.SetSleeper(*m_sleeper);
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("create-db")) {
            const bool empty = args.removeAll(QStringLiteral("--empty")) > 0;
            if (args.size() != 1)
                return Usage();
            m_out(commands.CreateDatabase(args[0], empty));
        } else if (command == QLatin1String("write-input")) {
            if (args.size() != 2)
                return Usage();
            m_out(commands.WriteInput(args[0], RunIdArgument(args[1])));
        } else if (command == QLatin1String("calculate")) {
            if (const int jobs = TakeJobsOption(args); jobs > 0)
                commands.SetParallelRuns(jobs);
            if (args.isEmpty())
                return Usage();
            const QString database = args.takeFirst();
            const QList<qint32> runIds = RunIdArguments(args);
            const bool allSucceeded = commands.Calculate(database, runIds, m_out);
            if (TTerminationSignals::Requested()) {
                m_err(QStringLiteral("Interrupted: the calculation was stopped."));
                return ExitCodeForSignal(TTerminationSignals::Signal());
            }
            if (!allSucceeded)
                return 1;
        } else if (command == QLatin1String("submit")) {
            if (args.isEmpty())
                return Usage();
            const QString database = args.takeFirst();
            const QList<qint32> runIds = RunIdArguments(args);
            for (const QString& line : commands.Submit(database, runIds))
                m_out(line);
        } else if (command == QLatin1String("collect")) {
            if (args.size() != 1)
                return Usage();
            if (!commands.Collect(args[0], m_out, m_err))
                return 1;
        } else if (command == QLatin1String("runs")) {
            if (args.size() != 1)
                return Usage();
            for (const QString& line : commands.ListRuns(args[0]))
                m_out(line);
        } else if (command == QLatin1String("create-runs")) {
            if (args.size() != 2)
                return Usage();
            commands.CreateRuns(args[0], args[1], m_out);
        } else if (command == QLatin1String("upgrade")) {
            if (args.size() != 1)
                return Usage();
            m_out(commands.Upgrade(args[0]));
        } else if (command == QLatin1String("import-series")) {
            const QStringList kinds{QStringLiteral("groundwater"), QStringLiteral("pressure")};
            if (args.size() != 4 || !kinds.contains(args[2]))
                return Usage();
            const TSeriesKind kind = args[2] == kinds[0] ? TSeriesKind::GroundwaterLevels : TSeriesKind::PressureHeads;
            m_out(QString::number(commands.ImportSeries(args[0], args[1], kind, args[3])));
        } else if (command == QLatin1String("install")) {
            if (args.size() != 1)
                return Usage();
            commands.Install(args[0]);
        } else if (command == QLatin1String("install-machine")) {
            if (args.size() != 1)
                return Usage();
            commands.InstallMachine(args[0]);
        } else if (command == QLatin1String("copy-run")) {
            if (args.size() != 2)
                return Usage();
            m_out(QString::number(commands.CopyRun(args[0], RunIdArgument(args[1]))));
        } else if (command == QLatin1String("move-run")) {
            if (args.size() != 3)
                return Usage();
            if (!commands.MoveRun(args[0], RunIdArgument(args[1]), ProjectIdArgument(args[2])))
                m_err(QStringLiteral("The run is in that project already."));
        } else if (command == QLatin1String("archive-run")) {
            if (args.size() != 3)
                return Usage();
            if (!commands.ArchiveRun(args[0], RunIdArgument(args[1]), args[2], m_out))
                return 1;
        } else if (command == QLatin1String("delete-run")) {
            if (args.size() != 2)
                return Usage();
            commands.DeleteRun(args[0], RunIdArgument(args[1]));
        } else if (command == QLatin1String("delete-project")) {
            if (args.size() != 2)
                return Usage();
            commands.DeleteProject(args[0], ProjectIdArgument(args[1]));
        } else if (command == QLatin1String("export") || command == QLatin1String("graph")) {
            if (args.size() < 4)
                return Usage();
            const QString database = args.takeFirst();
            const qint32 runId = RunIdArgument(args.takeFirst());
            const QString target = args.takeFirst();
            m_out(ExportRunGraph(ui, m_programDir, database, runId, target, ParseGraphBatchOptions(args),
                                 command == QLatin1String("export") ? TGraphBatchOutput::Csv
                                                                     : TGraphBatchOutput::Picture));
        } else {
            return Usage();
        }
    } catch (const ETerminated& e) {
        // Stopped at a safe point: what was under way was undone or finished.
        m_err(QStringLiteral("Interrupted: ") + e.State());
        return ExitCodeForSignal(e.Signal());
    } catch (const EKaldaError& e) {
        m_err(QStringLiteral("Error: ") + e.Message());
        return TTerminationSignals::Requested() ? ExitCodeForSignal(TTerminationSignals::Signal()) : 1;
    } catch (const std::exception& e) {
        m_err(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    if (TTerminationSignals::Requested()) {
        // The signal came after the last safe point: everything was done.
        m_err(QStringLiteral("Interrupted: the command had already finished; all of its work was done."));
        return ExitCodeForSignal(TTerminationSignals::Signal());
    }
    return 0;
}
