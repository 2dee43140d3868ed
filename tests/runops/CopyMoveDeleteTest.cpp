// Copying, moving and deleting runs on a copy of the demonstration database: the
// rows and files before and after, the questions, and failures half way that must
// leave the database and the run directory as they were.
#include "RunOpsFixture.h"

#include "database/TDataset.h"

#include <QDir>

namespace {

// The detail tables a copy carries over row by row; both copy tests compare these tables between
// source and copy.
const char* const kDetails[] = {"CntSysEql", "CntSysNeq", "RunPrintOutputDepths", "RunPrintVariables"};

// Records what the progress window is asked to show.
class TRecordingProgress : public ICopyProgress {
public:
    void Open() override { events << QStringLiteral("open"); }
    // Each report is recorded as "scanned/copied", so the first report of a table, before any row
    // is copied, reads "0/0".
    void Show(int scanned, int copied) override { events << QStringLiteral("%1/%2").arg(scanned).arg(copied); }
    void Close() override { events << QStringLiteral("close"); }
    QStringList events;
};

class CopyRunTest : public RunOpsTest {
protected:
    QString RunText(int runId, const char* column) const
    {
        // Reads one RUNS column of a run as text, using the fixture's connection rather than the
        // dataset.
        return Sql(QStringLiteral("SELECT %1 FROM RUNS WHERE RUNID = %2").arg(QLatin1String(column)).arg(runId))
            .toString();
    }
    // The data module's Runs dataset: its current record is what CopyCurrentRun copies, and after
    // a copy it is moved to the new run.
    TDataset& Runs() const { return dm->Table(QStringLiteral("Runs")); }
};

TEST_F(CopyRunTest, ACopyTakesTheSettingsAndDetailRowsButNotTheResultsOrFiles)
{
    // Run 1 as a calculated run with files, an extra initial content and a
    // vertical-profile date (which is not copied).
    Exec(QStringLiteral("UPDATE RUNS SET RESULTSSUMMARY = 'Available', RESULTSDETAILED = 'Available', "
                        "RESULTSREPORT = 'Yes', DISABLERESULTS = 'No' WHERE RUNID = 1"));
    // An extra CNTSYSEQL row for run 1, so every copy of run 1 must carry three rows there
    // (checked after the loop).
    Exec(QStringLiteral("INSERT INTO CNTSYSEQL (RUNID, Z, CNTSYSEQL) VALUES (1, 25, 0.75)"));
    Exec(QStringLiteral("UPDATE RUNPRINTVARIABLES SET CONLIQDRA = 'Yes' WHERE RUNID = 1"));
    // Files belonging to run 1, plus the met file; a copy must not add any files to the run
    // directory.
    for (const char* name : {"1.vld", "1.sum", "1.out", "WESTDAL.met"})
        PutFile(QDir(runDir).filePath(QLatin1String(name)));
    const QStringList filesBefore = FileNames(runDir);
    // The dataset is refreshed so it sees the rows changed with plain SQL.
    Runs().Refresh();

    struct TCase {
        int source;
        int copy;
        const char* name;
    };
    // The copy of a copy; and a standard-scenario run, whose copy is editable.
    for (const TCase& c : {TCase{1, 7, "copy_Maize on sand, groundwater series"},
                           TCase{7, 8, "copy_copy_Maize on sand, groundwater series"},
                           TCase{6, 9, "copy_MAIZE-ZANDVLIET"}}) {
        SCOPED_TRACE(c.source);
        operations->GoToRun(c.source);
        TRecordingProgress progress;
        // Each copy takes the next free ID: 7 from run 1, 8 from run 7, 9 from run 6; every copy
        // adds one more "copy_" in front of the source name.
        EXPECT_EQ(operations->CopyCurrentRun(&progress), c.copy);

        EXPECT_EQ(Runs().Integer(QStringLiteral("RUNID")), c.copy) << "the window shows the copy";
        EXPECT_EQ(RunText(c.copy, "NAME"), QLatin1String(c.name));
        EXPECT_EQ(RunText(c.copy, "PROJECTID"), RunText(c.source, "PROJECTID"));
        EXPECT_EQ(RunText(c.copy, "LOCATIONCODE"), RunText(c.source, "LOCATIONCODE"));
        EXPECT_EQ(RunText(c.copy, "COMMENTS"), RunText(c.source, "COMMENTS"));
        // The result flags are reset even though the source says Available, since the copy has no
        // result files.
        EXPECT_EQ(RunText(c.copy, "RESULTSSUMMARY"), QStringLiteral("NotAvailable"));
        EXPECT_EQ(RunText(c.copy, "RESULTSDETAILED"), QStringLiteral("NotAvailable"));
        EXPECT_EQ(RunText(c.copy, "RESULTSREPORT"), QStringLiteral("No"));
        // Every copy is unrestricted, including the copy of run 6, so a copy of a
        // standard-scenario run can be edited.
        EXPECT_EQ(RunText(c.copy, "ISRESTRICTEDRUN"), QStringLiteral("No"));
        // The modification date is the fixture clock's date, not the source row's date.
        EXPECT_EQ(Sql(QStringLiteral("SELECT MODIFICATIONDATE FROM RUNS WHERE RUNID = %1").arg(c.copy)).toDate(),
                  QDate(2031, 5, 17));
        for (const char* table : kDetails)
            EXPECT_EQ(DetailRows(QLatin1String(table), c.copy), DetailRows(QLatin1String(table), c.source)) << table;
        // Vertical-profile dates are left out of the copy; the source keeps its two (checked after
        // the loop).
        EXPECT_EQ(Count(QStringLiteral("RUNPRINTVERTPROFDATES WHERE RUNID = %1").arg(c.copy)), 0);

        // One progress window per detail table, counting from 0 up to the rows copied.
        ASSERT_EQ(progress.events.count(QStringLiteral("open")), 4);
        EXPECT_EQ(progress.events.count(QStringLiteral("close")), 4);
        EXPECT_EQ(progress.events.mid(0, 2), (QStringList{QStringLiteral("open"), QStringLiteral("0/0")}));
        EXPECT_EQ(progress.events.last(), QStringLiteral("close"));
    }
    EXPECT_EQ(DetailRows(QStringLiteral("CntSysEql"), 7).size(), 3);
    EXPECT_EQ(RunText(1, "RESULTSSUMMARY"), QStringLiteral("Available")) << "the source keeps its results";
    EXPECT_EQ(Count(QStringLiteral("RUNPRINTVERTPROFDATES WHERE RUNID = 1")), 2);
    EXPECT_EQ(FileNames(runDir), filesBefore) << "no files are copied";
    // Copying shows the user no message and asks no question.
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('|');
    // Prompts are switched back on once the copy is done.
    EXPECT_TRUE(dm->PromptsAreOn());
}

TEST_F(CopyRunTest, ACopyThatFailsHalfWayLeavesNothingBehind)
{
    struct TCase {
        const char* what;
        QStringList setUp;
        const char* raised; // part of the error text
    };
    // The name still fits its column when it is stored for run 2, but "copy_" adds five characters
    // and the copy's insert fails with a truncation error.
    const QString longName(251, QLatin1Char('n'));
    // The trigger fires only for rows of a new run (RUNID > 6) at depth 25, so the first detail
    // table copies and the second fails part of the way through.
    const TCase cases[] = {
        {"a name too long for its column with copy_ in front",
         {QStringLiteral("UPDATE RUNS SET NAME = '%1' WHERE RUNID = 2").arg(longName)},
         "truncation"},
        {"the second detail table refuses a copied row",
         {QStringLiteral("UPDATE RUNS SET NAME = 'short' WHERE RUNID = 2"),
          QStringLiteral("INSERT INTO CNTSYSNEQ (RUNID, Z, CNTSYSNEQ) VALUES (2, 25, 0.5)"),
          QStringLiteral("CREATE EXCEPTION E_NO_DEPTH 'no copies at depth 25'"),
          QStringLiteral("CREATE TRIGGER NO_DEPTH FOR CNTSYSNEQ BEFORE INSERT AS BEGIN "
                         "IF (NEW.RUNID > 6 AND NEW.Z = 25) THEN EXCEPTION E_NO_DEPTH; END")},
         "no copies at depth 25"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.setUp)
            Exec(sql);
        // Refreshed and put back on run 2 each time, because the setup SQL changed rows under the
        // dataset.
        Runs().Refresh();
        operations->GoToRun(2);
        const int runsBefore = Runs().RecordCount();
        QStringList before;
        for (const char* table : kDetails)
            before << DetailRows(QLatin1String(table), 2);

        const QString raised = Outcome([&] { operations->CopyCurrentRun(); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("EDatabaseError")) && raised.contains(QLatin1String(c.raised)))
            << raised;

        // Still six runs and no detail row for any ID above 6: the new run row and the detail rows
        // already copied are undone together.
        EXPECT_EQ(Count(QStringLiteral("RUNS")), 6);
        for (const char* table : kDetails)
            EXPECT_EQ(Count(QStringLiteral("%1 WHERE RUNID > 6").arg(QLatin1String(table))), 0) << table;
        QStringList after;
        for (const char* table : kDetails)
            after << DetailRows(QLatin1String(table), 2);
        EXPECT_EQ(after, before);
        EXPECT_EQ(Runs().State(), TDatasetState::Browse);
        // The dataset shows the same number of runs as before, so the failed copy is not listed.
        EXPECT_EQ(Runs().RecordCount(), runsBefore) << "the undone copy is not shown";
        EXPECT_EQ(Runs().Integer(QStringLiteral("RUNID")), 2) << "back on the source";
        EXPECT_TRUE(FileNames(runDir).isEmpty());
    }
    // Once the cause is gone the next copy takes the next free ID.
    Exec(QStringLiteral("DROP TRIGGER NO_DEPTH"));
    Runs().Refresh();
    // Once the trigger is gone, copying run 2 gets ID 7, so the failed attempts left no run behind
    // under that ID.
    EXPECT_EQ(operations->CopyCurrentRun(), 7);
}

// ---- moving --------------------------------------------------------------------------

class MoveRunTest : public RunOpsTest {};

TEST_F(MoveRunTest, TheProjectListAndMovesWithTheirOutcome)
{
    // Every project is offered, shown as its name with "(ID=n)", in project ID order.
    const QList<TProjectChoice> targets = operations->MoveTargets();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].text, QStringLiteral("Demonstration project (ID=1)"));
    EXPECT_EQ(targets[0].projectId, 1);
    EXPECT_EQ(targets[1].text, QStringLiteral("Second demonstration project (ID=2)"));
    EXPECT_EQ(targets[1].projectId, 2);

    // A run that stays where it is gets no update at all: any update is refused here.
    Exec(QStringLiteral("CREATE EXCEPTION E_NO_UPDATE 'runs are not updated'"));
    // Any update of run 3 is refused, so the "3 to 1" case can only pass if a run already in that
    // project gets no update at all.
    Exec(QStringLiteral("CREATE TRIGGER NO_UPDATE FOR RUNS BEFORE UPDATE AS BEGIN "
                        "IF (NEW.RUNID = 3) THEN EXCEPTION E_NO_UPDATE; END"));

    struct TCase {
        int run;
        int project;
        const char* outcome; // "moved", "stayed" or the error
        int projectAfter;
    };
    // The cases run in order on one database: run 1 moves and then stays; run 3 stays in 1 and its
    // refused move to 2 raises; project 99 is an internal error; run 77 has no row, so the query
    // reads 0.
    const TCase cases[] = {
        {1, 2, "moved", 2},
        {1, 2, "stayed", 2},
        {3, 1, "stayed", 1},
        {3, 2, "EDatabaseError", 1}, // the refusal leaves it where it was
        {4, 99, "EKaldaError: Internal error", 1},
        {77, 1, "EKaldaError: Run 77 does not exist in this database.", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("run %1 to %2").arg(c.run).arg(c.project).toStdString());
        QString outcome;
        // MoveRun's boolean becomes "moved" or "stayed"; the text of a raised exception replaces
        // it below.
        const QString raised = Outcome([&] { outcome = operations->MoveRun(c.run, c.project) ? "moved" : "stayed"; });
        if (raised != QLatin1String("<none>"))
            outcome = raised;
        EXPECT_TRUE(outcome.startsWith(QLatin1String(c.outcome))) << outcome;
        EXPECT_EQ(Sql(QStringLiteral("SELECT PROJECTID FROM RUNS WHERE RUNID = %1").arg(c.run)).toInt(), c.projectAfter);
    }
    // The projects table follows the chosen project; the runs table with it.
    TDataset& projects = dm->Table(QStringLiteral("Projects"));
    // Run 4 is in project 1, so the Projects dataset starts there and follows the move to project
    // 2.
    operations->GoToRun(4);
    EXPECT_EQ(projects.Integer(QStringLiteral("PROJECTID")), 1);
    EXPECT_TRUE(operations->MoveRun(4, 2));
    EXPECT_EQ(projects.Integer(QStringLiteral("PROJECTID")), 2);
    dm->Table(QStringLiteral("Runs")).Refresh();
    EXPECT_TRUE(dm->Table(QStringLiteral("Runs")).Locate(QStringLiteral("RUNID"), 4));
    // Project 2 now holds its two template runs plus runs 1 and 4, which makes four.
    EXPECT_EQ(Count(QStringLiteral("RUNS WHERE PROJECTID = 2")), 4);
}

