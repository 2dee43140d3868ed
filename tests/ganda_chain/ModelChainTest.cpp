// The chain run by the model manager with engines written as sh scripts: what
// lands in the assessment (error message, report, valid results), which files the
// folders hold afterwards, and what the run scripts look like.
#include "ChainFixture.h"

#include "Errors.h"
#include "ExecuteExternal.h"
#include "FileHelpers.h"
#include "Format.h"
#include "ProcessRunner.h"
#include "RegistryStore.h"
#include "TModelManager.h"
#include "TVarnakModel.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The decimal text of an ID, as used in folder and file names.
QString Id(qint32 id) { return QString::number(id); }

// The files of one assessment after both models ran to the end.
QStringList FullTree(qint32 projectId, qint32 id, const QString& caption)
{
    // Paths are relative to the projects folder: <project>/<assessment>/, then one folder per
    // model.
    const QString a = Id(projectId) + QLatin1Char('/') + Id(id) + QLatin1Char('/');
    // Listed in the order Tree sorts into, where digits come before uppercase and uppercase before
    // lowercase, so "<id>.e2z" precedes "Scen.bfo", which precedes "cwd.txt". ZOLVAR holds the
    // copied hand-over file, its summary, input, run script and marker.
    QStringList files{a + QStringLiteral("VELDA/") + Id(id) + QStringLiteral(".e2z"),
                      a + QStringLiteral("VELDA/") + Id(id) + QStringLiteral(".sum"),
                      a + QStringLiteral("VELDA/") + Id(id) + QStringLiteral(".vld"),
                      a + QStringLiteral("VELDA/Scen.bfo"),
                      a + QStringLiteral("VELDA/Scen.swe"),
                      a + QStringLiteral("VELDA/cwd.txt"),
                      a + QStringLiteral("VELDA/run_") + caption + QStringLiteral(".sh"),
                      a + QStringLiteral("VELDA/velda.ok"),
                      a + QStringLiteral("ZOLVAR/") + Id(id) + QStringLiteral(".e2z"),
                      a + QStringLiteral("ZOLVAR/") + Id(id) + QStringLiteral(".sum"),
                      a + QStringLiteral("ZOLVAR/") + Id(id) + QStringLiteral(".zvr"),
                      a + QStringLiteral("ZOLVAR/run_") + caption + QStringLiteral(".sh"),
                      a + QStringLiteral("ZOLVAR/zolvar.ok")};
    return files;
}

} // namespace

