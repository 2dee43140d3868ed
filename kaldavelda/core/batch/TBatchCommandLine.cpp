/*
 * Runs one kvbatch command from its argument list. Run first takes out the global --yes and
 * --format options, then picks the command by its first remaining word and checks the argument
 * count; a wrong count prints the usage and gives 1. It then calls the matching TBatchCommands
 * method or ExportRunsGraph and writes the results through TResultWriter in the chosen format.
 * Errors and stops become exit codes through Fail and Stop, which write to m_rawErr because their
 * lines are already formatted. In JSON mode m_err is wrapped for the length of Run, and TRunReport
 * switches calculate and collect between plain lines and listener records.
 */
#include "batch/TBatchCommandLine.h"

#include "Errors.h"
#include "HelpTopics.h"
#include "ResultFormat.h"
#include "TerminationSignals.h"
#include "UserInterface.h"
#include "batch/BatchCommands.h"
#include "batch/GraphBatchCommand.h"
#include "engine/TEngineRunner.h"

namespace {

// Only a text that toInt converts in full passes, so "12" gives 12, while "12a", "" or a number
// beyond qint32 raise the error naming the expected kind of ID.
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
// Converts in order, and the first bad text aborts the whole list; for example, "1,,4" split at
// commas fails on the empty middle text. No texts give an empty list, which Calculate and Submit
// read as the selected runs of the last project.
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
    // Scans every position, so the option may stand before or after the database; the first
    // occurrence is taken and the loop returns.
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i] == QLatin1String("--jobs") && i + 1 < args.size()) {
            // The value at i + 1 is removed before the option at i, so index i still points at
            // "--jobs" when removeAt(i) runs below.
            value = args.takeAt(i + 1);
        } else if (args[i].startsWith(QLatin1String("--jobs="))) {
            // Skips the seven characters of "--jobs="; "--jobs=" alone leaves an empty value,
            // which fails the number check.
            value = args[i].mid(7);
        } else if (args[i] == QLatin1String("--jobs")) {
            throw EKaldaError(QStringLiteral("--jobs needs a number of engines."));
        } else {
            continue;
        }
        args.removeAt(i);
        bool ok = false;
        const int jobs = value.toInt(&ok);
        // Counts below one are refused because the caller reads 0 as no option given.
        if (!ok || jobs < 1)
            throw EKaldaError(QStringLiteral("\"%1\" is not a number of engines for --jobs.").arg(value));
        return jobs;
    }
    return 0;
}

QString OutcomeName(int outcome)
{
    // Any outcome code not listed reads "failed", while the record's outcomeCode still carries the
    // number itself.
    switch (outcome) {
    case eoSuccess:
        return QStringLiteral("success");
    case eoEngineError:
        return QStringLiteral("engine error");
    case eoNotStarted:
        return QStringLiteral("not started");
    case eoInterrupted:
        return QStringLiteral("interrupted");
    }
    return QStringLiteral("failed");
}

// An ID column of a listing: a number, or null where the row has none (a project
// without runs).
QVariant IdValue(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text.toLongLong()); }

// The "ID<tab>text" lines the commands report, as a record of the two fields.
TResultRecord IdAndText(const QString& line, const QString& idName, const QString& textName)
{
    // section(tab, 1) runs to the end of the line, so a name that contains tabs stays whole; for
    // example, "17\tRun A" gives runId 17 and name "Run A".
    return {{idName, IdValue(line.section(QLatin1Char('\t'), 0, 0))}, {textName, line.section(QLatin1Char('\t'), 1)}};
}

// The per-run report of calculate and collect in the chosen format; the text format
// keeps its lines as they were.
class TRunReport {
public:
    // In text format the command's own lines go straight to `out`, and no listener is set. In the
    // other formats the line sink stays empty, and each recorded run arrives through the listener
    // as one record. The listener holds `this`, so the report must stay alive while the command
    // reports, as it does as a local of Run.
    TRunReport(TResultFormat format, const TBatchCommandLine::TSink& out, TBatchCommands& commands)
        : m_writer(format, out, true)
    {
        // The columns are set in every format, before deciding how records arrive.
        m_writer.SetColumns({QStringLiteral("runId"), QStringLiteral("outcome"), QStringLiteral("outcomeCode"),
                             QStringLiteral("message")});
        if (format == TResultFormat::Text) {
            m_lines = out;
            return;
        }
        commands.SetRunListener([this](qint32 runId, int outcome, const QString& message) {
            m_writer.Record({{QStringLiteral("runId"), runId},
                             {QStringLiteral("outcome"), OutcomeName(outcome)},
                             {QStringLiteral("outcomeCode"), outcome},
                             {QStringLiteral("message"), message}},
                            {});
        });
    }
    // The sink the command reports its text lines to (none in the other formats).
    const std::function<void(const QString&)>& Lines() const { return m_lines; }
    void Finish() { m_writer.Finish(); }

private:
    TResultWriter m_writer;
    std::function<void(const QString&)> m_lines;
};

} // namespace

