/*
 * Turns the graph arguments into options and builds one graph request per run from the database
 * and that run's output file. It writes the requests as one command file in the run directory,
 * then runs either the exporter (CSV) or the viewer (picture) on that file and reduces the
 * program's end to an exit code. ParseGraphBatchOptions runs first and its result feeds
 * ExportRunsGraph. DepthChecks and ChosenOrDefault check the user's choices against what each run
 * offers. Termination is checked before the command file is written and again after the program
 * ends, and both checks name the target as not written completely.
 */
#include "batch/GraphBatchCommand.h"

#include "Errors.h"
#include "ProcessRunner.h"
#include "TerminationSignals.h"
#include "connection/BatchConnection.h"
#include "output/TGraphPrograms.h"
#include "output/TGraphRun.h"
#include "output/TXYSetFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Gives one flag per depth of the run's output file, in the file's order. With no depths wanted,
// every flag is on; otherwise a depth is on when some wanted text equals it as a number, so "5"
// matches "5.0". For example, wanted {"5","12"} against depths {"5.0","10"} marks [true,false],
// and then the error names 12 and lists "5.0, 10".
QList<bool> DepthChecks(const TGraphRun& run, const QStringList& wanted)
{
    QList<bool> checked;
    // Shrinks as depths match; removeAll also drops repeated copies of a matched text, so a
    // duplicate wanted depth is not reported as unknown.
    QStringList unknown = wanted;
    for (const QString& depth : run.Depths()) {
        bool on = wanted.isEmpty();
        for (const QString& w : wanted)
            if (w.toDouble() == depth.toDouble()) {
                on = true;
                unknown.removeAll(w);
            }
        checked << on;
    }
    if (!unknown.isEmpty())
        throw EKaldaError(QStringLiteral("The output file has no depth %1; it has %2.")
                              .arg(unknown.join(QStringLiteral(", ")), run.Depths().join(QStringLiteral(", "))));
    return checked;
}

// With no choice, takes the first entry for a substance or the last for a profile date (when
// `last` is set), or an empty string when the run has none. A named choice must appear in the
// run's list exactly as written (case-sensitive), else the error lists what the run has.
QString ChosenOrDefault(const QString& chosen, const QStringList& choices, bool last, const char* what)
{
    if (chosen.isEmpty())
        return choices.isEmpty() ? QString() : last ? choices.last() : choices.first();
    if (!choices.contains(chosen))
        throw EKaldaError(QStringLiteral("The run has no %1 %2; it has %3.")
                              .arg(QLatin1String(what), chosen, choices.join(QStringLiteral(", "))));
    return chosen;
}

} // namespace

// Reads the words left to right; each of the four options consumes the next word as its value, and
// any other word becomes an output variable, even one starting with dashes. So "--depths 5,10
// THETA --date 01-Jan-2000 H" gives depths {5,10}, that date and the variables {THETA, H}. A
// repeated option keeps its last value, and "5,,10" still gives two depths.
TGraphBatchOptions ParseGraphBatchOptions(QStringList args)
{
    TGraphBatchOptions options;
    while (!args.isEmpty()) {
        const QString word = args.takeFirst();
        // Raises the error when the option is the last word, instead of taking nothing.
        auto value = [&] {
            if (args.isEmpty())
                throw EKaldaError(QStringLiteral("%1 needs a value.").arg(word));
            return args.takeFirst();
        };
        if (word == QLatin1String("--substance"))
            options.substance = value();
        else if (word == QLatin1String("--depths"))
            options.depths = value().split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (word == QLatin1String("--date"))
            options.date = value();
        else if (word == QLatin1String("--template"))
            options.templateCode = value();
        else
            options.variables << word;
    }
    if (options.variables.isEmpty())
        throw EKaldaError(QStringLiteral("Name at least one output variable."));
    return options;
}