TEST_F(GandaChainTest, SuccessfulChainStoresBothSummariesScriptsAndCache)
{
    // The models look for engines under these file names in the models folder, as the message of
    // the missing-engine case below shows.
    WriteEngine(QStringLiteral("Varurodeda"), VeldaSuccess());
    WriteEngine(QStringLiteral("Devaravuvuv"), ZolvarSuccess());
    const TStoredProject project = MakeProject(1);
    const qint32 id = project.assessmentIds[0];
    // Left from an earlier run: the folder is emptied first.
    const QString assessmentDir = Manager().AssessmentDirectory(project.projectId, id);
    QDir().mkpath(assessmentDir + QStringLiteral("/VELDA"));
    WriteTextFile(assessmentDir + QStringLiteral("/VELDA/velda.ok"), QStringLiteral("stale"));
    WriteTextFile(assessmentDir + QStringLiteral("/stray.txt"), QStringLiteral("stale"));
    SetColumn(id, QStringLiteral("ERRORMESSAGE"), QStringLiteral("'old error'"));

    EXPECT_TRUE(RunProject(project.projectId));

    EXPECT_EQ(Column(id, QStringLiteral("VALIDRESULTS")), QStringLiteral("True"));
    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")), QString());
    EXPECT_EQ(Column(id, QStringLiteral("ASSESSMENTREPORT")), SuccessReport());
    const QStringList cache{QStringLiteral("Scen.bfo"), QStringLiteral("Scen.swe")};
    // Exact equality proves stray.txt is gone. P_a1 is the first assessment's caption under
    // project caption "P", and Scen.bfo and Scen.swe at the top of the projects folder are the
    // scenario's kept hydrology files.
    EXPECT_EQ(Tree(ProjectsDir()), FullTree(project.projectId, id, QStringLiteral("P_a1")) + cache);
    // velda.ok is the new empty marker, not the stale one.
    EXPECT_EQ(ReadTextFileWhole(assessmentDir + QStringLiteral("/VELDA/velda.ok")), QString());
    // The engine ran with its model folder as working directory; canonical paths are compared so
    // that symbolic links in the scratch path do not matter.
    EXPECT_EQ(ReadTextFileWhole(assessmentDir + QStringLiteral("/VELDA/cwd.txt")).trimmed(),
              QDir(assessmentDir + QStringLiteral("/VELDA")).canonicalPath());
    // Zolvar's hand-over file holds what Velda wrote, so it was copied rather than made anew.
    EXPECT_EQ(ReadTextFileWhole(assessmentDir + QStringLiteral("/ZOLVAR/") + Id(id) + QStringLiteral(".e2z")),
              QStringLiteral("hand over %1\r\n").arg(id));

    const QString veldaDir = assessmentDir + QStringLiteral("/VELDA/");
    const QString zolvarDir = assessmentDir + QStringLiteral("/ZOLVAR/");
    const QString models = Manager().ModelsDirectory();
    // Each run script execs its engine with the input file. Every path is shell-quoted because the
    // models folder name holds a space, quotes and $HOME.
    EXPECT_EQ(ReadTextFileWhole(veldaDir + QStringLiteral("run_P_a1.sh")),
              QStringLiteral("#!/bin/sh\nexec ") + ShellQuoted(models + QStringLiteral("Varurodeda")) + QLatin1Char(' ')
                  + ShellQuoted(veldaDir + Id(id) + QStringLiteral(".vld")) + QLatin1Char('\n'));
    // Zolvar's script first copies the hand-over file from the Velda folder and ends with exit
    // code 1 if the copy fails.
    EXPECT_EQ(ReadTextFileWhole(zolvarDir + QStringLiteral("run_P_a1.sh")),
              QStringLiteral("#!/bin/sh\ncp -- ") + ShellQuoted(veldaDir + Id(id) + QStringLiteral(".e2z"))
                  + QLatin1Char(' ') + ShellQuoted(zolvarDir + Id(id) + QStringLiteral(".e2z"))
                  + QStringLiteral(" || exit 1\nexec ") + ShellQuoted(models + QStringLiteral("Devaravuvuv"))
                  + QLatin1Char(' ') + ShellQuoted(zolvarDir + Id(id) + QStringLiteral(".zvr")) + QLatin1Char('\n'));
    // No message reached the user interface.
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('\n'));
}

// How a failed engine ends up in the assessment.
struct TFailureCase {
    const char* name;
    // sh script bodies for the two engines; an empty zolvar means no Zolvar engine is written.
    QString velda;
    QString zolvar;
    // With %1 the assessment ID and %2 its folder.
    QString errorMessage;
    bool veldaReport; // the Velda summary was read
    bool zolvarInput; // Zolvar got as far as writing its input
    // Whether Scen.bfo reached the top of the projects folder.
    bool cacheFilled;
};

