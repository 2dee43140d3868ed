/*
 * Runs Ganda's model chain for assessments and holds the substance check and the remembered
 * project around it. The constructor reads DataPath, creates the projects folder and fills
 * m_models with Velda and then Zolvar, the order RunModels walks them in. A run goes RunProject,
 * RunAssessments, RunAssessment, then SubstanceAllowsRun, which calls CheckSubstance and reads the
 * m_errorText and m_warningText it fills, and finally RunModels. When m_continueOnError is set,
 * Remark, CheckSubstance and SubstanceAllowsRun show no boxes and let warnings run without asking.
 * WriteInputOnly goes through the same RunModels with execute false.
 */
#include "TModelManager.h"

#include "Errors.h"
#include "Format.h"
#include "GandaDirectories.h"
#include "GandaFamilies.h"
#include "GandaInstall.h"
#include "KIMOClient.h"
#include "ProcessRunner.h"
#include "RegistryStore.h"
#include "TVarnakModelVelda.h"
#include "TVarnakModelZolvar.h"
#include "TerminationSignals.h"
#include "UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using A = AssessmentsTable;

namespace {

// The remarks of the substance check, each formatted with the substance code.
const QString kShortSorptionText = QStringLiteral(
    "Only the sorption on soil option \"Kom, pH-independent\" is available for Ganda. (substance: %s)");
// Used when the sorption option is "2"; the short text is used for "1".
const QString kLongSorptionText = QStringLiteral(
    "Only the sorption on soil option \"Kom, pH-independent\" is available for Ganda. If the substance shows pH "
    "dependent adsorption then perform sorption studies with three paddy soils with pH-CaCl2 of 4-5 and with three "
    "paddy soils with pH-CaCl2 of 7-8 and take the most unfavourable end point as result for the Kom using the "
    "option: \"Kom, pH-independent\". (substance: %s)");
const QString kCanopyText = QStringLiteral(
    "Only the canopy process option \"Lumped\" using 10 d for the half life is valid for the Kaldan paddy rice "
    "scenarios. (substance: %s)");
const QString kMoistureText = QStringLiteral(
    "According the SOP for transformation in soil, the experiment should be performed under optimum moisture "
    "conditions. Select \"Option moisture conditions (pF = 2 or wetter)\". (substance: %s)");
const QString kMetaboliteText = QStringLiteral(
    "Calculations will not be performed for metabolites formed in the water and sediment of the pond and in the "
    "paddy water. This a Kaldan policy decision. (substance: %s)");

// The substance's options read by the check.
const QString kSubstanceCode = QStringLiteral("SubstanceCode");
const QString kSorptionOption = QStringLiteral("OptCofFreCode");
const QString kCanopyOption = QStringLiteral("OptDspCrp");
const QString kMoistureOption = QStringLiteral("OptCntLiqTraRef");

// Ordered by severity, so CheckSubstance can raise its result with std::max and a later warning
// never lowers an earlier error.
constexpr int kNoRemarks = 0;
constexpr int kWarnings = 1;
constexpr int kErrors = 2;

// Adds '/' only when missing: "data" becomes "data/" and "data/" stays as it is.
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString LastOpenedProjectName() { return QString::fromLatin1(kGandaLastOpenedProject); }

} // namespace

// Empty parts are dropped, so with a failure reason and an empty message the text ends with the
// reason alone and has no '@'.
QString ModelFailureText(const TVarnakModel& model, const QString& errorMessage)
{
    QStringList parts;
    for (const QString& part : {model.FailureReason(), errorMessage})
        if (!part.isEmpty())
            parts << part;
    return Format(QStringLiteral("running model %s failed: "), {model.ModelName()}) + parts.join(QLatin1Char('@'));
}

QString InterruptedText(const TVarnakModel& model, int signal)
{
    return Format(QStringLiteral("Calculation interrupted by %s during model %s; the results are not valid."),
                  {SignalName(signal), model.ModelName()});
}

QString TModelManager::DefaultModelsDirectory()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/models/");
}