TEST_F(MoveRunTest, AProjectRemovedMeanwhileIsAConstraintViolationAndNothingMoves)
{
    // The window still lists project 2, which another user has just deleted.
    Exec(QStringLiteral("DELETE FROM RUNS WHERE PROJECTID = 2"));
    Exec(QStringLiteral("DELETE FROM PROJECTS WHERE PROJECTID = 2"));
    const QString raised = Outcome([&] { operations->MoveRun(1, 2); });
    // The database refuses the move, and run 1 stays in project 1.
    EXPECT_TRUE(raised.startsWith(QStringLiteral("EDatabaseError"))) << raised;
    EXPECT_EQ(Sql(QStringLiteral("SELECT PROJECTID FROM RUNS WHERE RUNID = 1")).toInt(), 1);
}

// ---- deleting ------------------------------------------------------------------------

class DeleteRunsTest : public RunOpsTest {
protected:
    void SetUp() override
    {
        // Files for several runs, including 1.SUM in upper case and 10.vld, whose name starts with
        // "1" but which belongs to run 10.
        RunOpsTest::SetUp();
        for (const char* name : {"1.vld", "1.SUM", "1.out", "10.vld", "2.vld", "5.sum", "6.vld", "WESTDAL.met"})
            PutFile(QDir(runDir).filePath(QLatin1String(name)));
    }
};