TEST_F(GandaChainTest, FailedEnginesLeaveTheirTextAndNoValidResults)
{
    // Writes an error file with '*' comment lines, an empty line and two ERROR lines, one of which
    // holds a comma and quotes.
    const QString veldaErrors = QStringLiteral(
        "d=$(dirname \"$1\"); s=$(basename \"$1\" .vld)\n"
        "printf '* VELDA error report\\r\\nERROR: no weather\\r\\n\\r\\n* note\\r\\nERROR: bad, \"date\"\\r\\n' "
        "> \"$d/$s.err\"\n");
    // Writes only the scenario's .bfo file, without any marker.
    const QString veldaFiles = QStringLiteral("d=$(dirname \"$1\"); printf 'bfo\\r\\n' > \"$d/Scen.bfo\"\n");
    // The first case shows how error lines become the message. '*' lines and empty lines are
    // dropped, each kept line is quoted, and an inner quote is doubled, so ERROR: bad, "date"
    // becomes "ERROR: bad, ""date""". Velda failures leave no Velda report and no cache; the last
    // three cases fail in Zolvar after Velda succeeded.
    const std::vector<TFailureCase> cases = {
        {"exit 0 without marker, with error lines", veldaErrors + veldaFiles, ZolvarSuccess(),
         QStringLiteral("running model VELDA failed: the engine did not write velda.ok@"
                        "\"Error in model: VELDA\",\"ERROR: no weather\",\"ERROR: bad, \"\"date\"\"\""),
         false, false, false},
        {"non-zero exit", VeldaSuccess() + QStringLiteral("\nexit 3"), ZolvarSuccess(),
         QStringLiteral("running model VELDA failed: the engine ended with exit code 3"), false, false, false},
        {"crash by signal", veldaFiles + QStringLiteral("kill -SEGV $$"), ZolvarSuccess(),
         QStringLiteral("running model VELDA failed: the engine was ended by signal SIGSEGV"), false, false, false},
        {"no hand-over file", VeldaSuccess() + QStringLiteral("\nrm \"$d/$s.e2z\""), ZolvarSuccess(),
         QStringLiteral("running model ZOLVAR failed: File not found %2/VELDA/%1.e2z"), true, true, true},
        {"Zolvar error without marker", VeldaSuccess(),
         QStringLiteral("d=$(dirname \"$1\"); s=$(basename \"$1\" .zvr)\n"
                        "printf '*\\r\\nERROR: pond dry\\r\\n' > \"$d/$s.err\""),
         QStringLiteral("running model ZOLVAR failed: the engine did not write zolvar.ok@"
                        "\"Error in model: ZOLVAR\",\"ERROR: pond dry\""),
         true, true, true},
        {"Zolvar engine missing", VeldaSuccess(), QString(),
         QStringLiteral("running model ZOLVAR failed: the engine was not found: {models}Devaravuvuv"), true, true,
         true},
    };
    // Each case starts from empty models and projects folders, so no engine or file from the
    // previous case carries over.
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(ModelsDir()).removeRecursively();
        QDir().mkpath(ModelsDir());
        QDir(ProjectsDir()).removeRecursively();
        QDir().mkpath(ProjectsDir());
        WriteEngine(QStringLiteral("Varurodeda"), c.velda);
        // Leaving the Zolvar engine out gives the engine-not-found case.
        if (!c.zolvar.isEmpty())
            WriteEngine(QStringLiteral("Devaravuvuv"), c.zolvar);
        const TStoredProject project = MakeProject(1);
        const qint32 id = project.assessmentIds[0];
        // Preset to True so the check below shows that the failure resets it.
        SetColumn(id, QStringLiteral("VALIDRESULTS"), QStringLiteral("'True'"));
        const QString directory = Manager().AssessmentDirectory(project.projectId, id);

        EXPECT_FALSE(RunProject(project.projectId));

        // {models} becomes the models folder, %1 the assessment ID and %2 the assessment folder.
        EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")),
                  QString(c.errorMessage).replace(QStringLiteral("{models}"), Manager().ModelsDirectory())
                      .arg(id)
                      .arg(directory));
        EXPECT_EQ(Column(id, QStringLiteral("VALIDRESULTS")), QStringLiteral("False"));
        const QString veldaHeading = QStringLiteral("@Summary output of model: VELDA@") + QString(30, QLatin1Char('-'))
                                     + QLatin1Char('@');
        const QString report = Column(id, QStringLiteral("ASSESSMENTREPORT"));
        EXPECT_EQ(report.startsWith(veldaHeading), c.veldaReport) << report;
        // Zolvar never finishes in any case, so its block is never in the report.
        EXPECT_FALSE(report.contains(QStringLiteral("ZOLVAR REPORT"))) << report;
        EXPECT_EQ(QFileInfo::exists(directory + QStringLiteral("/ZOLVAR/") + Id(id) + QStringLiteral(".zvr")),
                  c.zolvarInput);
        // In these cases the cache is filled exactly when Velda succeeded; the Scen.bfo the first
        // case wrote stays out of it.
        EXPECT_EQ(QFileInfo::exists(ProjectsDir() + QStringLiteral("Scen.bfo")), c.cacheFilled);
    }
}

