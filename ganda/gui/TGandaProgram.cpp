/*
 * Starts Ganda in one of three modes chosen by the arguments: the window, a headless calculation
 * of a project's assessments, or a listing of their stored results. Run takes out the format
 * option first, parses the rest and dispatches. Any exception from the chosen mode ends up in
 * Run's handler, which prints it on standard error and, in window mode on a display, also shows it
 * in a box. Calculate and Results write through TResultWriter to the output stream, messages and
 * warnings go to the error stream, and Print flushes every line.
 */
#include "TGandaProgram.h"

#include "Errors.h"
#include "DesktopShellOpener.h"
#include "Format.h"
#include "GandaFamilies.h"
#include "HelpGuide.h"
#include "KIMOClient.h"
#include "QtUserInterface.h"
#include "ResultFormat.h"
#include "SingleInstance.h"
#include "TModelManager.h"
#include "TerminationSignals.h"
#include "TSubstanceCheck.h"
#include "TfrmAssessments.h"
#include "UserInterface.h"

#include <QApplication>
#include <QTimer>

#include <cmath>

using A = AssessmentsTable;

namespace {

const QString kUsage = QStringLiteral(
    "usage: Ganda [--settings FILE] [--calculate PROJECTID | --results PROJECTID] [--format text|json|csv]");

struct TArguments {
    TGandaStartOptions options;
    bool calculate = false;
    bool results = false;
    qint32 projectID = 0;
};

qint32 ProjectArgument(const QString& text)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    // Any text that toInt rejects, the empty text included, is refused with the usage appended.
    if (!ok)
        throw EConvertError(Format(QStringLiteral("'%s' is not a project ID.\n%s"), {text, kUsage}));
    return id;
}

// `arguments` without the format option.
TArguments ParseArguments(const QStringList& arguments)
{
    TArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        // Every option needs a following value. An option without one, an unknown word, or
        // --results after --calculate (or the reverse) raises the usage. A repeated --calculate
        // keeps the last ID.
        if (arguments[i] == QLatin1String("--settings") && hasValue) {
            parsed.options.settingsFile = arguments[++i];
        } else if (arguments[i] == QLatin1String("--calculate") && hasValue && !parsed.results) {
            parsed.projectID = ProjectArgument(arguments[++i]);
            parsed.calculate = true;
        } else if (arguments[i] == QLatin1String("--results") && hasValue && !parsed.calculate) {
            parsed.projectID = ProjectArgument(arguments[++i]);
            parsed.results = true;
        } else {
            throw EConvertError(kUsage);
        }
    }
    return parsed;
}

// A stored text on one line of output.
QString OneLine(QString text)
{
    // CRLF is replaced first, so a Windows line break becomes one space instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A stored multi-line text ("@" marking its line breaks) as lines.
QString StoredLines(QString text)
{
    // The "@" before a CRLF is replaced together with it, so "a@\r\nb@c" becomes the three lines
    // a, b and c, with no empty line between a and b.
    text.replace(QStringLiteral("@\r\n"), QStringLiteral("\n")).replace(QLatin1Char('@'), QLatin1Char('\n'));
    return text.trimmed();
}

} // namespace

QList<QPair<QString, QVariant>> StoredSummaryValues(const QString& report)
{
    // The report keeps the engines' summary blocks line by line: "* KEY VALUE
    // [on DATE]". Numbers are results; names, periods and the run's stem are not.
    QList<QPair<QString, QVariant>> values;
    QStringList names;
    QString model;
    for (const QString& line : StoredLines(report).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        static const QString kHeading = QStringLiteral("Summary output of model: ");
        // The heading names the model whose values follow; that name prefixes any value name that
        // has already been seen.
        if (trimmed.startsWith(kHeading)) {
            model = trimmed.mid(kHeading.size()).trimmed();
            continue;
        }
        if (!trimmed.startsWith(QLatin1String("* ")))
            continue;
        const QStringList words = trimmed.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line needs a key and a value; the Run_ID line is skipped in any letter case.
        if (words.size() < 2 || words[0].compare(QLatin1String("Run_ID"), Qt::CaseInsensitive) == 0)
            continue;
        bool number = false;
        const double value = words[1].toDouble(&number);
        // Non-numeric values, infinities and NaN are left out.
        if (!number || !std::isfinite(value))
            continue;
        // Both engines might name a value alike: the second one says whose it is.
        QString name = words[0];
        // Example: "* PEC 1.5" after a heading naming M gives PEC the first time, and M_PEC when
        // PEC was already taken.
        if (names.contains(name))
            name = model + QLatin1Char('_') + name;
        names << name;
        values << qMakePair(name, QVariant(value));
        // A fourth word after "on" adds the date as a text value named with a _date suffix, such
        // as PEC_date.
        if (words.size() >= 4 && words[2] == QLatin1String("on"))
            values << qMakePair(name + QStringLiteral("_date"), QVariant(words[3]));
    }
    return values;
}