// A null sleeper leaves TBatchCommands with its own real waits; Run passes a sleeper on only when
// one was given.
TBatchCommandLine::TBatchCommandLine(const QString& programDir, TSink out, TSink err, ISleeper* sleeper)
    : m_programDir(programDir), m_out(std::move(out)), m_err(std::move(err)), m_sleeper(sleeper)
{
}

QString TBatchCommandLine::UsageText()
{
    return QStringLiteral(
        "usage: kvbatch [--yes] [--format text|json|csv] COMMAND ...\n"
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
        "  summary DB [PROJECTID]     the project summary of a project (default: the last used one)\n"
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
        "  export DB RUNID[,RUNID...] FILE [GRAPH OPTIONS] VARIABLE...\n"
        "                             write the run's chosen series as CSV (several runs:\n"
        "                             the same series of each run, labelled by run)\n"
        "  graph DB RUNID[,RUNID...] FILE [GRAPH OPTIONS] VARIABLE...\n"
        "                             draw the run's graph as PNG (or SVG for FILE.svg)\n"
        "  graph options: --substance CODE, --depths D,D..., --date dd-Mon-yyyy, --template CODE\n"
        "  upgrade DB                 bring an older database to the current schema version\n"
        "  import-series DB LOCATION groundwater|pressure FILE\n"
        "                             replace a location's groundwater levels or pressure heads\n"
        "Without --yes a question stops the command instead of being answered Yes.\n"
        "--format json or csv gives the results of runs, summary, calculate, create-runs,\n"
        "copy-run, submit and collect for other programs (JSON: errors too, on standard error).");
}

// In JSON the whole usage text becomes one error object with exit code 1; in text and CSV it is
// printed unchanged. It always returns 1, so callers can return it directly.
int TBatchCommandLine::Usage()
{
    if (m_format == TResultFormat::Json)
        m_rawErr(ErrorLine(m_format, UsageText(), 1));
    else
        m_rawErr(UsageText());
    return 1;
}

int TBatchCommandLine::Fail(const QString& message, int exitCode)
{
    // ErrorLine formats the message in every format, plain text included, which is what separates
    // Fail from Stop.
    m_rawErr(ErrorLine(m_format, message, exitCode));
    return exitCode;
}

int TBatchCommandLine::Stop(const QString& text, int exitCode)
{
    // Outside JSON the text goes out exactly as given.
    m_rawErr(m_format == TResultFormat::Json ? ErrorLine(m_format, text, exitCode) : text);
    return exitCode;
}