TEST_F(GandaChainTest, ErrorAndSummaryFilesWithoutContent)
{
    // Only comment lines in the error file, no start marker in the summary.
    WriteEngine(QStringLiteral("Varurodeda"),
                QStringLiteral("d=$(dirname \"$1\"); s=$(basename \"$1\" .vld)\n"
                               "printf '* one\\r\\n** two\\r\\n' > \"$d/$s.err\"\n"
                               "printf 'no block here\\r\\nEnd of VELDA REPORT\\r\\n' > \"$d/$s.sum\"\n"
                               ": > \"$d/velda.ok\""));
    const TStoredProject project = MakeProject(1);
    const qint32 id = project.assessmentIds[0];
    TdcAssessments assessments;
    assessments.SetColumnFilter(AssessmentsTable::AssessmentId, id);
    assessments.Open();
    TVarnakModel& velda = *Manager().Models()[0];

    // Runs the Velda model alone, directly on the assessment. The engine exits 0 and leaves its
    // marker, so the run succeeds.
    EXPECT_TRUE(velda.Run(assessments.Item(), Manager().AssessmentDirectory(project.projectId, id), true));

    // With only comment lines in the error file, the message is just the quoted heading entry.
    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")), QStringLiteral("\"Error in model: VELDA\""));
    // Without a start marker nothing of the summary file is kept, not even the end-marker line, so
    // only the heading and dashes remain.
    EXPECT_EQ(Column(id, QStringLiteral("ASSESSMENTREPORT")),
              QStringLiteral("@Summary output of model: VELDA@") + QString(30, QLatin1Char('-')) + QLatin1Char('@'));
    QStringList lines;
    // Appends the heading, an empty line and the error message to the given list.
    velda.AddSummaryOutput(assessments.Item(), lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Summary output of model:VELDA"), QString(),
                                  QStringLiteral("\"Error in model: VELDA\"")}));
}

TEST_F(GandaChainTest, CaptionLeavingTheFolderFailsOnlyItsAssessment)
{
    WriteEngine(QStringLiteral("Varurodeda"), VeldaSuccess());
    WriteEngine(QStringLiteral("Devaravuvuv"), ZolvarSuccess());
    const TStoredProject project = MakeProject(2);
    const qint32 bad = project.assessmentIds[0];
    const qint32 good = project.assessmentIds[1];
    SetColumn(bad, QStringLiteral("CAPTION"), QStringLiteral("'a/../../x'"));
    // Files present before the run, so new ones can be spotted afterwards.
    const QStringList outside = Tree(scratch.Path());

    EXPECT_FALSE(RunProject(project.projectId));

    // Only this assessment fails: the other still gets valid results, while the project run as a
    // whole reports failure.
    EXPECT_EQ(Column(bad, QStringLiteral("ERRORMESSAGE")),
              QStringLiteral("running model VELDA failed: The assessment caption \"a/../../x\" cannot be used in a "
                             "file name: it may not contain \"/\", \"\\\" or control characters."));
    EXPECT_EQ(Column(bad, QStringLiteral("VALIDRESULTS")), QStringLiteral("False"));
    EXPECT_EQ(Column(good, QStringLiteral("VALIDRESULTS")), QStringLiteral("True"));
    // Nothing new anywhere but below the projects folder.
    QStringList created;
    for (const QString& file : Tree(scratch.Path()))
        if (!outside.contains(file) && !file.startsWith(QStringLiteral("data/projects/")))
            created << file;
    EXPECT_EQ(created, QStringList{}) << created.join(QLatin1Char('\n'));
    // Seen from the VELDA folder, a/../../x lands on <assessment>/x, and nothing was written
    // there.
    EXPECT_FALSE(QFileInfo::exists(Manager().AssessmentDirectory(project.projectId, bad) + QStringLiteral("/x")));
}