TModelManager::TModelManager(IUserInterface& ui, IKIMOClient& kimo, const QString& modelsDirectory)
    : m_ui(ui), m_kimo(kimo), m_modelsDirectory(WithSlash(modelsDirectory))
{
    // A missing registry value becomes an empty string, so it is refused by the same check as an
    // empty DataPath.
    const QString dataPath = TRegistryStore(GandaRegistryScope())
                                 .ReadString(GandaRegistryKey(), QString::fromLatin1(kGandaDataPath))
                                 .value_or(QString());
    // Empty, the projects would land in "/projects/" at the root of the file system.
    if (dataPath.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("The data path (DataPath) is not set; Ganda cannot start."));
    // Absolute, because the run scripts execute in the model folders.
    m_projectsDirectory = WithSlash(QDir(dataPath).absolutePath()) + QStringLiteral("projects/");
    // mkpath is false when the folder cannot be made; the manager is then not built at all.
    if (!QDir().mkpath(m_projectsDirectory))
        throw EInOutError(Format(QStringLiteral("Cannot create the projects directory %s."), {m_projectsDirectory}));

    const TVarnakModelSetting setting{m_modelsDirectory, m_projectsDirectory};
    auto velda = std::make_unique<TVarnakModelVelda>(setting, kimo, ui);
    auto zolvar = std::make_unique<TVarnakModelZolvar>(setting, kimo, ui);
    // Zolvar learns Velda's name before both are stored; the push order below is the run order, so
    // Velda always runs first.
    zolvar->SetUpstreamName(velda->ModelName());
    m_models.push_back(std::move(velda));
    m_models.push_back(std::move(zolvar));
}

TModelManager::~TModelManager() = default;

// Replaces the whole chain, the built-in Velda and Zolvar included, which are destroyed here.
void TModelManager::SetModels(std::vector<std::unique_ptr<TVarnakModel>> models) { m_models = std::move(models); }

QString TModelManager::ProjectDirectory(qint32 projectId, bool withDelimiter) const
{
    const QString directory = ::ProjectDirectory(m_projectsDirectory, projectId);
    return withDelimiter ? directory + QLatin1Char('/') : directory;
}

QString TModelManager::AssessmentDirectory(qint32 projectId, qint32 assessmentId) const
{
    return ::AssessmentDirectory(m_projectsDirectory, projectId, assessmentId);
}

// --- runs ------------------------------------------------------------------------------------

bool TModelManager::RunProject(TdciProjects* project)
{
    // A null project is reported as a failure.
    if (!project)
        return false;
    TdcAssessments& assessments = project->GetAssessments();
    // The project's list may come back closed; it is opened here so Count and ItemAt see the
    // assessments.
    if (!assessments.IsOpen())
        assessments.Open();
    return RunAssessments(project->get<ProjectsTable::ProjectId>(), assessments);
}

bool TModelManager::RunAssessments(qint32 projectId, TdcAssessments& assessments, const TAssessmentDone& done)
{
    // Throws before the project folder is made, so a locked project gets no new folders.
    RefuseLockedProject(projectId, &assessments);
    QDir().mkpath(ProjectDirectory(projectId, false));
    bool allSucceeded = true;
    for (int i = 0; i < assessments.Count(); ++i) {
        // Asked to stop: what has not started yet keeps its results and files.
        if (TTerminationSignals::Requested())
            return false;
        TdciAssessments* assessment = assessments.ItemAt(i);
        // Unselected assessments are skipped entirely and are not passed to done.
        if (!assessment->get<A::SelectedForExecution>())
            continue;
        // A failure is remembered, but the loop goes on with the next selected assessment.
        if (!RunAssessment(projectId, assessment))
            allSucceeded = false;
        // Called after success and failure alike, so a caller can refresh each assessment as it
        // finishes.
        if (done)
            done(*assessment);
    }
    return allSucceeded;
}

void TModelManager::RefuseLockedProject(qint32 projectId, const TdcAssessments* assessments)
{
    TdcProjects projects;
    projects.SetColumnFilter(ProjectsTable::ProjectId, projectId);
    projects.Open();
    // A project that no longer exists counts as unlocked; only the given list's lock can then
    // refuse it, and the message shows an empty caption.
    const TdciProjects* project = projects.Count() > 0 ? projects.ItemAt(0) : nullptr;
    if (!(assessments && assessments->Locked()) && !(project && project->IsLocked()))
        return;
    throw EInOutError(
        Format(QStringLiteral("The project \"%s\" (ID %d) is locked: its assessments cannot be calculated."),
               {project ? project->get<ProjectsTable::Caption>() : QString(), projectId}));
}