TGandaProgram::TGandaProgram(IUserInterface& ui, std::FILE* output, std::FILE* errors)
    : m_ui(ui), m_output(output), m_errors(errors)
{
}

bool TGandaProgram::WantsCalculation(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--calculate")) || arguments.contains(QStringLiteral("--results"));
}

bool TGandaProgram::WantsHelp(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

QString TGandaProgram::HelpText(const QString& programDir)
{
    return kUsage
           + QStringLiteral("\n"
                            "  --calculate PROJECTID  run the project's selected assessments without a window;\n"
                            "                         one line per assessment: ID, a tab, OK or the error message\n"
                            "  --results PROJECTID    the stored results of the project's assessments: the engines'\n"
                            "                         summary values, one line (row, object) per assessment\n"
                            "  --format text|json|csv how --calculate and --results write (default: text); in\n"
                            "                         JSON the errors on standard error are JSON objects too\n"
                            "  --settings FILE        the settings file (default: Ganda.ini next to the program)\n"
                            "User guide: ")
           + UserGuideAddress(UserGuideFolder(programDir), THelpTopic{QStringLiteral("scripting.html"),
                                                                      QStringLiteral("ganda")});
}

int TGandaProgram::Run(const QStringList& arguments)
{
    // Set from the raw arguments before parsing, so an error in the parsing itself is still
    // reported with or without a box, as the requested mode needs.
    bool window = !WantsCalculation(arguments);
    try {
        QStringList rest = arguments;
        // ParseArguments expects the list without the format option and raises the usage on any
        // word it does not know.
        m_format = TakeFormatOption(rest);
        const TArguments parsed = ParseArguments(rest);
        window = !parsed.calculate && !parsed.results;
        if (parsed.results)
            return Results(parsed.options, parsed.projectID);
        return parsed.calculate ? Calculate(parsed.options, parsed.projectID) : RunWindow(parsed.options);
    } catch (const std::exception& error) {
        // In JSON the error goes as a JSON line on standard error and no box is shown, whatever
        // the mode.
        if (m_format == TResultFormat::Json)
            Print(m_errors, ErrorLine(m_format, ErrorText(error), 1));
        else
            Report(ErrorText(error), window);
    }
    // Reached only after an exception.
    return 1;
}

int TGandaProgram::RunWindow(const TGandaStartOptions& options)
{
    const QString title = GandaApplicationTitle();
    // A true answer ends this start with 0 before any window is built.
    if (ActivateRunningInstance(title))
        return 0;
    TDesktopShellOpener opener;
    THelpGuide help(HelpBook::Ganda, UserGuideFolder(QCoreApplication::applicationDirPath()), opener, m_ui);
    TfrmAssessments window(m_ui, options);
    TSingleInstanceServer server;
    // The server listens only once the window exists, so an activation request always finds a
    // window to bring forward.
    server.Listen(title);
    QObject::connect(&server, &TSingleInstanceServer::ActivateRequested, &window, [&window] {
        // A minimized window is restored; otherwise it is raised and given focus.
        if (window.isMinimized()) {
            window.showNormal();
        } else {
            window.raise();
            window.activateWindow();
        }
    });
    // Logout, Ctrl-C or SIGTERM: a running calculation stops its engine first (the
    // runner ends it), then the window goes as on exit, remembering its project.
    QTimer watch;
    // Polled every 200 ms. While a calculation runs the exit waits, and the exit code is the one
    // ExitCodeForSignal gives for the signal.
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, &window, [&window] {
        if (TTerminationSignals::Requested() && !window.Calculating())
            QCoreApplication::exit(ExitCodeForSignal(TTerminationSignals::Signal()));
    });
    watch.start();
    window.show();
    return QApplication::exec();
}

