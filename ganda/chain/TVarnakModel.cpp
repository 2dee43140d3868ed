/*
 * Shared run sequence of one chain engine: Run makes the given assessment current, prepares its
 * model folder, has the derived model write the input and, when executing, has it start the
 * engine. A derived Execute builds a run script with WriteRunScript, hands it to RunScript, then
 * reads the engine's error and summary files into the assessment and checks the marker file. Every
 * path is built from the assessment folder, the model name and the assessment ID, so SetNames must
 * have run and Run must have set an assessment before any path or read method is used. Failures
 * that leave nothing in the assessment are kept as the failure reason, which each Run clears
 * first.
 */
#include "TVarnakModel.h"

#include "ExecuteExternal.h"
#include "FileHelpers.h"
#include "Format.h"
#include "GandaDirectories.h"
#include "GandaModelFiles.h"
#include "GandaFamilies.h"
#include "TDACDatabaseConnection.h"
#include "ListText.h"
#include "KIMOClient.h"
#include "PaddyInputs.h"

#include <QDir>
#include <QFileInfo>

using A = AssessmentsTable;

namespace {

// Engine windows are shown normally where the platform has them.
constexpr int kShowNormal = 2;

// Adds a trailing '/' only when it is missing: "models" becomes "models/", while "models/" stays
// as it is.
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// Both folders are normalized here because ExecutablePath joins ModelsDirectory and the executable
// name with no separator of its own.
TVarnakModel::TVarnakModel(const TVarnakModelSetting& setting, IKIMOClient& kimo, IUserInterface& ui)
    : m_setting{WithSlash(setting.modelsDirectory), WithSlash(setting.projectsDirectory)}, m_kimo(kimo), m_ui(ui)
{
    // Asked once; every input this model writes afterwards uses these stored words.
    m_booleanTrue = kimo.BooleanTrue();
    m_booleanFalse = kimo.BooleanFalse();
}

TVarnakModel::~TVarnakModel() = default;

void TVarnakModel::SetNames(const QString& modelName, const QString& executableName)
{
    m_modelName = modelName;
    m_executableName = executableName;
}

QString TVarnakModel::ModelDirectory() const { return GandaModelDirectory(m_assessmentDirectory, m_modelName); }

QString TVarnakModel::AssessmentFile(const QString& extension) const
{
    return GandaModelFile(m_assessmentDirectory, m_modelName, m_assessment->get<A::AssessmentId>(), extension);
}

QString TVarnakModel::InputFile() const { return AssessmentFile(InputExtension()); }

QString TVarnakModel::ExecutablePath() const
{
    // When no case-insensitive match exists, the unfound path is still returned, so RunScript can
    // report where it looked.
    const QString found = FindFileIgnoringCase(ModelsDirectory(), m_executableName);
    return found.isEmpty() ? ModelsDirectory() + m_executableName : found;
}

TDACDatabase& TVarnakModel::AssessmentDatabase() const
{
    // An assessment with an owner uses that owner's database; one without falls back to the shared
    // connection.
    return m_assessment->Owner() ? m_assessment->Owner()->Database() : TDACDatabaseConnection::GetSingleton().GetDatabase();
}

bool TVarnakModel::Run(TdciAssessments* assessment, const QString& assessmentDirectory, bool execute)
{
    // Cleared first so a reason from an earlier run never outlives it; a null assessment returns
    // false before the current assessment or folder is touched.
    m_failureReason.clear();
    if (!assessment)
        return false;
    m_assessment = assessment;
    m_assessmentDirectory = assessmentDirectory;
    // Only EKaldaError is caught here; its message becomes the failure reason and Run returns
    // false.
    try {
        if (!PrepareModelDirectory(execute)) {
            m_failureReason = Format(QStringLiteral("Cannot create model directory: %s."), {ModelDirectory()});
            return false;
        }
        if (!WriteInput())
            return false;
        // Without execute, success means only that the input was written; the engine is not
        // started.
        return !execute || Execute();
    } catch (const EKaldaError& error) {
        m_failureReason = error.Message();
        return false;
    }
}

bool TVarnakModel::PrepareModelDirectory(bool emptyFirst)
{
    // The mkpath results are ignored; the isDir check at the end decides, so a folder that already
    // exists counts as success.
    QDir().mkpath(m_assessmentDirectory);
    // Emptying only when executing means a write-only run keeps earlier engine output beside the
    // new input.
    if (emptyFirst)
        RemoveDirectoryInside(ProjectsDirectory(), ModelDirectory());
    QDir().mkpath(ModelDirectory());
    return QFileInfo(ModelDirectory()).isDir();
}

QString TVarnakModel::WriteRunScript(const QStringList& lines) const
{
    const QString caption = m_assessment->get<A::Caption>();
    const QString name = QStringLiteral("run_") + caption + QStringLiteral(".sh");
    // The caption comes from the store; only a plain name keeps the script in its folder.
    if (!IsPlainFileName(name))
        throw EInOutError(Format(
            QStringLiteral("The assessment caption \"%s\" cannot be used in a file name: it may not contain "
                           "\"/\", \"\\\" or control characters."),
            {caption}));
    // The name passed IsPlainFileName above, so joining it to the model folder keeps the script
    // inside that folder.
    const QString path = ModelDirectory() + QLatin1Char('/') + name;
    // Lines are joined with LF and the file ends with one, since sh reads it.
    WriteTextFile(path, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return path;
}

bool TVarnakModel::RunScript(const QString& scriptPath)
{
    // The shell would only say "exit code 127"; the user needs the path it looked at.
    const QString engine = ExecutablePath();
    if (!QFileInfo(engine).isFile()) {
        m_failureReason = Format(QStringLiteral("the engine was not found: %s"), {engine});
        return false;
    }
    // sh reads the script as data: nothing of a path or a caption is ever parsed
    // as a command line of ours, and the script needs no exec permission.
    const TProcessResult result =
        ExecuteExternalProcess(m_ui, QStringLiteral("/bin/sh"), {scriptPath}, ModelDirectory(), kShowNormal);
    // Only a process that exited normally reaches the exit-code check; not starting and crashing
    // each set their own reason and return.
    switch (result.End) {
    case TProcessResult::TEnd::NotStarted:
        m_failureReason = Format(QStringLiteral("the run script could not be started (%s)"), {result.StartError});
        return false;
    case TProcessResult::TEnd::Crashed:
        m_failureReason = Format(QStringLiteral("the engine was ended by signal %s"), {SignalName(result.Signal)});
        return false;
    case TProcessResult::TEnd::Exited:
        break;
    }
    // ExternalExitCode gives the code checked here; any value other than 0 is a failure.
    const int code = ExternalExitCode(result);
    if (code != 0) {
        m_failureReason = Format(QStringLiteral("the engine ended with exit code %d"), {code});
        return false;
    }
    return true;
}

bool TVarnakModel::MarkerExists()
{
    // The marker is looked up in the model folder by its exact name.
    if (QFileInfo(ModelDirectory() + QLatin1Char('/') + MarkerFileName()).isFile())
        return true;
    m_failureReason = Format(QStringLiteral("the engine did not write %s"), {MarkerFileName()});
    return false;
}

void TVarnakModel::SetErrorMessageAndSave(const QString& text)
{
    // Set and saved together so the message persists even when the run stops right after.
    m_assessment->set<A::ErrorMessage>(text);
    m_assessment->Save();
}

void TVarnakModel::ReadErrors()
{
    // Cleared first so a stale message from an earlier run does not survive; with no error file
    // the cleared message is still saved.
    m_assessment->set<A::ErrorMessage>(QString());
    const QString path = AssessmentFile(kErrorExtension);
    if (!QFileInfo(path).isFile()) {
        m_assessment->Save();
        return;
    }
    // Example: error file lines "* header", "" and "bad value" give "Error in model: " plus the
    // model name, then "bad value", joined as comma text.
    QStringList collected{QStringLiteral("Error in model: ") + m_modelName};
    for (const QString& line : TextLines(ReadTextFileWhole(path)))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('*')))
            collected << line;
    SetErrorMessageAndSave(ListTextJoin(collected, QLatin1Char(',')));
}