TEST_F(GandaChainTest, SubstanceRemarksDecideWhetherTheAssessmentRuns)
{
    // Velda always fails with exit code 3, so any assessment that starts ends in an engine error.
    WriteEngine(QStringLiteral("Varurodeda"), VeldaSuccess() + QStringLiteral("\nexit 3"));
    WriteEngine(QStringLiteral("Devaravuvuv"), ZolvarSuccess());
    const QString warned = QStringLiteral("{W}");
    // Unlike the clean substance, this one has OPTDSPCRP=2, no INCOMPLETE item and no checksum;
    // the check answers with the canopy warning below.
    kimo.info[warned] = {QStringLiteral("SUBSTANCECODE=Warned"), QStringLiteral("OPTCOFFRECODE=3"),
                         QStringLiteral("OPTDSPCRP=2"), QStringLiteral("OPTCNTLIQTRAREF=Yes")};
    const QString canopy = QStringLiteral("Only the canopy process option \"Lumped\" using 10 d for the half life is "
                                          "valid for the Kaldan paddy rice scenarios. (substance: Warned)");
    const TStoredProject project = MakeProject(1);
    const qint32 id = project.assessmentIds[0];
    const QString directory = Manager().AssessmentDirectory(project.projectId, id);
    SetColumn(id, QStringLiteral("SUBSTANCEGUID"), QuotedSQL(warned));
    SetColumn(id, QStringLiteral("VALIDRESULTS"), QStringLiteral("'True'"));
    QDir().mkpath(directory);
    // A file from earlier results shows whether the folder gets emptied.
    WriteTextFile(directory + QStringLiteral("/kept.txt"), QStringLiteral("old results"));

    // Cancelled: the folder and the valid results stay as they were.
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("Selected substance for assessment P_a1 has warnings. Are you sure you want to start the "
                             "calculation for this assessment?"),
              TAnswer::Cancel);
    // After Cancel at the confirmation, the warning and the cancel note are stored, the engine
    // never starts, and the old results stay valid.
    EXPECT_FALSE(RunProject(project.projectId));
    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")),
              QStringLiteral("[WARNING]") + canopy + QStringLiteral("; --> Simulation canceled by user due to warnings."));
    EXPECT_EQ(Column(id, QStringLiteral("VALIDRESULTS")), QStringLiteral("True"));
    EXPECT_TRUE(QFileInfo::exists(directory + QStringLiteral("/kept.txt")));
    EXPECT_TRUE(ui.AllConsumed());

    // Continuing on errors: no question, the warning stays in front of the failure.
    Manager().SetContinueOnError(true);
    // With continue-on-error, the engine failure comes first, then '@', then the warning with the
    // note that the run started anyway; the folder was emptied.
    EXPECT_FALSE(RunProject(project.projectId));
    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")),
              QStringLiteral("running model VELDA failed: the engine ended with exit code 3@[WARNING]") + canopy
                  + QStringLiteral("; --> Simulation started with warnings."));
    EXPECT_FALSE(QFileInfo::exists(directory + QStringLiteral("/kept.txt")));

    // Errors: nothing runs, nothing is asked, the folder is not touched.
    kimo.info.erase(warned);
    // Restored so the last step can show that the folder is left alone.
    WriteTextFile(directory + QStringLiteral("/kept.txt"), QStringLiteral("old results"));
    // An unknown substance is an error: nothing starts and no question is asked.
    EXPECT_FALSE(RunProject(project.projectId));
    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")), QStringLiteral("[ERROR]Substance not found: {W}"));
    EXPECT_TRUE(QFileInfo::exists(directory + QStringLiteral("/kept.txt")));
    // Over all three steps the user saw two texts, both in the first step: the canopy warning,
    // then the question.
    EXPECT_EQ(ui.Texts(), (QStringList{canopy, QStringLiteral("Selected substance for assessment P_a1 has warnings. "
                                                              "Are you sure you want to start the calculation for "
                                                              "this assessment?")}));
}

