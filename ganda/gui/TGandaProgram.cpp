#include "TGandaProgram.h"

#include "Errors.h"
#include "DesktopShellOpener.h"
#include "Format.h"
#include "GandaFamilies.h"
#include "HelpGuide.h"
#include "KIMOClient.h"
#include "QtUserInterface.h"
#include "SingleInstance.h"
#include "TModelManager.h"
#include "TerminationSignals.h"
#include "TSubstanceCheck.h"
#include "TfrmAssessments.h"
#include "UserInterface.h"

#include <QApplication>
#include <QTimer>

using A = AssessmentsTable;

namespace {

const QString kUsage =
    QStringLiteral("usage: Ganda [--settings FILE] [--calculate PROJECTID]");

struct TArguments {
    TGandaStartOptions options;
    bool calculate = false;
    qint32 projectID = 0;
};

TArguments ParseArguments(const QStringList& arguments)
{
    TArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == QLatin1String("--settings") && hasValue) {
            parsed.options.settingsFile = arguments[++i];
        } else if (arguments[i] == QLatin1String("--calculate") && hasValue) {
            bool ok = false;
            parsed.projectID = arguments[++i].toInt(&ok);
            if (!ok)
                throw EConvertError(Format(QStringLiteral("'%s' is not a project ID.\n%s"), {arguments[i], kUsage}));
            parsed.calculate = true;
        } else {
            throw EConvertError(kUsage);
        }
    }
    return parsed;
}

// A stored text on one line of output.
QString OneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

TGandaProgram::TGandaProgram(IUserInterface& ui, std::FILE* output, std::FILE* errors)
    : m_ui(ui), m_output(output), m_errors(errors)
{
}

bool TGandaProgram::WantsCalculation(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--calculate"));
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
                            "  --settings FILE        the settings file (default: Ganda.ini next to the program)\n"
                            "User guide: ")
           + UserGuideAddress(UserGuideFolder(programDir), THelpTopic{QStringLiteral("scripting.html"),
                                                                      QStringLiteral("ganda")});
}

int TGandaProgram::Run(const QStringList& arguments)
{
    bool window = !WantsCalculation(arguments);
    try {
        const TArguments parsed = ParseArguments(arguments);
        window = !parsed.calculate;
        return parsed.calculate ? Calculate(parsed.options, parsed.projectID) : RunWindow(parsed.options);
    } catch (const std::exception& error) {
        Report(ErrorText(error), window);
    }
    return 1;
}

int TGandaProgram::RunWindow(const TGandaStartOptions& options)
{
    const QString title = GandaApplicationTitle();
    if (ActivateRunningInstance(title))
        return 0;
    TDesktopShellOpener opener;
    THelpGuide help(HelpBook::Ganda, UserGuideFolder(QCoreApplication::applicationDirPath()), opener, m_ui);
    TfrmAssessments window(m_ui, options);
    TSingleInstanceServer server;
    server.Listen(title);
    QObject::connect(&server, &TSingleInstanceServer::ActivateRequested, &window, [&window] {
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
    TConsoleUserInterface console(false, [this](const QString& line) { Print(m_errors, line); });
    TGandaServices services(console, options);
    services.SetModelVersions([this](const QString& version) {
        Print(m_errors, Format(QStringLiteral("Warning: Failed to initialize KIMO with modelversion %s!"), {version}));
    });
    // Nobody is there to answer: remarks on substances are stored, not asked.
    services.Manager().SetContinueOnError(true);
    TdcProjects projects;
    projects.Open();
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
    const bool succeeded =
        services.Manager().RunAssessments(projectID, assessments, [this](const TdciAssessments& a) {
            Print(m_output, Format(QStringLiteral("%d\t%s"),
                                   {a.get<A::AssessmentId>(),
                                    a.get<A::ValidResults>() ? QStringLiteral("OK") : OneLine(a.get<A::ErrorMessage>())}));
        });
    if (TTerminationSignals::Requested())
        return ExitCodeForSignal(TTerminationSignals::Signal());
    return succeeded ? 0 : 1;
}

void TGandaProgram::Print(std::FILE* stream, const QString& line)
{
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
    if (box && HasInteractiveDisplay())
        m_ui.ShowError(message);
}
