// The two stand-in engines run as processes on inputs the writers made: Velda in
// paddy mode hands its overflow to Zolvar, as a paddy assessment runs them.
#include "PaddyFixture.h"
#include "TestSupport.h"
#include "VeldaPaddyInput.h"
#include "ZolvarInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Template for Velda. The writer fills in each @ marker, and the other lines are scenario text
// that surrounds them.
const QString kVeldaTemplate = QStringLiteral("* Velda input for a rice paddy assessment\r\n"
                                              "@START\r\n"
                                              "@STOP\r\n"
                                              "Year             OptDelTimPrn\r\n"
                                              "1                DelTimPrn\r\n"
                                              "@METEO\r\n"
                                              "@PONDINGDEPTHFILE\r\n"
                                              "0.05             ZPndMax (m)\r\n"
                                              "@APPLICATIONSCHEME\r\n"
                                              "@APPLICATIONSTABLE\r\n"
                                              "@SUBSTANCE\r\n"
                                              "* sorption factors follow the reference value\r\n"
                                              "* end of the compound section\r\n");

// Template for Zolvar. The text after "Loadings:" is the row format for the loadings table, and in
// TemRefSed_@ the @ inside the @SUBSTANCE block is replaced by the substance code.
const QString kZolvarTemplate = QStringLiteral("* Zolvar input for a rice paddy assessment\r\n"
                                               "@START\r\n"
                                               "@STOP\r\n"
                                               "@METEO\r\n"
                                               "@APPLICATIONSCHEME\r\n"
                                               "@APPLICATIONSTABLE\r\n"
                                               "Loadings: @APPDATE @DOSAGE\r\n"
                                               "@SUBSTANCE\r\n"
                                               "20                 TemRefSed_@ (C)\r\n"
                                               "@END_SUBSTANCE\r\n");

// Builds on the fixture assessment with both templates and weather, rain and ponding text. EndYear
// 2002 makes each engine run two years, so the hand-over check below counts 365 + 365 = 730 daily
// rows from 2001.
TPaddyAssessmentData ChainAssessment()
{
    TPaddyAssessmentData d = PaddyAssessment();
    d.Scenario.EndYear = 2002;
    d.Scenario.VeldaData = kVeldaTemplate;
    d.Scenario.ZolvarData = kZolvarTemplate;
    // The tenth column is rain. It puts 42.5 and 25.0 on 16 and 17 May, the two days after the 15
    // May spray.
    d.Scenario.VeldaMeteo = QStringLiteral("* Station Day Month Year Rad Tmin Tmax Hum Wind Rain ETref\r\n"
                                           "'PT'  14 05 2001  18.2 14.1 26.3  1.6  2.1  0.0  4.1\r\n"
                                           "'PT'  15 05 2001  17.9 14.6 25.8  1.7  2.4  3.2  3.8\r\n"
                                           "'PT'  16 05 2001  16.5 15.0 24.9  1.8  1.9 42.5  3.2\r\n"
                                           "'PT'  17 05 2001  19.1 13.8 27.0  1.5  2.2 25.0  4.4\r\n");
    // Ponding depth is 0 on 1 May, 0.05 from 10 May to 30 September and 0 again from 1 October,
    // matching the 0.05 ZPndMax in the template.
    d.Scenario.VeldaPond = QStringLiteral("* Day Month Depth\r\n01 05 0.00\r\n10 05 0.05\r\n30 09 0.05\r\n01 10 0.00\r\n");
    d.Scenario.ZolvarMeteo = QStringLiteral("* Day Month Year Tmin Tmax Rad Wind\r\n01 05 2001  14.1 26.3  18.2  2.1\r\n"
                                            "02 05 2001  14.6 25.8  17.9  2.4\r\n");
    // Zolvar's rain file gives the same two wet days as the Velda weather.
    d.Scenario.ZolvarRain = QStringLiteral("* rain\r\n16 05 2001 42.5\r\n17 05 2001 25.0\r\n");
    // With one interception period of 0.1 from 1 to 31 May, only the 15 May spray is intercepted,
    // because 20 July falls outside it.
    TInterceptionRow tillering;
    tillering.InterceptionID = 1;
    tillering.ScenarioID = 7;
    tillering.BeginMonth = 5;
    tillering.BeginDay = 1;
    tillering.EndMonth = 5;
    tillering.EndDay = 31;
    tillering.InterceptionFraction = 0.1;
    d.Scenario.Interceptions = {tillering};
    // Dosages 0.5 and 0.75 with 2.5 as the last argument feed the Applied, Intercepted and Drift
    // figures checked below.
    d.Applications = {Application("2001-05-15T00:00:00", "AppCrpUsr", 0.5, 0, 2.5),
                      Application("2001-07-20T00:00:00", "AppCrpUsr", 0.75, 0, 2.5)};
    return d;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so contains() is false and WaitForText
    // simply polls again.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number after "* <key> " in a summary file; NaN when absent.
double SummaryValue(const QString& path, const QString& key)
{
    // Words are split on single spaces, so the key and its number must be separated by exactly one
    // space; the report check below that forbids double spaces protects this parse.
    for (const QString& line : CrLfLines(path)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() >= 3 && words[0] == "*" && words[1] == key)
            return words[2].toDouble();
    }
    // After the recorded failure the NaN also makes any later EXPECT_GT or EXPECT_DOUBLE_EQ on it
    // fail.
    ADD_FAILURE() << key << " not in " << path;
    return std::nan("");
}