bool TModelManager::RunAssessment(qint32 projectId, TdciAssessments* assessment)
{
    // A null assessment counts as success, so it never makes RunAssessments report failure.
    if (!assessment)
        return true;
    const QString directory = AssessmentDirectory(projectId, assessment->get<A::AssessmentId>());
    // Cleared first so the message that is saved comes from this run only: the substance check, a
    // folder error or a model failure.
    assessment->set<A::ErrorMessage>(QString());
    bool succeeded = false;
    // When the check refuses, ValidResults and the report are left as they were; only the error
    // message changes before the save below.
    if (SubstanceAllowsRun(*assessment)) {
        // Stored before the first file goes: killed at any later point, the
        // assessment says its results are not valid, never valid without files.
        assessment->set<A::AssessmentReport>(QString());
        assessment->set<A::ValidResults>(false);
        assessment->Save();
        try {
            // The folder is removed and made again so the engines start in an empty folder.
            RemoveDirectoryInside(m_projectsDirectory, directory);
            QDir().mkpath(directory);
            // mkpath's result is not used; checking that the folder exists covers both a failed
            // creation and a file lying in its place.
            if (!QFileInfo(directory).isDir())
                assessment->set<A::ErrorMessage>(
                    Format(QStringLiteral("Cannot create assessment directory: %s."), {directory}));
            else
                succeeded = RunModels(*assessment, directory, true);
        } catch (const EInOutError& error) {
            assessment->set<A::ErrorMessage>(error.Message());
        }
        assessment->set<A::ValidResults>(succeeded);
    }
    // Saved on every path, a refused substance included, so the error message always reaches the
    // store.
    assessment->Save();
    return succeeded;
}

bool TModelManager::SubstanceAllowsRun(TdciAssessments& assessment)
{
    // Starts at kErrors, so a plug-in exception ends in the error branch, with the exception's
    // text as m_errorText.
    int remarks = kErrors;
    try {
        remarks = CheckSubstance(assessment.get<A::SubstanceGuid>());
    } catch (const EKaldaError& error) {
        // A plug-in failure: the substance cannot be judged, so it does not run.
        m_errorText = error.Message();
    }
    const QString warning = QStringLiteral("[WARNING]") + m_warningText;
    switch (remarks) {
    case kErrors:
        assessment.set<A::ErrorMessage>(QStringLiteral("[ERROR]") + m_errorText);
        return false;
    case kWarnings:
        // Without asking, the warnings and a note that the run went ahead become the error
        // message.
        if (m_continueOnError) {
            assessment.set<A::ErrorMessage>(warning + QStringLiteral("; --> Simulation started with warnings."));
            return true;
        }
        // Only Cancel stops the run; on OK the error message stays empty, because RunAssessment
        // cleared it.
        if (m_ui.Message(TMsgKind::Confirmation,
                         Format(QStringLiteral("Selected substance for assessment %s has warnings. Are you sure you "
                                               "want to start the calculation for this assessment?"),
                                {assessment.get<A::Caption>()}),
                         TButtons::OKCancel)
            == TAnswer::Cancel) {
            assessment.set<A::ErrorMessage>(warning + QStringLiteral("; --> Simulation canceled by user due to warnings."));
            return false;
        }
        return true;
    // kNoRemarks: the run goes ahead and the error message is left empty.
    default:
        return true;
    }
}

bool TModelManager::RunModels(TdciAssessments& assessment, const QString& directory, bool execute)
{
    for (const auto& model : m_models) {
        // Termination requests count only when engines really start; writing inputs alone ignores
        // them.
        const bool stopped = execute && TTerminationSignals::Requested();
        if (!stopped && model->Run(&assessment, directory, execute))
            continue;
        // An engine ended by our own termination request did not fail: whatever
        // it left is not what it would have computed. The runner stops an engine
        // only once a request is there, so the request alone tells.
        if (execute && TTerminationSignals::Requested())
            assessment.set<A::ErrorMessage>(InterruptedText(*model, TTerminationSignals::Signal()));
        else
            assessment.set<A::ErrorMessage>(ModelFailureText(*model, assessment.get<A::ErrorMessage>()));
        // The remaining models do not run: Zolvar never starts after Velda failed.
        return false;
    }
    return true;
}

bool TModelManager::WriteInputOnly(TdciAssessments* assessment)
{
    if (!assessment)
        return false;
    const qint32 projectId = assessment->get<A::ProjectId>();
    QDir().mkpath(ProjectDirectory(projectId, false));
    const QString directory = AssessmentDirectory(projectId, assessment->get<A::AssessmentId>());
    QDir().mkpath(directory);
    // The returned rank is not used: inputs are written even for a substance with errors. The
    // texts and, unless ContinueOnError, the boxes still come up.
    CheckSubstance(assessment->get<A::SubstanceGuid>());
    // A failure here is told on its own: an earlier calculation's text is not its cause.
    const QString calculationMessage = assessment->get<A::ErrorMessage>();
    assessment->set<A::ErrorMessage>(QString());
    if (RunModels(*assessment, directory, false)) {
        // On success the earlier calculation's text comes back, and the assessment is not saved
        // here.
        assessment->set<A::ErrorMessage>(calculationMessage);
        return true;
    }
    // Saved only on failure, so the stored message then names this failure alone.
    assessment->Save();
    return false;
}

