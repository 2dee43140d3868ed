#pragma once
// One engine of Ganda's chain: where its files go, how its input is written, how
// it is started through its run script, and how its error and summary files end
// up in the assessment. The Velda and Zolvar models fill in what differs.
//
// Layout of one assessment: <projects>/<project ID>/<assessment ID>/<ModelName>/
// holding the input <ID>.vld or <ID>.zvr, the run script run_<caption>.sh and what
// the engine writes (<ID>.err, <ID>.sum, the marker file, Velda's hand-over file).
#include <QString>
#include <QStringList>

class IUserInterface;
class IKIMOClient;
class TDACDatabase;
class TdciAssessments;

// Where a model finds its engine and the other models' folders.
struct TVarnakModelSetting {
    QString modelsDirectory;   // the engines' folder, with a trailing "/"
    QString projectsDirectory; // absolute, with a trailing "/"; also the per-scenario cache
};

class TVarnakModel {
public:
    // Asks the plug-in for its words for true and false, which the input writers use.
    TVarnakModel(const TVarnakModelSetting& setting, IKIMOClient& kimo, IUserInterface& ui);
    virtual ~TVarnakModel();
    TVarnakModel(const TVarnakModel&) = delete;
    TVarnakModel& operator=(const TVarnakModel&) = delete;

    const QString& ModelsDirectory() const { return m_setting.modelsDirectory; }
    const QString& ProjectsDirectory() const { return m_setting.projectsDirectory; }
    const QString& ModelName() const { return m_modelName; }
    const QString& ExecutableName() const { return m_executableName; }
    // Velda: the scenario caption (the stem of the cached per-scenario files), set
    // by WriteInput. Zolvar: the folder of the model whose hand-over file it reads.
    const QString& UpstreamName() const { return m_upstreamName; }
    void SetUpstreamName(const QString& name) { m_upstreamName = name; }
    const QString& BooleanTrue() const { return m_booleanTrue; }
    const QString& BooleanFalse() const { return m_booleanFalse; }

    // The assessment of the current run (not owned) and its folders.
    TdciAssessments* CurrentAssessment() const { return m_assessment; }
    const QString& AssessmentDirectory() const { return m_assessmentDirectory; }
    QString ModelDirectory() const;
    // <model folder>/<assessment ID> + `extension`.
    QString AssessmentFile(const QString& extension) const;
    // The input file: AssessmentFile(InputExtension()).
    QString InputFile() const;
    // Why the last Run failed beyond what it left in the assessment's error
    // message (an exit code, a signal, a missing marker, a refused input); empty
    // when it says it all or when the run succeeded.
    const QString& FailureReason() const { return m_failureReason; }

    // --- the virtual operations ------------------------------------------------
    virtual bool WriteInput() = 0;
    virtual bool Execute() = 0;
    // The error file into the assessment's error message ("Error in model: " and
    // the name, then every line neither empty nor starting with '*', as comma text).
    virtual void ReadErrors();
    // The report block of the summary file appended to the assessment's report.
    virtual void ReadSummary();
    // Makes `assessment` current with its folder, prepares the model folder
    // (emptied first when executing), writes the input and, when executing, runs
    // the engine. False for no assessment and at the first step that fails; an
    // error raised on the way (a refused input, a folder that cannot be made)
    // becomes the FailureReason.
    virtual bool Run(TdciAssessments* assessment, const QString& assessmentDirectory, bool execute);
    virtual void AddSummaryOutput(TdciAssessments* assessment, QStringList& lines);

protected:
    // Sets ModelName and ExecutableName; called by the constructor of each model.
    virtual void Initialize() = 0;
    virtual QString InputExtension() const = 0;
    // The marker file the engine leaves on success, looked up by its exact name.
    virtual QString MarkerFileName() const = 0;

    // Creates the assessment folder when missing; when emptying, removes the model
    // folder with its content first (only ever inside the projects directory);
    // creates it when missing. Whether it exists.
    bool PrepareModelDirectory(bool emptyFirst);
    // The engine's file in the models folder, found ignoring letter case.
    QString ExecutablePath() const;
    // Writes run_<caption>.sh into the model folder (LF line ends: it is read by
    // sh), after checking that the caption makes a plain file name. Its path.
    QString WriteRunScript(const QStringList& lines) const;
    // Runs the script with sh in the model folder; true for exit code 0, else
    // false with the FailureReason saying how it ended. An engine that is not
    // there is reported by its path, without starting anything.
    bool RunScript(const QString& scriptPath);
    // Whether the marker file exists; when not, the FailureReason says so.
    bool MarkerExists();
    void SetFailureReason(const QString& reason) { m_failureReason = reason; }
    void SetNames(const QString& modelName, const QString& executableName);
    void SetErrorMessageAndSave(const QString& text);
    IUserInterface& UserInterface() const { return m_ui; }
    // The database the current assessment is read from and saved to.
    TDACDatabase& AssessmentDatabase() const;
    IKIMOClient& Kimo() const { return m_kimo; }

private:
    TVarnakModelSetting m_setting;
    IKIMOClient& m_kimo;
    IUserInterface& m_ui;
    QString m_modelName;
    QString m_executableName;
    QString m_upstreamName;
    QString m_booleanTrue;
    QString m_booleanFalse;
    TdciAssessments* m_assessment = nullptr;
    QString m_assessmentDirectory;
    QString m_failureReason;
};