// Exit status and code of one finished engine run, defaulting to crash values.
struct TEngineExit {
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int Code = -1;
};

class PaddyStandInTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The writers put their files into these folders, so both must exist before any test
        // writes input; every test also gets the parent with its metabolites in the fake store.
        ASSERT_TRUE(QDir().mkpath(VeldaDir()));
        ASSERT_TRUE(QDir().mkpath(ZolvarDir()));
        AddParentWithMetabolites(plugin);
    }

    QString CacheDir() const { return scratch.Path("work/projects"); }
    QString VeldaDir() const { return scratch.Path("work/projects/1/42/VELDA"); }
    QString ZolvarDir() const { return scratch.Path("work/projects/1/42/ZOLVAR"); }
    // Joins a file name onto the Velda or Zolvar model folder, where each engine reads and writes
    // its numbered files.
    QString InVelda(const QString& name) const { return QDir(VeldaDir()).filePath(name); }
    QString InZolvar(const QString& name) const { return QDir(ZolvarDir()).filePath(name); }

    // Starts the engine in its model folder on the input, as the run script does.
    void Start(QProcess& engine, const char* program, const QString& input, const QStringList& environment = {})
    {
        // Starts from the test's own environment and overrides it with KEY=VALUE pairs split at
        // the first '='. section('=', 1) keeps any later '=' in the value.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        engine.setProcessEnvironment(env);
        // The engine runs in its input's folder, so relative side-file names in the input resolve
        // there.
        engine.setWorkingDirectory(QFileInfo(input).absolutePath());
        // All three standard streams go to the null device, so no pipe can fill up while nobody
        // reads it.
        engine.setStandardInputFile(QProcess::nullDevice());
        engine.setStandardOutputFile(QProcess::nullDevice());
        engine.setStandardErrorFile(QProcess::nullDevice());
        engine.start(BinDir() + "/models/" + program, {input});
        // A failing ASSERT here only returns from Start. Run carries on and waits on a process
        // that never started.
        ASSERT_TRUE(engine.waitForStarted());
    }

    TEngineExit Run(const char* program, const QString& input, const QStringList& environment = {})
    {
        QProcess engine;
        Start(engine, program, input, environment);
        // Waits up to 60 s; on a timeout the expectation fails, and destroying the QProcess when
        // Run returns kills the engine.
        EXPECT_TRUE(engine.waitForFinished(60000));
        return {engine.exitStatus(), engine.exitCode()};
    }

    TEngineExit RunVelda(const TPaddyAssessmentData& d, const QStringList& environment = {})
    {
        // Writes the paddy-mode Velda input into the Velda folder, with the cache root beside it,
        // and runs "Varurodeda" on the returned path.
        return Run("Varurodeda", WriteVeldaPaddyInput(d, VeldaDir(), CacheDir(), plugin, "True"), environment);
    }

    // Velda's hand-over comes along first, as the run script copies it.
    TEngineExit RunZolvar(const TPaddyAssessmentData& d, const QStringList& environment = {})
    {
        // The old copy is removed first, so a stale hand-over cannot stand in when Velda left
        // none. QFile::copy also refuses to overwrite, so reruns need the removal.
        QFile::remove(InZolvar("42.e2z"));
        if (QFile::exists(InVelda("42.e2z"))) {
            EXPECT_TRUE(QFile::copy(InVelda("42.e2z"), InZolvar("42.e2z")));
        }
        return Run("Devaravuvuv", WriteZolvarInput(d, ZolvarDir(), plugin), environment);
    }

    static bool WaitForText(const QString& path, const QByteArray& text)
    {
        QElapsedTimer clock;
        clock.start();
        // Polls every 20 ms for up to 20 s and returns false on timeout.
        while (clock.elapsed() < 20000) {
            if (ReadAll(path).contains(text))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    TScratch scratch;
    TFakeKIMOClient plugin;
    // Set by one bad-input case. Its loop reads it after the Zolvar writer has run.
    bool scenarioRainMissing = false;
};

TEST_F(PaddyStandInTest, VeldaHandsItsOverflowToZolvarWhichReportsTheDitch)
{
    const TPaddyAssessmentData d = ChainAssessment();
    const TEngineExit velda = RunVelda(d);
    // The exit status is checked before the code, and a nonzero code prints Velda's error file.
    ASSERT_EQ(velda.Status, QProcess::NormalExit);
    ASSERT_EQ(velda.Code, 0) << ReadAll(InVelda("42.err")).constData();
    EXPECT_TRUE(QFile::exists(InVelda("velda.ok")));
    EXPECT_FALSE(QFile::exists(InVelda("42.err")));

    // Layout: a "*" header, a line "42", the substance code "PAR", then one dated row per day.
    const QStringList handOver = CrLfLines(InVelda("42.e2z"));
    ASSERT_GT(handOver.size(), 4);
    EXPECT_TRUE(handOver[0].startsWith("*"));
    const qsizetype first = handOver.indexOf("42");
    ASSERT_GT(first, 0);
    EXPECT_EQ(handOver[first + 1], "PAR");
    EXPECT_EQ(handOver.size() - first - 2, 730) << "one row a day over 2001 and 2002";
    EXPECT_TRUE(handOver[first + 2].startsWith("01-Jan-2001 "));
    EXPECT_TRUE(handOver.last().startsWith("31-Dec-2002 "));

    const QStringList summary = CrLfLines(InVelda("42.sum"));
    // filter keeps only the section markers, which must be exactly two sections, each opened and
    // closed, in this order.
    const QStringList markers = summary.filter("VELDA REPORT");
    EXPECT_EQ(markers, QStringList({"* VELDA REPORT: Header", "* End of VELDA REPORT: Header",
                                    "* VELDA REPORT: Paddy_Summary", "* End of VELDA REPORT: Paddy_Summary"}));
    // 1250 g/ha sprayed, a tenth of the May spray on the crop
    EXPECT_DOUBLE_EQ(SummaryValue(InVelda("42.sum"), "Applied_g_ha"), 2500);
    // The existing comment gives one year. Over 2001 and 2002 the sprays recur, so Applied is 2 ×
    // 1250 = 2500 and Intercepted is 2 × (0.1 × 500) = 100.
    EXPECT_DOUBLE_EQ(SummaryValue(InVelda("42.sum"), "Intercepted_g_ha"), 100);
    // Both the parent and the metabolite M2 must leave with the overflow.
    EXPECT_GT(SummaryValue(InVelda("42.sum"), "Runoff_mass_PAR_g_ha"), 0);
    EXPECT_GT(SummaryValue(InVelda("42.sum"), "Runoff_mass_M2_g_ha"), 0);
    // The hydrology files stay in the Velda folder, and the next test's second Velda run depends
    // on finding them.
    EXPECT_TRUE(QFile::exists(InVelda("Paddy_Test.bfo")));
    EXPECT_TRUE(QFile::exists(InVelda("Paddy_Test.swe")));

    // RunZolvar copies the hand-over that Velda just wrote into the Zolvar folder.
    const TEngineExit zolvar = RunZolvar(d);
    ASSERT_EQ(zolvar.Status, QProcess::NormalExit);
    ASSERT_EQ(zolvar.Code, 0) << ReadAll(InZolvar("42.err")).constData();
    EXPECT_TRUE(QFile::exists(InZolvar("zolvar.ok")));
    EXPECT_FALSE(QFile::exists(InZolvar("42.err")));
    const QStringList report = CrLfLines(InZolvar("42.sum"));
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.first(), "* ZOLVAR REPORT: Summary");
    EXPECT_EQ(report.last(), "* End of ZOLVAR REPORT: Summary");
    // No tabs or double spaces, which SummaryValue's single-space split relies on.
    for (const QString& line : report)
        EXPECT_FALSE(line.contains('\t') || line.contains("  ")) << line;
    // Drift alone: 0.5 * 2.5 + 0.75 * 2.5 mg/m2 a year (as the input writes them, 1.25 and 1.88) over two years.
    EXPECT_DOUBLE_EQ(SummaryValue(InZolvar("42.sum"), "Drift_load_mg_m2"), 6.26);
    EXPECT_GT(SummaryValue(InZolvar("42.sum"), "Runoff_load_mg_m2"), 0);
    // For the ditch concentration, the peak must exceed the time-weighted average.
    EXPECT_GT(SummaryValue(InZolvar("42.sum"), "PEC_water_max_ug_L"), SummaryValue(InZolvar("42.sum"), "PEC_water_twa_ug_L"));
    EXPECT_GT(SummaryValue(InZolvar("42.sum"), "PEC_sediment_max_ug_kg"), 0);
    EXPECT_TRUE(ReadAll(InZolvar("42.log")).contains("Water body: one well-mixed ditch"));

    // The same inputs give the same report.
    const QByteArray before = ReadAll(InZolvar("42.sum"));
    // RunZolvar re-copies the hand-over and rewrites the input before this rerun, so equal bytes
    // show the run repeats exactly.
    ASSERT_EQ(RunZolvar(d).Code, 0);
    EXPECT_EQ(ReadAll(InZolvar("42.sum")), before);
}