// --- the substance check -------------------------------------------------------------------------

void TModelManager::Remark(QString& text, const QString& remark, bool error)
{
    // "" plus A gives "A"; "A" plus B gives "A; B".
    text = text.isEmpty() ? remark : text + QStringLiteral("; ") + remark;
    if (!m_continueOnError)
        m_ui.Message(error ? TMsgKind::Error : TMsgKind::Warning, remark, TButtons::OK);
}

int TModelManager::CheckSubstance(const QString& substanceGuid)
{
    m_errorText.clear();
    m_warningText.clear();
    const TKIMOInfoList info = m_kimo.GetSubstanceInfoListByGUID(substanceGuid, false);
    // With no attributes at all, only this remark is made and the other checks are skipped.
    if (info.IsEmpty()) {
        Remark(m_errorText, Format(QStringLiteral("Substance not found: %s"), {substanceGuid}), true);
        return kErrors;
    }
    int result = kNoRemarks;
    const QString code = info.Value(kSubstanceCode);
    const QString trueWord = m_kimo.BooleanTrue();
    // Compared with the plug-in's own true word, not a fixed string; the plug-in shows its own
    // messages, so no box is added for this remark.
    if (info.Value(m_kimo.IncompleteAttributeName()) == trueWord) {
        if (!m_continueOnError)
            m_kimo.ShowSubstanceErrorMessages(substanceGuid);
        m_errorText = Format(QStringLiteral("Substance is not complete or has invalid option(s): %s"), {code});
        result = kErrors;
    }
    const QString sorption = info.Value(kSorptionOption);
    // Both values are errors; any other value passes this check.
    if (sorption == QLatin1String("2") || sorption == QLatin1String("1")) {
        Remark(m_errorText, Format(sorption == QLatin1String("2") ? kLongSorptionText : kShortSorptionText, {code}),
               true);
        result = kErrors;
    }
    if (info.Value(kCanopyOption) != QLatin1String("1")) {
        // This remark replaces earlier warnings rather than joining them.
        m_warningText.clear();
        Remark(m_warningText, Format(kCanopyText, {code}), false);
        result = std::max(result, kWarnings);
    }
    // A warning unless the option equals the plug-in's true word exactly.
    if (info.Value(kMoistureOption) != trueWord) {
        Remark(m_warningText, Format(kMoistureText, {code}), false);
        result = std::max(result, kWarnings);
    }
    // Sediment is asked only when the water list is empty; either way there is just one remark.
    bool pondMetabolites = !m_kimo.GetMetaboliteGUIDList(substanceGuid, TKIMOCompartment::Water, true, false).empty();
    if (!pondMetabolites)
        pondMetabolites =
            !m_kimo.GetMetaboliteGUIDList(substanceGuid, TKIMOCompartment::Sediment, true, false).empty();
    if (pondMetabolites) {
        Remark(m_warningText, Format(kMetaboliteText, {code}), false);
        result = std::max(result, kWarnings);
    }
    return result;
}

// --- the remembered project ------------------------------------------------------------------------

qint32 TModelManager::ReadLastOpenedProject() const
{
    const std::optional<QString> value =
        TRegistryStore(GandaRegistryScope()).ReadString(GandaRegistryKey(), LastOpenedProjectName());
    bool ok = false;
    // A missing value or text that is not an integer leaves ok false; surrounding blanks are
    // trimmed, so " 12 " reads as 12.
    const qint32 projectId = value ? value->trimmed().toInt(&ok) : 0;
    if (!ok)
        throw EInOutError(
            Format(QStringLiteral("Registry key nog found %s\\%s"), {GandaRegistryKey(), LastOpenedProjectName()}));
    return projectId;
}

void TModelManager::WriteLastOpenedProject(qint32 projectId) const
{
    // Any EInOutError from the write is swallowed, so callers never see a failure here.
    try {
        TRegistryStore(GandaRegistryScope())
            .WriteString(GandaRegistryKey(), LastOpenedProjectName(), QString::number(projectId));
    } catch (const EInOutError&) {
        // An ordinary user may not write the machine's settings: the project is
        // then simply not remembered.
    }
}