TEST_F(DeleteRunsTest, RunsAndProjectsGoWithTheirFilesOnlyWhenTheRowsDo)
{
    struct TCase {
        const char* what;
        std::function<void()> remove;
        TAnswer answer;
        QString trigger; // a refusal set up before the delete
        const char* raised;
        int runsLeft;
        QStringList filesLeft;
    };
    // All eight names in the order FileNames sorts them, with upper case before lower case, so
    // "1.SUM" comes before "1.out".
    const QStringList all{"1.SUM", "1.out", "1.vld", "10.vld", "2.vld", "5.sum", "6.vld", "WESTDAL.met"};
    const QString refuseRun2 = QStringLiteral(
        "CREATE TRIGGER KEEP_RUN FOR RUNS BEFORE DELETE AS BEGIN IF (OLD.RUNID = 2) THEN EXCEPTION E_KEEP; END");
    // The cases build on each other: a refused run keeps its files; deleting run 1 removes 1.* but
    // not 10.vld; project 1 fails as a whole because run 2 is still refused; project 2 takes runs
    // 5 and 6 with 5.sum and 6.vld.
    const TCase cases[] = {
        {"run answered No", [&] { operations->DeleteRun(1); }, TAnswer::No, {}, "EAbort", 6, all},
        {"run whose row is refused", [&] { operations->DeleteRun(2); }, TAnswer::Yes, refuseRun2, "EDatabaseError", 6,
         all},
        {"run", [&] { operations->DeleteRun(1); }, TAnswer::Yes, {}, "<none>", 5,
         {"10.vld", "2.vld", "5.sum", "6.vld", "WESTDAL.met"}},
        {"project whose second run is refused", [&] { operations->DeleteProject(1); }, TAnswer::Yes, {},
         "EDatabaseError", 5, {"10.vld", "2.vld", "5.sum", "6.vld", "WESTDAL.met"}},
        {"project", [&] { operations->DeleteProject(2); }, TAnswer::Yes, {}, "<none>", 3,
         {"10.vld", "2.vld", "WESTDAL.met"}},
    };
    // The exception is created once before the loop, because the trigger from the second case uses
    // it and stays for the later cases.
    Exec(QStringLiteral("CREATE EXCEPTION E_KEEP 'this run stays'"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.trigger.isEmpty())
            Exec(c.trigger);
        ui.ClearTranscript();
        // Each case expects exactly one confirmation, answered with the case's answer.
        ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), c.answer);
        const QString raised = Outcome(c.remove);
        EXPECT_TRUE(raised.startsWith(QLatin1String(c.raised))) << raised;
        EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Confirmation: Delete record ?")});
        EXPECT_EQ(Count(QStringLiteral("RUNS")), c.runsLeft);
        EXPECT_EQ(FileNames(runDir), c.filesLeft);
        // Detail rows go with their run, and only then.
        EXPECT_EQ(Count(QStringLiteral("RUNPRINTOUTPUTDEPTHS")), 9 * c.runsLeft);
    }
    // Only project 1 is left, and deleting project 2 a second time raises an error naming it.
    EXPECT_EQ(Count(QStringLiteral("PROJECTS")), 1);
    EXPECT_EQ(Outcome([&] { operations->DeleteProject(2); }),
              QStringLiteral("EKaldaError: Project 2 does not exist in this database."));
}

} // namespace