TEST_F(PaddyStandInTest, ResultsFollowTheSubstanceAndTheCachedHydrologyIsReused)
{
    TPaddyAssessmentData d = ChainAssessment();
    // Each call sets PAR's KomEql, reruns Velda and reads the parent's runoff mass.
    const auto runoffWith = [&](const QString& kom) {
        plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR", {{"KomEql", kom}}));
        EXPECT_EQ(RunVelda(d).Code, 0);
        return SummaryValue(InVelda("42.sum"), "Runoff_mass_PAR_g_ha");
    };
    // A substance held by the soil leaves less with the overflow.
    EXPECT_GT(runoffWith("10"), 1.5 * runoffWith("1000"));
    // C++ leaves the order of the two calls unspecified. Either way the second run finds the first
    // run's Paddy_Test.bfo and .swe in the Velda folder, so the log reports reuse.
    EXPECT_TRUE(ReadAll(InVelda("42.log")).contains("hydrology reused: Paddy_Test.bfo and Paddy_Test.swe"));

    // A longer half-life in water gives a higher average in the ditch.
    const auto twaWith = [&](const QString& dt50) {
        plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR", {{"DT50WatRef", dt50}}));
        EXPECT_EQ(RunZolvar(d).Code, 0);
        return SummaryValue(InZolvar("42.sum"), "PEC_water_twa_ug_L");
    };
    // Only Zolvar reruns here. Each run copies the hand-over left by the last Velda run.
    EXPECT_GT(twaWith("100"), twaWith("1"));
}

