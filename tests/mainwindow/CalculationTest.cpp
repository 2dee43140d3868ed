/*
 * Tests the run calculation at three levels: the pure rules for outcome records and error-text
 * fitting, whole calculations over a fresh scenario copy, and the batch program's calculate
 * command run as its own process. In the whole calculations, the engine's behaviour is set per run
 * through environment variables. TRecordingHost answers the calculator's options question and
 * records each engine start, outcome and beep. CalculationTest opens a new scene per test, builds
 * a calculator on it, and reads RUNS rows back by run id to check what was stored.
 */
#include "database/ApplicationErrorText.h"
#include "connection/BatchConnection.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "engine/RunFiles.h"
#include "database/ScenarioDatabase.h"
#include "operations/TRunCalculator.h"
#include "datamodule/TdmVelda.h"
#include "CalculationScene.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Sets an environment variable for the stand-in engine while the object lives.
class TEnvironment {
public:
    // Sets the variable at construction and unsets it at destruction, so the engine only sees it
    // for the scope of one test.
    TEnvironment(const char* name, const QByteArray& value) : m_name(name) { qputenv(name, value); }
    ~TEnvironment() { qunsetenv(m_name); }

private:
    // Only the pointer is kept, so `name` must outlive the object; the string literals passed here
    // do.
    const char* m_name;
};

// Records what the calculator reports instead of showing it, so tests can compare counts and
// sequences afterwards.
class TRecordingHost : public ICalculationHost {
public:
    // An empty `answer` acts as a cancelled options window, returning false. Otherwise the stored
    // options are copied out. `asked` counts every call either way.
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override
    {
        ++asked;
        if (!answer)
            return false;
        options = *answer;
        return true;
    }
    // One entry per engine start, e.g. index 2 of 4 for run id 2 gives "2/4:2".
    void EngineStarting(int index, int count, qint32 runId) override
    {
        progress << QStringLiteral("%1/%2:%3").arg(index).arg(count).arg(runId);
    }
    void RunRecorded(qint32 runId, int outcome, const QString&) override { outcomes << qMakePair(runId, outcome); }
    void Beep() override { ++beeps; }

    // The default answer accepts the window. The end-to-end test sets the second field to false
    // and then sees no message box on failure, so that field is stop-on-error.
    std::optional<TMultipleRunOptions> answer = TMultipleRunOptions{1, true};
    int asked = 0;
    int beeps = 0;
    QStringList progress;
    QList<QPair<qint32, int>> outcomes;
};

class CalculationTest : public ::testing::Test, protected TCalculationScene {
protected:
    void SetUp() override { OpenScene("Calc"); }
    void TearDown() override { CloseScene(); }
    // Reads five RUNS columns of one run into named keys. With no such row, `next()` fails and
    // every value is an invalid QVariant.
    QVariantMap Row(int runId)
    {
        QSqlQuery q = ExecSQL(m_db, "SELECT RESULTSSUMMARY, RESULTSDETAILED, RESULTSREPORT, SELECTEDFOREXECUTION, "
                                    "MODELERRORTEXT FROM RUNS WHERE RUNID=" + QString::number(runId));
        q.next();
        return {{"summary", q.value(0)}, {"detailed", q.value(1)}, {"report", q.value(2)},
                {"selected", q.value(3)}, {"error", q.value(4)}};
    }
    // A new calculator per call, sharing the scene's data module, user interface, clock, host and
    // run directory, with the engine taken from the build's binary folder.
    TRunCalculator Calculator() { return TRunCalculator(*m_dm, m_ui, m_clock, m_host, m_runDir, BinDir()); }

    TRecordingHost m_host;
};

} // namespace