QString ExportRunsGraph(IUserInterface& ui, const QString& programDir, const QString& database,
                        const QList<qint32>& runIds, const QString& target, const TGraphBatchOptions& options,
                        TGraphBatchOutput output)
{
    // Made absolute before anything else because the external programs run with the run directory
    // as working directory, where a relative target would point somewhere else.
    const QString targetPath = QFileInfo(target).absoluteFilePath();
    const QString runDirectory = BatchRunDirectory(database, programDir);
    QList<TGraphRequest> requests;
    {
        const TConnectionGuard connection(ConnectBatch(database, ui, programDir));
        const QSqlDatabase& db = connection.Db();
        std::optional<TGraphTemplate> graphTemplate;
        if (!options.templateCode.isEmpty())
            graphTemplate = TGraphRun::ReadTemplate(db, options.templateCode);
        for (const qint32 runId : runIds) {
            const TGraphRun run(db, runId, runDirectory);
            // One run without an output file stops the whole command before any file is written.
            if (run.OutputFilePath().isEmpty())
                throw EKaldaError(QStringLiteral("Internal error: output file not found"));
            // The choices are checked per run, so a substance or date that one run of a comparison
            // lacks raises the error even when the other runs have it.
            const QString substance = ChosenOrDefault(options.substance, run.Compounds(), false, "substance");
            const QString date = ChosenOrDefault(options.date, run.ProfileDates(), true, "profile date");
            requests << run.Request(options.variables, DepthChecks(run, options.depths),
                                    substance.isEmpty() ? QStringList() : QStringList{substance},
                                    date.isEmpty() ? QStringList() : QStringList{date}, graphTemplate);
        }
    }
    // The window refuses such a choice before it comes this far; here it would
    // surface only as an internal error of the command file.
    const auto profile = [](const TGraphVariable& v) { return v.isVerticalProfile; };
    // Every run has the same variables: the first one tells.
    const QList<TGraphVariable>& variables = requests.first().variables;
    // Only a mix is refused: all vertical profiles or no vertical profile passes.
    if (std::any_of(variables.cbegin(), variables.cend(), profile) &&
        !std::all_of(variables.cbegin(), variables.cend(), profile))
        throw EKaldaError(QStringLiteral("A normal time series variable cannot be mixed with a vertical profile "
                                         "variable in one graph."));
    const QString notWritten = QStringLiteral("%1 was not written completely.").arg(targetPath);
    // Checked before the command file is written, so a stop requested during the database reads
    // leaves the run directory untouched.
    TTerminationSignals::StopIfRequested(notWritten);
    const QString commandFile = QDir(runDirectory).filePath(QLatin1String(kXYSetFileName));
    WriteXYSetFile(commandFile, XYSetComparisonLines(requests));

    TGraphPrograms programs(programDir, programDir);
    TProcessRunner runner(ui);
    int exitCode = 0;
    if (output == TGraphBatchOutput::Csv) {
        exitCode = programs.Export(QLatin1String(kXYSetFileName), targetPath, runDirectory, runner);
    } else {
        // The extension test ignores case, so "A.SVG" is also drawn as SVG; any other name gets
        // PNG.
        const QString option = targetPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? QStringLiteral("--svg")
                                                                                               : QStringLiteral("--png");
        const TProcessResult result =
            runner.Run(programs.ViewerPath(), {QStringLiteral("-c"), commandFile, option, targetPath}, runDirectory);
        if (!result.Started())
            throw EKaldaError(QStringLiteral("Could not start ") + programs.ViewerPath());
        // A program ended by a signal counts as 128 plus the signal's number, e.g. 137 for signal
        // 9, so it can never pass as exit code 0.
        exitCode = result.End == TProcessResult::TEnd::Exited ? result.ExitCode : 128 + result.Signal;
    }
    // The program was stopped with us: what it left is not a finished file.
    TTerminationSignals::StopIfRequested(notWritten);
    // The message names the program that actually ran for this output kind, the exporter or the
    // viewer.
    if (exitCode != 0)
        throw EKaldaError(QStringLiteral("%1 ended with exit code %2; %3 was not written.")
                              .arg(output == TGraphBatchOutput::Csv ? programs.ExporterPath() : programs.ViewerPath())
                              .arg(exitCode)
                              .arg(targetPath));
    return targetPath;
}