TEST_F(PaddyStandInTest, BadInputLeavesAnErrorFileAndNoMarker)
{
    // spoil runs after Velda has produced its hand-over, and error is a line the Zolvar error file
    // must contain.
    struct TCase {
        const char* name;
        std::function<void(PaddyStandInTest&, TPaddyAssessmentData&)> spoil;
        const char* error;
    };
    const TCase cases[] = {
        {"no hand-over file", [](PaddyStandInTest& t, TPaddyAssessmentData&) { QFile::remove(t.InVelda("42.e2z")); },
         "ERROR: hand-over file 42.e2z not found"},
        {"no rain file", [](PaddyStandInTest& t, TPaddyAssessmentData&) { t.scenarioRainMissing = true; },
         "ERROR: rain file Paddy_Test.rai not found"},
        {"no half-life in water",
         [](PaddyStandInTest& t, TPaddyAssessmentData&) {
             t.plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR", {{"DT50WatRef", ""}}));
         },
         "ERROR: DT50Ref_PAR: a positive number is needed"},
        {"hand-over of another substance",
         [](PaddyStandInTest& t, TPaddyAssessmentData&) {
             t.plugin.AddSubstance(kParentGuid, SubstanceAttributes("OTHER"));
         },
         "ERROR: hand-over file 42.e2z is for substance PAR, the input for OTHER"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over: PAR is set back, the flag is cleared and Velda reruns, because
        // the first case deletes the hand-over.
        plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR"));
        scenarioRainMissing = false;
        TPaddyAssessmentData d = ChainAssessment();
        ASSERT_EQ(RunVelda(d).Code, 0);
        // The spoil comes after Velda, so only Zolvar sees it. In the "another substance" case the
        // hand-over still says PAR while the input says OTHER.
        c.spoil(*this, d);
        // This repeats RunZolvar's copy inline, because the rain file has to be removed between
        // writing the input and running the engine.
        QFile::remove(InZolvar("42.e2z"));
        if (QFile::exists(InVelda("42.e2z"))) {
            ASSERT_TRUE(QFile::copy(InVelda("42.e2z"), InZolvar("42.e2z")));
        }
        const QString input = WriteZolvarInput(d, ZolvarDir(), plugin);
        // The rain file is removed after the writer runs, because the writer itself writes
        // Paddy_Test.rai.
        if (scenarioRainMissing)
            QFile::remove(InZolvar("Paddy_Test.rai"));
        const TEngineExit zolvar = Run("Devaravuvuv", input);
        EXPECT_EQ(zolvar.Status, QProcess::NormalExit);
        EXPECT_EQ(zolvar.Code, 0) << "callers read the error file after a normal end";
        const QStringList err = CrLfLines(InZolvar("42.err"));
        // value(0) gives an empty string when the file is missing, so the check fails instead of
        // indexing out of range.
        EXPECT_EQ(err.value(0), "* ZOLVAR error report");
        EXPECT_TRUE(err.contains(c.error)) << err.join("\n");
        // The interrupted-run report below has 12 lines, so a bad-input report must not take that
        // shape.
        EXPECT_NE(err.size(), 12);
        EXPECT_FALSE(QFile::exists(InZolvar("zolvar.ok")));
        EXPECT_FALSE(QFile::exists(InZolvar("42.sum")));
    }

    // Velda in paddy mode: an application whose type the store did not know.
    TPaddyAssessmentData d = ChainAssessment();
    // The writer accepts the empty type without throwing. The engine then refuses it at run time.
    d.Applications.push_back(Application("2001-06-01T00:00:00", "", 1));
    EXPECT_EQ(RunVelda(d).Code, 0);
    // Like Zolvar, Velda exits with code 0 and leaves the error report in its file.
    const QByteArray err = ReadAll(InVelda("42.err"));
    EXPECT_TRUE(err.startsWith("* VELDA error report\r\n"));
    EXPECT_TRUE(err.contains("application 'dd-Mon type dosage [parameter]' expected")) << err.constData();
    for (const char* name : {"velda.ok", "42.sum", "42.e2z"})
        EXPECT_FALSE(QFile::exists(InVelda(name))) << name;
}

TEST_F(PaddyStandInTest, TerminationEndsEitherEngineAsAnInterruptedRun)
{
    // One Velda run provides 42.vld and the hand-over used by all three cases.
    const TPaddyAssessmentData d = ChainAssessment();
    ASSERT_EQ(RunVelda(d).Code, 0);
    // The fixture's Zolvar folder is fresh, so this copy cannot meet an existing file.
    ASSERT_TRUE(QFile::copy(InVelda("42.e2z"), InZolvar("42.e2z")));
    struct TCase {
        const char* program;
        QString input;
        QStringList environment;
        QByteArray logText;
        const char* engineName;
        std::function<QString(const char*)> in;
    };
    // This reuses the input RunVelda wrote, rather than writing it again.
    const QString veldaInput = InVelda("42.vld");
    const QString zolvarInput = WriteZolvarInput(d, ZolvarDir(), plugin);
    const auto inVelda = [this](const char* name) { return InVelda(name); };
    const auto inZolvar = [this](const char* name) { return InZolvar(name); };
    // "hang" waits for a signal. The delay cases sleep 60 s, far beyond the 10 s wait below, so
    // finishing in time means the signal ended the run. "Read " marks the point where the input
    // has been read.
    const TCase cases[] = {
        {"Devaravuvuv", zolvarInput, {"ZOLVAR_STANDIN_MODE=hang"}, "Waiting for a signal", "ZOLVAR", inZolvar},
        {"Devaravuvuv", zolvarInput, {"ZOLVAR_STANDIN_DELAY_MS=60000"}, "Read ", "ZOLVAR", inZolvar},
        {"Varurodeda", veldaInput, {"VELDA_STANDIN_DELAY_MS=60000"}, "Read ", "VELDA", inVelda},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.program);
        // The log of the case before must not pass for this run's.
        QFile::remove(c.in("42.log"));
        QProcess engine;
        Start(engine, c.program, c.input, c.environment);
        // Waiting for the log text makes sure SIGTERM arrives once the engine is in the state
        // under test, not while it is still starting.
        ASSERT_TRUE(WaitForText(c.in("42.log"), c.logText));
        ::kill(pid_t(engine.processId()), SIGTERM);
        ASSERT_TRUE(engine.waitForFinished(10000));
        // A normal exit after SIGTERM shows the engine caught the signal and ended itself; an
        // uncaught SIGTERM would give CrashExit.
        EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(engine.exitCode(), 130);
        const QStringList err = CrLfLines(c.in("42.err"));
        // The interrupted-run report has a fixed 12 lines, including the line naming the engine.
        EXPECT_EQ(err.size(), 12);
        EXPECT_TRUE(err.contains(QStringLiteral("* %1 run interrupted by user (^C from keyboard)").arg(c.engineName)));
        EXPECT_FALSE(QFile::exists(c.in("42.sum")));
        // Both marker names are checked in the case's own folder, so one expression covers either
        // engine.
        EXPECT_FALSE(QFile::exists(c.in("zolvar.ok")) || QFile::exists(c.in("velda.ok")));
    }
}

} // namespace