void TVarnakModel::ReadSummary()
{
    const QString path = AssessmentFile(kSummaryExtension);
    if (!QFileInfo(path).isFile())
        return;
    // Example with model name Velda: start marker "Velda REPORT", end marker "End of Velda
    // REPORT".
    const QString startMarker = m_modelName + QStringLiteral(" REPORT");
    const QString endMarker = QStringLiteral("End of ") + startMarker;
    const QString crlf = QStringLiteral("\r\n");
    const QString at = QStringLiteral("@");
    QString kept;
    bool inside = false;
    for (const QString& line : TextLines(ReadTextFileWhole(path))) {
        // The end marker is tested first because it contains the start marker; tested the other
        // way round, an end line would reopen the block.
        if (line.contains(endMarker)) {
            // An end line outside a block is dropped; a closing one is kept with an extra "@" line
            // as a separator before any next block.
            if (inside)
                kept += line + at + crlf + at + crlf;
            inside = false;
            continue;
        }
        if (line.contains(startMarker))
            inside = true;
        if (inside)
            kept += line + at + crlf;
    }
    // The dash count is the length of "Summary output of model: " (25 characters) plus the name,
    // so for Velda 30 dashes underline the heading.
    const QString heading = QStringLiteral("@Summary output of model: ") + m_modelName + at
                            + QString(25 + m_modelName.size(), QLatin1Char('-')) + at;
    // Appended, not replaced, so each model's block follows the report text already stored; a
    // missing summary file leaves the report unchanged and unsaved.
    m_assessment->set<A::AssessmentReport>(m_assessment->get<A::AssessmentReport>() + heading + kept);
    m_assessment->Save();
}

void TVarnakModel::AddSummaryOutput(TdciAssessments* assessment, QStringList& lines)
{
    // The caller's list is cleared; the result is the heading, an empty line and, only when the
    // assessment has one, its error message.
    lines.clear();
    lines << QStringLiteral("Summary output of model:") + m_modelName << QString();
    if (assessment && !assessment->get<A::ErrorMessage>().isEmpty())
        lines << assessment->get<A::ErrorMessage>();
}