// Each case gives the states written to both the summary and detailed columns, plus the stored
// error text, the message, its kind and whether the loop stops. An engine error without
// stop-on-error records "boom" but shows nothing and continues. The unknown outcome 7 is recorded
// as an internal error. The kind is only compared when a message exists.
TEST(CalculationRulesTest, OutcomeTable)
{
    struct Case {
        int outcome;
        bool stopOnError;
        const char* states;
        const char* errorText;
        const char* message;
        TMsgKind kind;
        bool stops;
    };
    const Case cases[] = {
        {eoSuccess, true, "", "", "", TMsgKind::Error, false},
        {eoEngineError, true, "Error", "boom", "boom", TMsgKind::Error, true},
        {eoEngineError, false, "Error", "boom", "", TMsgKind::Error, false},
        {eoNotStarted, false, "Error", "Run interrupted, could not create process",
         "Run interrupted, could not create process", TMsgKind::Error, true},
        {eoInterrupted, false, "Error", "Run interrupted, possibly by ^C from keyboard",
         "Run interrupted, possibly by ^C from keyboard", TMsgKind::Warning, true},
        {7, false, "Error", "Internal error: unknown model state", "Internal error: unknown model state",
         TMsgKind::Error, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const TOutcomeRecord r = TRunCalculator::RecordFor(c.outcome, "boom", c.stopOnError);
        EXPECT_EQ(r.resultsSummary, c.states);
        EXPECT_EQ(r.resultsDetailed, c.states);
        EXPECT_EQ(r.errorText, c.errorText);
        EXPECT_EQ(r.message, c.message);
        if (!r.message.isEmpty()) {
            EXPECT_EQ(r.messageKind, c.kind);
        }
        EXPECT_EQ(r.stops, c.stops);
    }
}

// Text of up to 1800 characters is kept whole. Longer text is cut to 1800 and followed by a note
// naming the log file. A 400-character path would push 1800 plus the note past 2000, so the kept
// text must shrink instead; only its start and the note's end are checked.
TEST(CalculationRulesTest, ErrorTextAlwaysFitsItsColumn)
{
    const QString shortPath = "/r/17.ERR";
    EXPECT_EQ(TRunCalculator::FitErrorText(QString(1800, 'a'), shortPath), QString(1800, 'a'));
    const QString cut = TRunCalculator::FitErrorText(QString(5000, 'a'), shortPath);
    EXPECT_EQ(cut, QString(1800, 'a') + "\r< Listing not complete, see the HYDREL log file \"/r/17.ERR\" for complete "
                                        "information >");
    // however long the path, the stored text never exceeds the column
    const QString longPath = "/" + QString(400, 'p') + "/17.ERR";
    const QString fitted = TRunCalculator::FitErrorText(QString(5000, 'a'), longPath);
    EXPECT_LE(fitted.size(), 2000);
    EXPECT_TRUE(fitted.endsWith("for complete information >"));
    EXPECT_TRUE(fitted.startsWith(QString(100, 'a')));
}

// Options {2, false} run without stop-on-error. The mode makes only run 2 fail, and 5000 error
// bytes force the error text to be cut. The template has four selected runs, hence "1/4" to "4/4".
// There is one beep for the whole calculation.
TEST_F(CalculationTest, DemonstrationProjectEndToEnd)
{
    m_host.answer = TMultipleRunOptions{2, false};
    TEnvironment mode("VELDA_STANDIN_MODE", "2=error:13");
    TEnvironment bytes("VELDA_STANDIN_ERR_BYTES", "5000");
    Calculator().CalculateSelectedRuns();

    EXPECT_EQ(m_host.asked, 1);
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_EQ(m_host.progress, (QStringList{"1/4:1", "2/4:2", "3/4:3", "4/4:4"}));
    EXPECT_TRUE(m_ui.Texts().isEmpty()) << m_ui.Texts().join('|'); // no box without stop-on-error
    for (int run : {1, 3, 4}) {
        SCOPED_TRACE(run);
        const QVariantMap row = Row(run);
        EXPECT_EQ(row["summary"], "Available");
        EXPECT_EQ(row["detailed"], "Available");
        EXPECT_EQ(row["selected"], " ");
        EXPECT_EQ(row["error"].toString(), "");
        EXPECT_TRUE(HasSummary(m_runDir, run));
        EXPECT_FALSE(HasError(m_runDir, run));
    }
    const QVariantMap failed = Row(2);
    EXPECT_EQ(failed["summary"], "Error");
    EXPECT_EQ(failed["detailed"], "Error");
    // Successful runs are deselected (" "), and the failed one stays "Yes".
    EXPECT_EQ(failed["selected"], "Yes"); // kept for the next try
    const QString error = failed["error"].toString();
    EXPECT_TRUE(error.contains("\r< Listing not complete, see the HYDREL log file \"" + m_runDir))
        << error.right(200).toStdString();
    EXPECT_TRUE(error.endsWith("2.ERR\" for complete information >")) << error.right(120).toStdString();
    // The first '\r' at or after 1790 sits at 1800, so the stored text was cut exactly where
    // FitErrorText cuts.
    EXPECT_EQ(error.indexOf('\r', 1790) , 1800);
    // The failed run's input file and the run script stay in the run directory after the engine
    // ends.
    EXPECT_TRUE(QFile::exists(m_runDir + "/2.vld"));
    EXPECT_TRUE(QFile::exists(m_runDir + "/run.sh"));
}

// The default options stop on error. Run 2's interruption shows as a warning, run 3 is never
// started, and no input file is written for it.
TEST_F(CalculationTest, StopOnErrorStopsAtTheFailingRunWithItsBox)
{
    TEnvironment mode("VELDA_STANDIN_MODE", "2=interrupt");
    Calculator().CalculateSelectedRuns();
    EXPECT_EQ(m_ui.Transcript(), QStringList{"Warning: Run interrupted, possibly by ^C from keyboard"});
    EXPECT_EQ(Row(1)["summary"], "Available");
    EXPECT_EQ(Row(2)["error"], "Run interrupted, possibly by ^C from keyboard");
    EXPECT_EQ(Row(3)["summary"], "NotAvailable"); // never started
    EXPECT_FALSE(QFile::exists(m_runDir + "/3.vld"));
}

// With one selected run there is no options question and no beep. Its failure is shown even
// without stop-on-error, as the same text that was stored.
TEST_F(CalculationTest, OneSelectedRunAndNoneSelected)
{
    ExecSQL(m_db, "UPDATE RUNS SET SELECTEDFOREXECUTION=' ' WHERE RUNID<>3");
    m_dm->Table("Runs").Refresh();
    TEnvironment mode("VELDA_STANDIN_MODE", "error:2");
    Calculator().CalculateSelectedRuns();
    EXPECT_EQ(m_host.asked, 0); // no options window for one run
    EXPECT_EQ(m_host.beeps, 0);
    ASSERT_EQ(m_ui.Texts().size(), 1);
    EXPECT_EQ(m_ui.Texts().first(), Row(3)["error"].toString()); // a failure of the only run always shows
    EXPECT_EQ(Row(3)["summary"], "Error");

    // With no run selected, nothing is asked or started, and only the error box is shown.
    ExecSQL(m_db, "UPDATE RUNS SET SELECTEDFOREXECUTION=' '");
    m_dm->Table("Runs").Refresh();
    m_ui.ClearTranscript();
    Calculator().CalculateSelectedRuns();
    EXPECT_EQ(m_ui.Transcript(),
              QStringList{"Error: No runs selected in this project. Select a run by double clicking on the grid."});
}

// Cancelling the options means no engine start and no input file.
TEST_F(CalculationTest, CancelledOptionsCalculateNothing)
{
    m_host.answer.reset();
    Calculator().CalculateSelectedRuns();
    EXPECT_TRUE(m_host.progress.isEmpty());
    EXPECT_FALSE(QFile::exists(m_runDir + "/1.vld"));
}

// A missing end time makes writing run 2's input fail. The exception names the run, run 1 keeps
// its result, and runs 2 and 3 stay uncalculated with run 2 still selected.
TEST_F(CalculationTest, InputFileFailureEndsTheLoopAndNamesTheRun)
{
    ExecSQL(m_db, "UPDATE RUNS SET TIMEND=NULL WHERE RUNID=2");
    m_dm->Table("Runs").Refresh();
    try {
        Calculator().CalculateSelectedRuns();
        FAIL() << "no error";
    } catch (const EKaldaError& e) {
        EXPECT_TRUE(e.Message().startsWith("Run 2 was not calculated: ")) << e.Message();
    }
    EXPECT_EQ(Row(1)["summary"], "Available");
    EXPECT_EQ(Row(2)["summary"], "NotAvailable");
    EXPECT_EQ(Row(2)["selected"], "Yes");
    EXPECT_EQ(Row(3)["summary"], "NotAvailable");
    EXPECT_FALSE(QFile::exists(m_runDir + "/2.sum"));
}

// MAXITHDL 31 breaks a check rule. The error is turned into a validation-rule message quoting the
// constraint that names the column.
TEST_F(CalculationTest, ConstraintViolationsBecomeTheirMessages)
{
    TDataset& runs = m_dm->Table("Runs");
    runs.Edit();
    runs.SetValue("MAXITHDL", 31);
    try {
        // Prompts are off only inside the try, and are restored during unwinding before the catch
        // runs.
        TPromptsOff silent(*m_dm);
        runs.Post();
        FAIL() << "posted";
    } catch (const EDatabaseError& e) {
        const QString text = ApplicationErrorText(e, m_db);
        EXPECT_TRUE(text.startsWith("One or more values are prohibited by the validation rule \"")) << text;
        EXPECT_TRUE(text.contains("MaxItHdl", Qt::CaseInsensitive)) << text;
        EXPECT_TRUE(text.endsWith("\".")) << text;
    }
    // Drops the rejected edit so the Runs dataset leaves edit state before the next steps.
    runs.Cancel();

    // A duplicate key: the integrity kind, with the stored message.
    TDataset& substances = m_dm->Table("Substances");
    substances.Open();
    const QString message =
        SingleValue(m_db, "SELECT XTEXT FROM CONSTRAINTS WHERE UPPER(CODE)='PK_077_SUBSTANCES'").toString();
    ASSERT_FALSE(message.isEmpty());
    try {
        // Renaming DEMO to an existing code breaks the primary key. The text shown is that
        // constraint's stored message.
        ExecSQL(m_db, "UPDATE SUBSTANCES SET SUBSTANCECODE='ACID' WHERE SUBSTANCECODE='DEMO'");
        FAIL() << "inserted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(ApplicationErrorText(e, m_db), message);
    }
    // A non-database error passes its message through unchanged.
    EXPECT_EQ(ApplicationErrorText(EKaldaError("plain"), m_db), "plain");
    EXPECT_EQ(ConstraintNameOf("Operation violates CHECK constraint RUNS_18 on view or table RUNS - At trigger", false),
              "RUNS_18");
}

TEST(KvbatchCalculateTest, CalculatesAndReportsPerRun)
{
    TScratch scratch;
    const QString kvbatch = BinDir() + "/kvbatch";
    // Runs the batch program with "--yes" first and waits up to two minutes. It returns the exit
    // code and fills both captured outputs. The mode variable is only added when given.
    auto run = [&](const QStringList& args, QString* out, QString* err, const QByteArray& mode = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!mode.isEmpty())
            env.insert("VELDA_STANDIN_MODE", QString::fromLatin1(mode));
        p.setProcessEnvironment(env);
        p.start(kvbatch, QStringList{"--yes"} + args);
        p.waitForFinished(120000);
        *out = QString::fromUtf8(p.readAllStandardOutput());
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Batch.fdb");
    QString out, err;
    // One engine at a time: the runs end in table order.
    EXPECT_EQ(run({"calculate", "--jobs", "1", db}, &out, &err, "3=error"), 1);
    QStringList lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << out; // stop on error after run 3
    EXPECT_EQ(lines[0], "1\tOK");
    EXPECT_EQ(lines[1], "2\tOK");
    EXPECT_TRUE(lines[2].startsWith("3\t")) << lines[2];

    // The same database copy is reused: run 3 now succeeds when named explicitly, and only runs 3
    // and 5 are calculated.
    EXPECT_EQ(run({"calculate", db, "3", "5"}, &out, &err), 0) << err;
    EXPECT_EQ(out, "3\tOK\n5\tOK\n");
    ASSERT_EQ(run({"runs", db}, &out, &err), 0);
    EXPECT_TRUE(out.contains("\t5\tWinter wheat on clay, weekly sprinkler\t \tAvailable\t")) << out;

    // An unknown run id exits with 1 and is named on standard error.
    EXPECT_EQ(run({"calculate", db, "4711"}, &out, &err), 1);
    EXPECT_TRUE(err.contains("Run 4711 does not exist")) << err;
}