int TBatchCommandLine::Run(QStringList args)
{
    // Help is answered only when it is the sole argument. "kvbatch --yes help", for example,
    // reaches the command choice, where "help" is unknown and gives the usage with 1.
    if (args.size() == 1
        && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") || args[0] == QLatin1String("help"))) {
        m_out(UsageText() + QStringLiteral("\nUser guide: ")
              + UserGuideAddress(UserGuideFolder(m_programDir), THelpTopic{QStringLiteral("scripting.html"), {}}));
        return 0;
    }
    // Every "--yes" is removed wherever it stands, and a single one is enough to answer every
    // question Yes.
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    // Asked for JSON, a script reads standard error as JSON too: every message the
    // commands tell becomes an object of its own line.
    const TSink textErr = m_err;
    // Set before the format is parsed, so a bad --format value can still be reported through Fail.
    m_rawErr = textErr;
    try {
        m_format = TakeFormatOption(args);
    } catch (const EKaldaError& e) {
        return Fail(e.Message(), 1);
    }
    // Puts m_err back on every way out of Run, whether by return or by exception, so the JSON
    // wrapper does not outlive this call.
    struct TRestore {
        TSink& sink;
        TSink saved;
        ~TRestore() { sink = saved; }
    } restore{m_err, textErr};
    if (m_format == TResultFormat::Json)
        m_err = [textErr](const QString& line) { textErr(MessageLine(TResultFormat::Json, line)); };
    const TResultFormat format = m_format;
    if (args.isEmpty())
        return Usage();
    // Built after the wrapping, so questions and messages of the commands follow the chosen
    // format; `yes` decides whether a question is answered or stops the command.
    TConsoleUserInterface ui(yes, m_err);
    TBatchCommands commands(ui, m_programDir);
    if (m_sleeper)
        commands.SetSleeper(*m_sleeper);
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("create-db")) {
            // --empty may stand before or after the path.
            const bool empty = args.removeAll(QStringLiteral("--empty")) > 0;
            if (args.size() != 1)
                return Usage();
            m_out(commands.CreateDatabase(args[0], empty));
        } else if (command == QLatin1String("write-input")) {
            if (args.size() != 2)
                return Usage();
            m_out(commands.WriteInput(args[0], RunIdArgument(args[1])));
        } else if (command == QLatin1String("calculate")) {
            // --jobs is taken out only for calculate; in any other command it stays an ordinary
            // argument.
            if (const int jobs = TakeJobsOption(args); jobs > 0)
                commands.SetParallelRuns(jobs);
            if (args.isEmpty())
                return Usage();
            const QString database = args.takeFirst();
            const QList<qint32> runIds = RunIdArguments(args);
            TRunReport report(format, m_out, commands);
            const bool allSucceeded = commands.Calculate(database, runIds, report.Lines());
            report.Finish();
            // Checked after Finish, so the records of the runs that did end are written before the
            // interruption message and its signal exit code.
            if (TTerminationSignals::Requested()) {
                return Stop(QStringLiteral("Interrupted: the calculation was stopped."),
                            ExitCodeForSignal(TTerminationSignals::Signal()));
            }
            if (!allSucceeded)
                return 1;
        } else if (command == QLatin1String("submit")) {
            if (args.isEmpty())
                return Usage();
            const QString database = args.takeFirst();
            const QList<qint32> runIds = RunIdArguments(args);
            TResultWriter writer(format, m_out);
            // Each "RUNID\tJOB_TASK" line becomes a record of runId and task, and text format
            // keeps the line itself.
            for (const QString& line : commands.Submit(database, runIds))
                writer.Record(IdAndText(line, QStringLiteral("runId"), QStringLiteral("task")), line);
            writer.Finish();
        } else if (command == QLatin1String("collect")) {
            if (args.size() != 1)
                return Usage();
            TRunReport report(format, m_out, commands);
            // Runs still on the cluster go to m_err as messages, not to the results.
            const bool allSucceeded = commands.Collect(args[0], report.Lines(), m_err);
            report.Finish();
            if (!allSucceeded)
                return 1;
        } else if (command == QLatin1String("runs")) {
            if (args.size() != 1)
                return Usage();
            // Text format prints ListRuns' lines as they come; the other formats take RunTable,
            // whose first row holds the column names.
            if (format == TResultFormat::Text) {
                for (const QString& line : commands.ListRuns(args[0]))
                    m_out(line);
            } else {
                const QList<QStringList> table = commands.RunTable(args[0]);
                TResultWriter writer(format, m_out);
                writer.SetColumns(table.first());
                for (int r = 1; r < table.size(); ++r) {
                    TResultRecord record;
                    for (int c = 0; c < table.first().size(); ++c) {
                        const QString& name = table.first()[c];
                        // Columns whose name ends in "ID" become numbers, or null where the row
                        // has no ID (a project without runs); all other cells stay texts.
                        record << qMakePair(name, name.endsWith(QLatin1String("ID")) ? IdValue(table[r][c])
                                                                                     : QVariant(table[r][c]));
                    }
                    writer.Record(record, {});
                }
                writer.Finish();
            }
        } else if (command == QLatin1String("summary")) {
            if (args.isEmpty() || args.size() > 2)
                return Usage();
            const TBatchCommands::TSummaryTable summary =
                commands.ProjectSummary(args[0], args.size() == 2 ? ProjectIdArgument(args[1]) : 0);
            const QStringList& titles = summary.rows.first();
            TResultWriter writer(format, m_out);
            writer.SetColumns(titles);
            writer.SetEnvelope({{QStringLiteral("projectId"), summary.projectId},
                                {QStringLiteral("description"), summary.description},
                                {QStringLiteral("resultColumns"), summary.resultColumns}},
                               QStringLiteral("runs"));
            // Text format gets the title line here; each row's tab-joined text is then handed to
            // the writer as that record's text line.
            if (format == TResultFormat::Text)
                m_out(titles.join(QLatin1Char('\t')));
            for (int r = 1; r < summary.rows.size(); ++r) {
                TResultRecord record;
                for (int c = 0; c < titles.size(); ++c) {
                    // In JSON the run and its results are numbers; codes and texts stay
                    // texts even when they read as one. CSV keeps the window's cells.
                    const bool number = format == TResultFormat::Json &&
                        (titles[c] == QLatin1String("RUN_ID") || summary.resultColumns.contains(titles[c]));
                    const QString& cell = summary.rows[r][c];
                    record << qMakePair(titles[c], number ? NumberOrText(cell) : QVariant(cell));
                }
                writer.Record(record, summary.rows[r].join(QLatin1Char('\t')));
            }
            writer.Finish();
        } else if (command == QLatin1String("create-runs")) {
            if (args.size() != 2)
                return Usage();
            TResultWriter writer(format, m_out);
            writer.SetColumns({QStringLiteral("runId"), QStringLiteral("name")});
            // The lambda holds `writer` by reference and is called only during CreateRuns, while
            // the writer is alive.
            commands.CreateRuns(args[0], args[1], [&writer](const QString& line) {
                writer.Record(IdAndText(line, QStringLiteral("runId"), QStringLiteral("name")), line);
            });
            writer.Finish();
        } else if (command == QLatin1String("upgrade")) {
            if (args.size() != 1)
                return Usage();
            m_out(commands.Upgrade(args[0]));
        } else if (command == QLatin1String("import-series")) {
            const QStringList kinds{QStringLiteral("groundwater"), QStringLiteral("pressure")};
            // The kind must be spelled exactly "groundwater" or "pressure"; anything else gives
            // the usage.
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
            const qint32 original = RunIdArgument(args[1]);
            const qint32 copy = commands.CopyRun(args[0], original);
            if (format == TResultFormat::Text) {
                m_out(QString::number(copy));
            } else {
                TResultWriter writer(format, m_out);
                writer.Record({{QStringLiteral("runId"), copy}, {QStringLiteral("copiedFrom"), original}}, {});
                writer.Finish();
            }
        } else if (command == QLatin1String("move-run")) {
            if (args.size() != 3)
                return Usage();
            // A run already in that project is only a message; the command still ends with 0.
            if (!commands.MoveRun(args[0], RunIdArgument(args[1]), ProjectIdArgument(args[2])))
                m_err(QStringLiteral("The run is in that project already."));
        } else if (command == QLatin1String("archive-run")) {
            if (args.size() != 3)
                return Usage();
            // The archive log goes to standard output, and a missing essential file turns the exit
            // code to 1.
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
            // Needs at least the database, the run IDs, the file and one more word;
            // ParseGraphBatchOptions still raises its error when those words hold options but no
            // variable.
            if (args.size() < 4)
                return Usage();
            const QString database = args.takeFirst();
            // "1,4,7" compares the runs in one graph.
            const QList<qint32> runIds = RunIdArguments(args.takeFirst().split(QLatin1Char(',')));
            const QString target = args.takeFirst();
            m_out(ExportRunsGraph(ui, m_programDir, database, runIds, target, ParseGraphBatchOptions(args),
                                 command == QLatin1String("export") ? TGraphBatchOutput::Csv
                                                                     : TGraphBatchOutput::Picture));
        } else {
            return Usage();
        }
    } catch (const ETerminated& e) {
        // Stopped at a safe point: what was under way was undone or finished.
        return Stop(QStringLiteral("Interrupted: ") + e.State(), ExitCodeForSignal(e.Signal()));
    } catch (const EKaldaError& e) {
        // An error raised while a termination was requested exits with the signal's code instead
        // of 1; for example, signal 15 gives 143, as the header's 128 + number rule states.
        return Fail(e.Message(), TTerminationSignals::Requested() ? ExitCodeForSignal(TTerminationSignals::Signal()) : 1);
    } catch (const std::exception& e) {
        // Any other standard exception is reported with its what() text and exit code 1.
        return Fail(QString::fromUtf8(e.what()), 1);
    }
    if (TTerminationSignals::Requested()) {
        // The signal came after the last safe point: everything was done.
        return Stop(QStringLiteral("Interrupted: the command had already finished; all of its work was done."),
                    ExitCodeForSignal(TTerminationSignals::Signal()));
    }
    return 0;
}