int TGandaProgram::Calculate(const TGandaStartOptions& options, qint32 projectID)
{
    // Every message the console would show goes to standard error in the chosen format.
    TConsoleUserInterface console(false, [this](const QString& line) { Print(m_errors, MessageLine(m_format, line)); });
    TGandaServices services(console, options);
    services.SetModelVersions([this](const QString& version) {
        Print(m_errors, MessageLine(m_format, Format(QStringLiteral("Warning: Failed to initialize KIMO with "
                                                                    "modelversion %s!"),
                                                     {version})));
    });
    // Nobody is there to answer: remarks on substances are stored, not asked.
    services.Manager().SetContinueOnError(true);
    TdcProjects projects;
    projects.Open();
    // The project must exist before anything else is opened or written.
    if (!projects.LocateByItemID(QString::number(projectID), false))
        throw EConvertError(Format(QStringLiteral("There is no project with ID %d."), {projectID}));
    // Refused before anything is written, the revalidation below included.
    TModelManager::RefuseLockedProject(projectID);
    // As the window does when it opens: results of changed substances go, and the
    // stored checksums are the plug-in's, so the results made here stay valid.
    RevalidateSubstances(services.Client(), console);
    TdcAssessments assessments;
    assessments.SetColumnFilter(A::ProjectId, projectID);
    assessments.Open();
    // Each line as its assessment is done: a calculation stopped halfway still
    // shows what it did, and only that.
    TResultWriter writer(m_format, [this](const QString& line) { Print(m_output, line); }, true);
    writer.SetColumns({QStringLiteral("assessmentId"), QStringLiteral("outcome"), QStringLiteral("message")});
    // The callback receives each assessment as it is done and records its outcome, with the stored
    // error message flattened to one line.
    const bool succeeded =
        services.Manager().RunAssessments(projectID, assessments, [&writer](const TdciAssessments& a) {
            const bool valid = a.get<A::ValidResults>();
            const QString message = valid ? QStringLiteral("OK") : OneLine(a.get<A::ErrorMessage>());
            writer.Record({{QStringLiteral("assessmentId"), a.get<A::AssessmentId>()},
                           {QStringLiteral("outcome"), valid ? QStringLiteral("success") : QStringLiteral("error")},
                           {QStringLiteral("message"), message}},
                          Format(QStringLiteral("%d\t%s"), {a.get<A::AssessmentId>(), message}));
        });
    writer.Finish();
    // A termination signal decides the exit code even when every assessment succeeded.
    if (TTerminationSignals::Requested())
        return ExitCodeForSignal(TTerminationSignals::Signal());
    return succeeded ? 0 : 1;
}

int TGandaProgram::Results(const TGandaStartOptions& options, qint32 projectID)
{
    TConsoleUserInterface console(false, [this](const QString& line) { Print(m_errors, MessageLine(m_format, line)); });
    TGandaServices services(console, options);
    TdcProjects projects;
    projects.Open();
    if (!projects.LocateByItemID(QString::number(projectID), false))
        throw EConvertError(Format(QStringLiteral("There is no project with ID %d."), {projectID}));
    TdcAssessments assessments;
    assessments.SetColumnFilter(A::ProjectId, projectID);
    assessments.Open();
    QList<TResultRecord> records;
    // These four columns always come first; summary values add columns in the order they are first
    // met across the assessments.
    QStringList columns{QStringLiteral("assessmentId"), QStringLiteral("caption"), QStringLiteral("validResults"),
                        QStringLiteral("errorMessage")};
    for (int i = 0; i < assessments.Count(); ++i) {
        const TdciAssessments& a = *assessments.ItemAt(i);
        TResultRecord record{{QStringLiteral("assessmentId"), a.get<A::AssessmentId>()},
                             {QStringLiteral("caption"), a.get<A::Caption>()},
                             {QStringLiteral("validResults"), a.get<A::ValidResults>()},
                             {QStringLiteral("errorMessage"), OneLine(StoredLines(a.get<A::ErrorMessage>()))}};
        // Only assessments with valid results contribute summary values; the others keep just
        // their error message.
        if (a.get<A::ValidResults>())
            for (const auto& field : StoredSummaryValues(a.get<A::AssessmentReport>())) {
                record << field;
                if (!columns.contains(field.first))
                    columns << field.first;
            }
        records << record;
    }
    // The values of all assessments side by side: a column for every value any of
    // them has.
    TResultWriter writer(m_format, [this](const QString& line) { Print(m_output, line); });
    writer.SetColumns(columns);
    // The project ID goes into the writer's envelope, with the records under "assessments".
    writer.SetEnvelope({{QStringLiteral("projectId"), projectID}}, QStringLiteral("assessments"));
    // Only the text format gets a header line here, printed before any record.
    if (m_format == TResultFormat::Text)
        Print(m_output, columns.join(QLatin1Char('\t')));
    for (const TResultRecord& record : records) {
        QStringList cells;
        for (const QString& column : columns) {
            QString cell;
            // A value the record lacks leaves an empty cell, and a name present twice in the
            // record takes its last value. Booleans are written True or False.
            for (const auto& [name, value] : record)
                if (name == column)
                    cell = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True")
                                                                               : QStringLiteral("False"))
                                                             : value.toString();
            cells << cell;
        }
        writer.Record(record, cells.join(QLatin1Char('\t')));
    }
    writer.Finish();
    // Returns 0 even when no assessment has valid results.
    return 0;
}

void TGandaProgram::Print(std::FILE* stream, const QString& line)
{
    // Flushed after each line, so a caller reading the stream sees each result as it is written.
    std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stream);
}

void TGandaProgram::Report(const QString& message, bool box)
{
    // Started from a menu, nobody reads standard error; started from a script or
    // without a screen, nobody can close a box.
    // Stored messages break lines with a bare CR, which a terminal shows as
    // lines written over each other.
    QString lines = message;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Print(m_errors, lines);
    // The box gets the message as stored; only the stream gets the converted line breaks.
    if (box && HasInteractiveDisplay())
        m_ui.ShowError(message);
}
