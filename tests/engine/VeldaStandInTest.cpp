// The real stand-in engine, run the way the scenario manager runs it, on a
// hand-written input file with its weather, irrigation and lower-boundary files.
#include "EngineTestSupport.h"
#include "LineFields.h"
#include "engine/RunFiles.h"
#include "engine/TEngineRunner.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

// Sets an environment variable for the lifetime of the object; the engine
// inherits it.
class TEnvironment {
public:
    // m_had is kept apart from m_old because qgetenv gives an empty value both for an unset
    // variable and for one set to empty.
    TEnvironment(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // Restores the earlier state when the scope ends. Objects in a loop body therefore reset after
    // each case, and nested ones unwind in reverse order back to the original.
    ~TEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Keeps the caller's pointer, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

class VeldaStandInTest : public ::testing::Test {
public:
    void SetUp() override { Fresh(); }

    // The run directory holds exactly a copy of the fixture.
    void Fresh()
    {
        // Hidden files are removed too. QFile::copy does not overwrite an existing file, so the
        // folder is emptied before copying.
        for (const QString& name : QDir(Dir()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(Path(name));
        // Loops that edit the input call Fresh for each case, so every case starts from the
        // untouched fixture.
        const QDir fixture(SourceDir() + "/tests/engine/fixture");
        for (const QString& name : fixture.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixture.filePath(name), Path(name))) << name.toStdString();
    }

    QString Dir() const { return m_dir.path(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Latin-1 maps each byte to one character and back, so the input survives a read and write
    // unchanged.
    QString Input() const { return QString::fromLatin1(ReadAll(Path("17.vld"))); }
    void SetInput(const QString& text) { WriteBytes(Path("17.vld"), text.toLatin1()); }
    void Replace(const QString& from, const QString& to)
    {
        const QString text = Input();
        // A fixture change that drops the text fails here instead of letting the replacement
        // silently do nothing; every occurrence is replaced.
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        SetInput(QString(text).replace(from, to));
    }

    TEngineRunResult Run(const QString& input = "17.vld")
    {
        TEngineRunner engine(m_ui, BinDir(), Dir());
        return engine.RunEngine(input, 2);
    }

    // The data lines of the detailed output, split into fields.
    std::vector<QStringList> OutRows() const
    {
        std::vector<QStringList> rows;
        // Lines starting with '*' are comments, so rows[0] is the column header.
        for (const QString& line : QString::fromLatin1(ReadAll(Path("17.out"))).split("\r\n", Qt::SkipEmptyParts))
            if (!line.startsWith('*'))
                rows.push_back(SplitLineFields(line));
        return rows;
    }

    // "key value" lines of the project summary block.
    QMap<QString, QString> SummaryKeys() const
    {
        // Only lines between the start and end lines of the Project_Summary block count. Field 2
        // is the key and the rest is the value, so "* Run_ID 17" gives Run_ID = 17; a repeated key
        // keeps its last value.
        QMap<QString, QString> keys;
        bool inside = false;
        for (const QString& line : QString::fromLatin1(ReadAll(Path("17.sum"))).split("\r\n")) {
            const QStringList f = SplitLineFields(line);
            if (f.mid(0, 4) == QStringList({"*", "VELDA", "REPORT:", "Project_Summary"}))
                inside = true;
            else if (f.mid(0, 6) == QStringList({"*", "End", "of", "VELDA", "REPORT:", "Project_Summary"}))
                inside = false;
            else if (inside && f.size() >= 3)
                keys[f[1]] = f.mid(2).join(' ');
        }
        return keys;
    }

    // A missing key gives -1, so a check for a positive result also fails when the key is absent.
    double Result(const QString& key) const { return SummaryKeys().value(key, "-1").toDouble(); }

protected:
    QTemporaryDir m_dir;
    TTestUserInterface m_ui;
};

TEST_F(VeldaStandInTest, SuccessfulRunLeavesOutputsAndTheReportMarker)
{
    // stale files of an earlier calculation, in other letter cases
    WriteBytes(Path("17.ERR"), "* VELDA error report\r\nERROR: old\r\n");
    WriteBytes(Path("17.SUM"), "* VELDA REPORT: Project_Summary\r\n");
    WriteBytes(Path("VELDA.OK"), "");

    const TEngineRunResult result = Run();
    ASSERT_EQ(result.Outcome, eoSuccess) << result.ErrorText;
    EXPECT_FALSE(HasError(Dir(), 17));
    // The earlier 17.SUM is gone and the summary is written again in lower case.
    EXPECT_FALSE(QFile::exists(Path("17.SUM")));
    EXPECT_FALSE(QFile::exists(Path("VELDA.OK")));
    EXPECT_TRUE(HasSummary(Dir(), 17));
    EXPECT_TRUE(HasDetailed(Dir(), 17));
    EXPECT_TRUE(HasLog(Dir(), 17));
    EXPECT_TRUE(HasReport(Dir(), 17));
    EXPECT_TRUE(QFile::exists(Path("velda.ok")));

    const QMap<QString, QString> keys = SummaryKeys();
    EXPECT_EQ(keys.value("Run_ID"), "17");
    EXPECT_EQ(keys.value("Report_Type"), "Leaching_Standard");
    EXPECT_EQ(keys.value("Result_Text"), "90th percentile annual average leaching concentration at 1 m (ug/L)");
    EXPECT_EQ(keys.value("Soil_Type"), "TESTSOIL");
    EXPECT_EQ(keys.value("Meteo_Station"), "TESTMET");
    EXPECT_EQ(keys.value("Crop_Calendar"), "MAIZECAL");
    EXPECT_GT(Result("Result_PEC_PARENT"), 0.0);
    EXPECT_GT(Result("Result_PEC_MET1"), 0.0);
    // One result per compound; QMap keeps keys sorted, so MET1 comes before PARENT.
    QStringList resultKeys;
    for (const QString& key : keys.keys())
        if (key.startsWith("Result_") && key != "Result_Text")
            resultKeys << key;
    EXPECT_EQ(resultKeys, QStringList({"Result_PEC_MET1", "Result_PEC_PARENT"}));

    const QString sum = QString::fromLatin1(ReadAll(Path("17.sum")));
    for (const char* block : {"Header", "Leaching"}) {
        EXPECT_TRUE(sum.contains(QString("* VELDA REPORT: %1\r\n").arg(block))) << block;
        EXPECT_TRUE(sum.contains(QString("* End of VELDA REPORT: %1\r\n").arg(block))) << block;
    }
    // A tab would split no field, and HasReport would miss a tab-separated marker.
    EXPECT_FALSE(sum.contains('\t'));
}

TEST_F(VeldaStandInTest, DetailedOutputHasTheLayoutTheGraphsRelyOn)
{
    ASSERT_EQ(Run().Outcome, eoSuccess);
    const std::vector<QStringList> rows = OutRows();
    ASSERT_FALSE(rows.empty());
    // The header row is Time, Date and then the three depths.
    EXPECT_EQ(rows.front(), QStringList({"Time", "Date", "0.05", "0.5", "1"}));

    const QRegularExpression date("^\\d\\d-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\\d{4}$");
    const QStringList depthVariables = {"ConLiq_PARENT", "ConLiq_MET1", "FlvLiq", "Theta"};
    QSet<QString> names;
    int profileRows = 0;
    // Each row holds the day, the date, the variable name and its values. Depth variables carry
    // one value per depth, giving 6 fields; the others carry one value, giving 4.
    for (size_t k = 1; k < rows.size(); ++k) {
        const QStringList& f = rows[k];
        ASSERT_TRUE(date.match(f.value(1)).hasMatch()) << f.join(' ');
        bool numeric = false;
        const int day = f[0].toInt(&numeric);
        ASSERT_TRUE(numeric);
        // Profile rows carry a depth in field 4 and are all dated 15-Jun-1992.
        if (f[2].startsWith("Profile_")) {
            ++profileRows;
            EXPECT_EQ(f[1], "15-Jun-1992");
            ASSERT_EQ(f.size(), 12) << f.join(' ');
            EXPECT_LT(f[3].toDouble(), 0.0) << "profile depths are negative";
            continue;
        }
        EXPECT_EQ(day % 10, 0) << "print interval of 10 days";
        names.insert(f[2]);
        EXPECT_EQ(f.size(), depthVariables.contains(f[2]) ? 6 : 4) << f.join(' ');
        for (int i = 3; i < f.size(); ++i) {
            f[i].toDouble(&numeric);
            EXPECT_TRUE(numeric) << f.join(' ');
        }
    }
    // 72 profile rows: one per compartment for each of two compounds.
    EXPECT_EQ(profileRows, 2 * 36); // two compounds, 36 compartments
    EXPECT_EQ(names, (QSet<QString>{"AmaAppSol_PARENT", "AmaAppSol_MET1", "AmaSysPro_PARENT", "AmaSysPro_MET1",
                                    "ConLiq_PARENT", "ConLiq_MET1", "FlvLiq", "FlvLiqPrc", "FlvLiqIrr", "FlvLiqLbo",
                                    "GrwLev", "Theta", "LAI", "ZPnd"}));
}

TEST_F(VeldaStandInTest, SameInputGivesTheSameFiles)
{
    ASSERT_EQ(Run().Outcome, eoSuccess);
    const QByteArray out = ReadAll(Path("17.out"));
    const QByteArray sum = ReadAll(Path("17.sum"));
    ASSERT_EQ(Run().Outcome, eoSuccess);
    EXPECT_EQ(ReadAll(Path("17.out")), out);
    EXPECT_EQ(ReadAll(Path("17.sum")), sum);
}

TEST_F(VeldaStandInTest, BalancesCloseAndStrongerSorptionLeachesLess)
{
    // cumulative printing of the two balance errors, daily
    Replace("No                PrintCumulatives", "Yes               PrintCumulatives");
    Replace("No                print_AmaTraPro", "Yes               print_AmaTraPro\r\nYes               print_AmaForPro\r\n"
                                                   "Yes               print_AmaErrMic\r\nYes               print_AvoLiqErr");
    // More digits, so the 1e-9 tolerance is not swamped by rounding in the printed numbers.
    Replace("G12.4             RealFormat", "G20.12            RealFormat");
    ASSERT_EQ(Run().Outcome, eoSuccess);
    int checked = 0;
    QMap<QString, double> last;
    for (const QStringList& f : OutRows()) {
        // Both balance errors must stay below 1e-9 on every printed line, and more than 300 such
        // lines must be checked.
        if (f.value(2).startsWith("AmaErrMic_") || f.value(2) == "AvoLiqErr") {
            EXPECT_LT(std::abs(f[3].toDouble()), 1e-9) << f.join(' ');
            ++checked;
        }
        // Values are cumulative, so the last row of each variable holds the total for the whole
        // run.
        last[f.value(2)] = f.value(3).toDouble();
    }
    EXPECT_GT(checked, 300);
    // MET1 forms from PARENT at 0.35 mol/mol; molar masses 300 and 200 g/mol
    EXPECT_GT(last["AmaTraPro_PARENT"], 0.0);
    // Worked number: 0.35 × 200 / 300 ≈ 0.2333 of the parent's transformed mass, checked to a
    // relative 1e-9.
    EXPECT_NEAR(last["AmaForPro_MET1"], 0.35 * 200.0 / 300.0 * last["AmaTraPro_PARENT"], 1e-9 * last["AmaTraPro_PARENT"]);
    EXPECT_EQ(last["AmaForPro_PARENT"], 0.0);

    const double weak = Result("Result_PEC_PARENT");
    // Sorption rises from 35 to 100, and the PEC must drop below half.
    Replace("35.0             KomEql_PARENT", "100.0            KomEql_PARENT");
    ASSERT_EQ(Run().Outcome, eoSuccess);
    const double strong = Result("Result_PEC_PARENT");
    EXPECT_GT(weak, 0.0);
    EXPECT_LT(strong, weak / 2);
}

TEST_F(VeldaStandInTest, InputErrorsGiveAClearErrorFileAndNoResults)
{
    struct Case {
        const char* name;
        std::function<void(VeldaStandInTest&)> spoil;
        const char* message;
    };
    // Each case spoils one part of the input and names the line the error file must hold.
    const Case cases[] = {
        {"missing weather file", [](VeldaStandInTest& t) { QFile::remove(t.Path("TESTMET.met")); },
         "ERROR: weather file TESTMET.met not found"},
        {"weather file without data",
         [](VeldaStandInTest& t) { WriteBytes(t.Path("TESTMET.met"), "* header only\r\n"); },
         "ERROR: weather file TESTMET.met holds no data lines"},
        {"weather too short",
         [](VeldaStandInTest& t) { t.Replace("31-Dec-1993       TimEnd", "31-Dec-1994       TimEnd"); },
         "ERROR: weather file TESTMET.met has no data for 365 days of the simulation period, the first being 01-Jan-1994"},
        {"TimEnd before TimStart",
         [](VeldaStandInTest& t) { t.Replace("31-Dec-1993       TimEnd", "31-Dec-1990       TimEnd"); },
         "ERROR: TimEnd 31-Dec-1990 lies before TimStart 01-Jan-1991"},
        {"TimStart unreadable",
         [](VeldaStandInTest& t) { t.Replace("01-Jan-1991       TimStart", "1991-01-01        TimStart"); },
         "TimStart '1991-01-01' is not a date dd-Mon-yyyy"},
        {"unknown compound in the transformation table",
         [](VeldaStandInTest& t) { t.Replace("0.35 PARENT -> MET1", "0.35 PARENT -> MET9"); },
         "table FraPrtDau names compound MET9, which is not in table compounds"},
        {"compound without half-life",
         [](VeldaStandInTest& t) { t.Replace("50.0             DT50Ref_MET1 (d)", "* no half-life"); },
         "ERROR: compound MET1 has no DT50Ref_MET1"},
        {"missing irrigation file", [](VeldaStandInTest& t) { QFile::remove(t.Path("SCHEME1.irr")); },
         "ERROR: irrigation file SCHEME1.irr not found"},
        {"missing lower-boundary file", [](VeldaStandInTest& t) { QFile::remove(t.Path("17.bot")); },
         "ERROR: lower-boundary file 17.bot not found"},
        {"paddy input without its ponding-depth file",
         [](VeldaStandInTest& t) { t.Replace("TESTMET           MeteoStation", "TESTMET           MeteoStation\r\nTESTMET PondingDepthFile"); },
         "ERROR: ponding-depth file TESTMET.pnd not found"},
    };
    for (const Case& c : cases) {
        // Fresh undoes the previous case's damage before this one spoils the input.
        Fresh();
        c.spoil(*this);
        const TEngineRunResult result = Run();
        EXPECT_EQ(result.Outcome, eoEngineError) << c.name;
        EXPECT_EQ(result.Signal, 0) << c.name;
        EXPECT_TRUE(result.ErrorText.startsWith("* VELDA error report\r\n")) << c.name;
        EXPECT_TRUE(result.ErrorText.contains(c.message)) << c.name << ": " << result.ErrorText;
        // An engine error must never produce exactly 12 lines, since a 12-line error file is read
        // as an interruption.
        EXPECT_NE(CountLines(ReadAll(Path("17.err"))), 12) << c.name;
        EXPECT_FALSE(HasSummary(Dir(), 17)) << c.name;
        EXPECT_FALSE(HasDetailed(Dir(), 17)) << c.name;
        EXPECT_FALSE(QFile::exists(Path("velda.ok"))) << c.name;
        // The log is still written when the run fails.
        EXPECT_TRUE(HasLog(Dir(), 17)) << c.name;
    }
}

TEST_F(VeldaStandInTest, MissingInputFileIsReported)
{
    // No 18.vld exists in the fixture.
    const TEngineRunResult result = Run("18.vld");
    EXPECT_EQ(result.Outcome, eoEngineError);
    EXPECT_TRUE(result.ErrorText.contains("ERROR: input file 18.vld cannot be read")) << result.ErrorText;

    // and with no argument at all the engine says how to call it
    QProcess engine;
    engine.setWorkingDirectory(Dir());
    engine.start(BinDir() + "/Varurodeda", {});
    ASSERT_TRUE(engine.waitForFinished(10000));
    EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
    // Without an argument the engine ends normally with code 2.
    EXPECT_EQ(engine.exitCode(), 2);
}

TEST_F(VeldaStandInTest, TestControlsProvokeEveryOutcome)
{
    struct Case {
        const char* mode;
        int outcome;
        int errorLines; // -1: no error file
        bool summary;
        int signal;
    };
    // A mode lists "run=action" items separated by commas, and items for run 18 leave run 17
    // alone. A 12-line or empty error file counts as an interruption even without a signal. The
    // error:N counts (2 gives 4, 10 and 11 both give 13) fit N plus two lines, with 12 moved to
    // 13.
    const Case cases[] = {
        {"17=error", eoEngineError, 5, false, 0},
        {"17=error:10", eoEngineError, 13, false, 0}, // never 12 lines for an engine error
        {"17=error:11", eoEngineError, 13, false, 0},
        {"17=err12", eoInterrupted, 12, false, 0},
        {"17=emptyerr", eoInterrupted, 0, false, 0},
        {"17=interrupt", eoInterrupted, 12, false, 0},
        {"17=crash", eoEngineError, -1, false, SIGABRT},
        {"17=nosum", eoSuccess, -1, false, 0},
        {"17=exit:3", eoSuccess, -1, true, 0},
        {"18=error,17=success", eoSuccess, -1, true, 0},
        {"18=crash", eoSuccess, -1, true, 0},
        {"17=bogus", eoEngineError, 3, false, 0},
    };
    for (const Case& c : cases) {
        // Set anew for each case and removed at the end of the iteration.
        TEnvironment mode("VELDA_STANDIN_MODE", c.mode);
        const TEngineRunResult result = Run();
        EXPECT_EQ(result.Outcome, c.outcome) << c.mode;
        EXPECT_EQ(result.Signal, c.signal) << c.mode;
        if (c.errorLines < 0)
            EXPECT_FALSE(HasError(Dir(), 17)) << c.mode;
        else
            EXPECT_EQ(CountLines(ReadAll(Path("17.err"))), c.errorLines) << c.mode;
        EXPECT_EQ(HasSummary(Dir(), 17), c.summary) << c.mode;
    }

    // Both objects live to the end of the test: "nomarker" overrides "noout" for the second run,
    // and they unwind back to the original value.
    TEnvironment out("VELDA_STANDIN_MODE", "noout");
    ASSERT_EQ(Run().Outcome, eoSuccess);
    EXPECT_FALSE(HasDetailed(Dir(), 17));
    TEnvironment marker("VELDA_STANDIN_MODE", "nomarker");
    ASSERT_EQ(Run().Outcome, eoSuccess);
    EXPECT_FALSE(QFile::exists(Path("velda.ok")));
    // Without the marker the summary is still there, and the outcome is still success.
    EXPECT_TRUE(HasSummary(Dir(), 17));
}

TEST_F(VeldaStandInTest, InputLinesCarryControlsButTheEnvironmentWins)
{
    // An input line "error:2 StandIn_Mode" sets the mode for this run only.
    Replace("None              OptAux", "None              OptAux\r\nerror:2           StandIn_Mode");
    TEngineRunResult result = Run();
    EXPECT_EQ(result.Outcome, eoEngineError);
    EXPECT_EQ(CountLines(ReadAll(Path("17.err"))), 4);

    // The environment variable overrides the input line.
    TEnvironment mode("VELDA_STANDIN_MODE", "success");
    EXPECT_EQ(Run().Outcome, eoSuccess);
}

TEST_F(VeldaStandInTest, LongErrorTextOnRequest)
{
    TEnvironment mode("VELDA_STANDIN_MODE", "error");
    TEnvironment bytes("VELDA_STANDIN_ERR_BYTES", "5000");
    const TEngineRunResult result = Run();
    EXPECT_EQ(result.Outcome, eoEngineError);
    // At least 5000 characters of error text, yet the line count must still avoid 12.
    EXPECT_GE(result.ErrorText.size(), 5000);
    EXPECT_NE(CountLines(result.ErrorText.toLatin1()), 12);
}

TEST_F(VeldaStandInTest, ProjectSummaryBlockFollowsTheRunKindAndTheControl)
{
    struct Case {
        const char* restricted;
        const char* control;
        bool block;
    };
    // ISRESTRICTEDRUN decides the block unless the control forces it with "always" or "never".
    const Case cases[] = {
        {"Yes", nullptr, true}, {"No", nullptr, false}, {"No", "always", true}, {"Yes", "never", false},
    };
    for (const Case& c : cases) {
        Fresh();
        Replace("* ISRESTRICTEDRUN = Yes", QString("* ISRESTRICTEDRUN = %1").arg(c.restricted));
        // The optional sets the variable only for cases that have a control, and unsets it when
        // the iteration ends.
        std::optional<TEnvironment> control;
        if (c.control)
            control.emplace("VELDA_STANDIN_PROJECT_SUMMARY", c.control);
        ASSERT_EQ(Run().Outcome, eoSuccess);
        EXPECT_EQ(HasReport(Dir(), 17), c.block) << c.restricted << " " << (c.control ? c.control : "auto");
        EXPECT_TRUE(HasSummary(Dir(), 17));
    }

    Fresh();
    // Asks for four results; Result_Text is not counted.
    TEnvironment results("VELDA_STANDIN_RESULTS", "4");
    ASSERT_EQ(Run().Outcome, eoSuccess);
    int count = 0;
    for (const QString& key : SummaryKeys().keys())
        count += key.startsWith("Result_") && key != "Result_Text";
    EXPECT_EQ(count, 4);
}

// Waits until the engine has written `text` to its log.
bool WaitForLog(const QString& path, const QByteArray& text)
{
    // Polls for about 5 s (500 × 10 ms). ReadAll gives nothing while the log does not exist yet.
    for (int i = 0; i < 500; ++i) {
        if (ReadAll(path).contains(text))
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST_F(VeldaStandInTest, SignalsLeaveTheTwelveLineErrorFile)
{
    struct Case {
        const char* mode;
        const char* delay;
        int signal;
        QByteArray logText;
    };
    // "hang" is signalled while it waits. "success" with a 60 s delay is signalled after it logged
    // "Read ", so mid-run. Every case must end normally with code 130 and a 12-line error file.
    const Case cases[] = {
        {"hang", "0", SIGINT, "Waiting for a signal"},
        {"hang", "0", SIGTERM, "Waiting for a signal"},
        {"success", "60000", SIGINT, "Read "},
        {"success", "60000", SIGHUP, "Read "},
    };
    for (const Case& c : cases) {
        TEnvironment mode("VELDA_STANDIN_MODE", c.mode);
        TEnvironment delay("VELDA_STANDIN_DELAY_MS", c.delay);
        // The old log goes first, so WaitForLog cannot match the previous case's text.
        QFile::remove(Path("17.log"));
        QProcess engine;
        engine.setWorkingDirectory(Dir());
        engine.start(BinDir() + "/Varurodeda", {"17.vld"});
        ASSERT_TRUE(engine.waitForStarted());
        ASSERT_TRUE(WaitForLog(Path("17.log"), c.logText)) << c.mode;
        ::kill(pid_t(engine.processId()), c.signal);
        ASSERT_TRUE(engine.waitForFinished(10000));
        EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit) << c.mode;
        EXPECT_EQ(engine.exitCode(), 130) << c.mode;

        const QByteArray err = ReadAll(Path("17.err"));
        EXPECT_EQ(CountLines(err), 12) << c.mode;
        EXPECT_TRUE(err.startsWith("*****")) << c.mode;
        EXPECT_TRUE(err.contains("\r\n* VELDA run interrupted by user (^C from keyboard)\r\n")) << c.mode;
        // The runner classifies this error file as an interruption.
        EXPECT_EQ(TEngineRunner::OutcomeFromErrorFile(Path("17.err")), eoInterrupted);
        EXPECT_FALSE(HasSummary(Dir(), 17)) << c.mode;
        EXPECT_FALSE(QFile::exists(Path("velda.ok"))) << c.mode;
    }
}

TEST_F(VeldaStandInTest, EngineIsInstalledForTheRicePaddyToolToo)
{
    // The copy under models must be executable and byte-for-byte the same as the main engine.
    const QFileInfo models(BinDir() + "/models/Varurodeda");
    EXPECT_TRUE(models.isExecutable());
    EXPECT_EQ(ReadAll(models.absoluteFilePath()), ReadAll(BinDir() + "/Varurodeda"));
}

} // namespace
