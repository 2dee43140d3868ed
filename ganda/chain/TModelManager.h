#pragma once
// Ganda's model chain: for each selected assessment of a project, check its
// substance, give it a fresh working folder, let Velda and then Zolvar write
// their inputs and run, and store what they report (error message, report,
// valid-results flag) on the assessment.
//
// One object per process (CreateSingleton / GetSingleton / DestroySingleton),
// made after the plug-in client and ended before it.
#include "Singleton.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IKIMOClient;
class IUserInterface;
class TVarnakModel;
class TdcAssessments;
class TdciAssessments;
class TdciProjects;

class TModelManager : public TSingleton<TModelManager> {
    friend class TSingleton<TModelManager>;

public:
    static QString ClassName() { return QStringLiteral("TModelManager"); }
    ~TModelManager() override;

    // <program folder>/models/
    static QString DefaultModelsDirectory();

    // <DataPath>/projects/, absolute, with a trailing "/".
    const QString& ProjectsDirectory() const { return m_projectsDirectory; }
    // Where the engines lie, with a trailing "/".
    const QString& ModelsDirectory() const { return m_modelsDirectory; }
    // ProjectsDirectory + project ID, with a trailing "/" when asked.
    QString ProjectDirectory(qint32 projectId, bool withDelimiter) const;
    // ProjectsDirectory + project ID + "/" + assessment ID.
    QString AssessmentDirectory(qint32 projectId, qint32 assessmentId) const;

    // Substance warnings let the run go on without asking, and no message boxes
    // come up during the substance check.
    bool ContinueOnError() const { return m_continueOnError; }
    void SetContinueOnError(bool value) { m_continueOnError = value; }

    // Filled by CheckSubstance.
    const QString& ErrorText() const { return m_errorText; }
    const QString& WarningText() const { return m_warningText; }

    // The models in the order they run: Velda, then Zolvar reading Velda's
    // hand-over file. SetModels replaces them (models with inputs of their own).
    const std::vector<std::unique_ptr<TVarnakModel>>& Models() const { return m_models; }
    void SetModels(std::vector<std::unique_ptr<TVarnakModel>> models);

    // Called with each assessment the calculation has dealt with, as it goes.
    using TAssessmentDone = std::function<void(const TdciAssessments& assessment)>;

    // Runs every assessment of the project selected for execution, in list order,
    // also after one failed. True when all succeeded; false for no project.
    bool RunProject(TdciProjects* project);
    // The same over an open list of the project's assessments. A locked project
    // raises EInOutError naming it before anything is touched. A termination
    // request (TTerminationSignals) stops the running engine, stores its
    // assessment as interrupted and starts no further one: those stay as they were.
    bool RunAssessments(qint32 projectId, TdcAssessments& assessments, const TAssessmentDone& done = {});
    // Checks the substance, empties the assessment's folder and runs the chain;
    // the assessment keeps the outcome and is saved in every case. Its results
    // are stored as not valid before any of its files goes, so a process killed
    // on the way never leaves them valid without their files. True for no
    // assessment.
    bool RunAssessment(qint32 projectId, TdciAssessments* assessment);
    // Raises EInOutError naming the project when it is locked, or when the list
    // of its assessments given is.
    static void RefuseLockedProject(qint32 projectId, const TdcAssessments* assessments = nullptr);
    // Writes the engines' inputs into the assessment's folder (not emptied)
    // without starting them. A failure is stored in the error message, which
    // then holds this failure alone.
    bool WriteInputOnly(TdciAssessments* assessment);

    // 0 no remarks, 1 warnings, 2 errors; fills ErrorText and WarningText and,
    // unless ContinueOnError, shows a box per remark.
    int CheckSubstance(const QString& substanceGuid);

    // Raises EInOutError "Registry key nog found <key>\LastOpenedProject" when the
    // value is missing or no integer.
    qint32 ReadLastOpenedProject() const;
    // Skipped silently when the settings cannot be written.
    void WriteLastOpenedProject(qint32 projectId) const;

private:
    // Reads DataPath and creates the projects folder; an empty DataPath raises
    // EInOutError, since it would put the projects at the file system root.
    TModelManager(IUserInterface& ui, IKIMOClient& kimo, const QString& modelsDirectory = DefaultModelsDirectory());

    // Runs the models on the prepared assessment; false at the first that fails,
    // whose failure text then is the error message, or at a termination request,
    // which then is.
    bool RunModels(TdciAssessments& assessment, const QString& directory, bool execute);
    // The substance check of a run; false when the assessment must not run (its
    // error message then says why).
    bool SubstanceAllowsRun(TdciAssessments& assessment);
    // Adds the remark to `text` (after "; " when not empty) and, unless
    // continuing on errors, shows it.
    void Remark(QString& text, const QString& remark, bool error);

    IUserInterface& m_ui;
    IKIMOClient& m_kimo;
    QString m_projectsDirectory;
    QString m_modelsDirectory;
    bool m_continueOnError = false;
    QString m_errorText;
    QString m_warningText;
    std::vector<std::unique_ptr<TVarnakModel>> m_models;
};

// "running model <name> failed: " and what the model left: its failure reason
// and its error message, as separate lines of the stored text ('@').
QString ModelFailureText(const TVarnakModel& model, const QString& errorMessage);
// What an assessment keeps when a termination request stopped its calculation
// during (or just before) `model`.
QString InterruptedText(const TVarnakModel& model, int signal);