TEST_F(GandaChainTest, UnselectedAssessmentsDoNotRun)
{
    WriteEngine(QStringLiteral("Varurodeda"), VeldaSuccess());
    WriteEngine(QStringLiteral("Devaravuvuv"), ZolvarSuccess());
    const TStoredProject project = MakeProject(2);
    // The first assessment is deselected, and the second still runs.
    SetColumn(project.assessmentIds[0], QStringLiteral("SELECTEDFOREXECUTION"), QStringLiteral("'False'"));

    EXPECT_TRUE(RunProject(project.projectId));

    // No folder is made for an assessment that is not selected.
    EXPECT_FALSE(QFileInfo::exists(Manager().AssessmentDirectory(project.projectId, project.assessmentIds[0])));
    EXPECT_EQ(Column(project.assessmentIds[1], QStringLiteral("VALIDRESULTS")), QStringLiteral("True"));
    EXPECT_FALSE(Manager().RunProject(nullptr));
}

TEST_F(GandaChainTest, WriteInputOnlyKeepsTheFolderAndStartsNothing)
{
    // If the engine were started, it would leave a file named ran.
    WriteEngine(QStringLiteral("Varurodeda"), QStringLiteral("touch \"$(dirname \"$1\")/ran\""));
    const TStoredProject project = MakeProject(1);
    const qint32 id = project.assessmentIds[0];
    const QString directory = Manager().AssessmentDirectory(project.projectId, id);
    QDir().mkpath(directory + QStringLiteral("/VELDA"));
    WriteTextFile(directory + QStringLiteral("/VELDA/kept.txt"), QStringLiteral("x"));
    TdcAssessments assessments;
    assessments.SetColumnFilter(AssessmentsTable::AssessmentId, id);
    assessments.Open();

    // Existing folder contents are kept, both inputs are written, and there are no run scripts or
    // engine output.
    EXPECT_TRUE(Manager().WriteInputOnly(assessments.Item()));

    const QString a = Id(project.projectId) + QLatin1Char('/') + Id(id) + QLatin1Char('/');
    EXPECT_EQ(Tree(ProjectsDir()), (QStringList{a + QStringLiteral("VELDA/") + Id(id) + QStringLiteral(".vld"),
                                                a + QStringLiteral("VELDA/kept.txt"),
                                                a + QStringLiteral("ZOLVAR/") + Id(id) + QStringLiteral(".zvr")}));
}

TEST_F(GandaChainTest, TheRealWritersReportAMissingScenario)
{
    // The program's own models: a scenario that has gone stops Velda before any file.
    TModelManager::DestroySingleton();
    // The new manager keeps its own models because UseTestModels is not called again.
    TModelManager::CreateSingleton(ui, kimo, ModelsDir());
    const TStoredProject project = MakeProject(1);
    const qint32 id = project.assessmentIds[0];
    // Points the assessment at scenario 77, which the writer is expected not to find.
    SetColumn(id, QStringLiteral("SCENARIOID"), QStringLiteral("77"));

    EXPECT_FALSE(RunProject(project.projectId));

    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")), QStringLiteral("running model VELDA failed: scenario not found"));
    // No file was written for the assessment; Tree lists files only, so an empty folder may
    // remain.
    EXPECT_EQ(Tree(Manager().AssessmentDirectory(project.projectId, id)), QStringList{});
}

TEST_F(GandaChainTest, SettingsOfTheManager)
{
    // The projects folder is <data path>/projects/, absolute, with a trailing slash, and it
    // exists.
    EXPECT_EQ(Manager().ProjectsDirectory(), QDir(DataPath()).absolutePath() + QStringLiteral("/projects/"));
    EXPECT_TRUE(QFileInfo(Manager().ProjectsDirectory()).isDir());
    // The bool decides whether the trailing slash is added.
    EXPECT_EQ(Manager().ProjectDirectory(12, true), Manager().ProjectsDirectory() + QStringLiteral("12/"));
    EXPECT_EQ(Manager().ProjectDirectory(12, false), Manager().ProjectsDirectory() + QStringLiteral("12"));

    // Reading before anything was written throws EInOutError.
    EXPECT_EQ(MessageOf<EInOutError>([&] { Manager().ReadLastOpenedProject(); }),
              QStringLiteral("Registry key nog found SOFTWARE/GANDA/VERSION_2_KD\\LastOpenedProject"));
    Manager().WriteLastOpenedProject(42);
    EXPECT_EQ(Manager().ReadLastOpenedProject(), 42);

    // With DataPath blanked in the machine registry, creating the manager throws and leaves no
    // singleton, which TearDown's check allows for.
    TModelManager::DestroySingleton();
    TRegistryStore(TRegistryScope::Machine).WriteString(QStringLiteral("SOFTWARE/GANDA/VERSION_2_KD"),
                                                         QStringLiteral("DataPath"), QString());
    EXPECT_EQ(MessageOf<EInOutError>([&] { TModelManager::CreateSingleton(ui, kimo, ModelsDir()); }),
              QStringLiteral("The data path (DataPath) is not set; Ganda cannot start."));
    EXPECT_FALSE(TModelManager::SingletonExists());
}

TEST(ExecuteExternalTest, ExitCodesAsTheCallerSeesThem)
{
    TTestUserInterface ui;
    const QString sh = QStringLiteral("/bin/sh");
    // A normal exit returns its exit code, here 7.
    EXPECT_EQ(ExecuteExternal(ui, sh, {QStringLiteral("-c"), QStringLiteral("exit 7")}, {}, 2), 7);
    // A process ended by SIGKILL returns 2147483647, and a program that cannot be started returns
    // -1.
    EXPECT_EQ(ExecuteExternal(ui, sh, {QStringLiteral("-c"), QStringLiteral("kill -KILL $$")}, {}, 2), 2147483647);
    EXPECT_EQ(ExecuteExternal(ui, QStringLiteral("/nonexistent/engine"), {}, {}, 0), -1);
    // The working directory argument is applied: pwd inside the shell is /, so the command exits
    // 0.
    EXPECT_EQ(ExecuteExternal(ui, sh, {QStringLiteral("-c"), QStringLiteral("[ \"$(pwd)\" = / ]")},
                              QStringLiteral("/"), 1),
              0);
}

TEST_F(GandaChainTest, ScenarioCaptionLeavingTheFolderIsRefusedByTheWriters)
{
    TModelManager::DestroySingleton();
    TModelManager::CreateSingleton(ui, kimo, ModelsDir());
    const TStoredProject project = MakeProject(1);
    const qint32 id = project.assessmentIds[0];
    // Scenario 1 gets a caption that climbs out of the folder with '..'.
    Db().ExecSQL(QStringLiteral("UPDATE SCENARIOS SET CAPTION='a/../../x' WHERE SCENARIOID=1"));
    const QStringList before = Tree(scratch.Path());

    EXPECT_FALSE(RunProject(project.projectId));

    // The program's own Velda writer refuses the caption, and unlike the assessment-caption case,
    // no new file appears anywhere in the scratch folder.
    EXPECT_EQ(Column(id, QStringLiteral("ERRORMESSAGE")),
              QStringLiteral("running model VELDA failed: The scenario caption \"a/../../x\" cannot name a file in "
                             "the model folder."));
    QStringList created;
    for (const QString& file : Tree(scratch.Path()))
        if (!before.contains(file))
            created << file;
    EXPECT_EQ(created, QStringList{}) << created.join(QLatin1Char('\n'));
}
