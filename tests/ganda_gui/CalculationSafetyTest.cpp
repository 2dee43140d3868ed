// What stored results survive: `Ganda --calculate` stopped by Ctrl-C, SIGTERM or
// SIGHUP, or killed outright, and a locked project asked to calculate from the
// command line and from the window. The demonstration project gets a third
// assessment, and all three are calculated once before each case.
#include "GandaWindowFixture.h"
#include "ProcessTools.h"

#include "Format.h"
#include "ProcessRunner.h"
#include "TDatabaseConnection.h"
#include "TfrmAssessments.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

using A = AssessmentsTable;

// Process names of the two engines, matched against Ganda's children by ChildrenNamed; each
// TStopEngine refers to one of them.
const QString kVelda = QStringLiteral("Varurodeda");
const QString kZolvar = QStringLiteral("Devaravuvuv");
// Every calculation here is started with `--calculate` and this ID, and every result folder lies
// under `projects/<this ID>/`.
constexpr qint32 kProject = 0;
// Expected word for word twice: on standard error followed by a newline, and in the window's
// transcript after the `Error: ` prefix.
const QString kLockedText =
    QStringLiteral("The project \"Demonstration\" (ID 0) is locked: its assessments cannot be calculated.");

// Every file below a folder with a digest of its bytes.
using TFolder = QMap<QString, QString>;

// Shared fixture. SetUp adds the third assessment and fills `ids`. StartCalculation launches the
// command-line calculation in `ganda`. Row, Value, Folder and Files snapshot stored rows and
// on-disk outputs, so a case can compare them before and after a run.
class CalculationSafetyTest : public GandaWindowTest {
protected:
    void SetUp() override
    {
        GandaWindowTest::SetUp();
        // The base setup may skip the test or fail fatally, and then there is no installed store
        // to add an assessment to.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A third assessment, a copy of the second, so one can run before and one
        // wait after the assessment a case stops.
        Connect();
        TdcAssessments assessments;
        assessments.SetColumnFilter(A::ProjectId, kProject);
        assessments.Open();
        // Filtered to the demonstration project, the store must hold exactly its two assessments.
        // Their IDs, in the table's order, become ids[0] and ids[1], the order CalculateAllOnce
        // expects them printed.
        ASSERT_EQ(assessments.Count(), 2);
        ids = {assessments.ItemAt(0)->get<A::AssessmentId>(), assessments.ItemAt(1)->get<A::AssessmentId>()};
        const QString caption = assessments.ItemAt(1)->get<A::Caption>() + QStringLiteral("_copy");
        // The copy is made within the same table object. Its caption gets `_copy` appended, and
        // its ID is read only after Save and appended as ids[2].
        TdciAssessments* third = assessments.ItemAt(1)->Copy(assessments);
        third->set<A::Caption>(caption);
        third->Save();
        ids << third->get<A::AssessmentId>();
        // The connection is dropped again, so Row finds no singleton connection and opens one of
        // its own for each query.
        Disconnect();
    }

    void TearDown() override
    {
        // A failed case can leave Ganda hanging on an engine. It is killed and waited for before
        // the base teardown runs.
        if (ganda.state() != QProcess::NotRunning) {
            ganda.kill();
            ganda.waitForFinished(5000);
        }
        GandaWindowTest::TearDown();
    }

    // Runs the project to its end with the stand-ins' controls in `controls`.
    int CalculateToTheEnd(const QStringList& controls, QString* out = nullptr, QString* err = nullptr)
    {
        StartCalculation(controls);
        // The wait is at most two minutes. Output and errors are read only after the process has
        // ended, so they are complete.
        EXPECT_TRUE(ganda.waitForFinished(120000));
        if (out)
            *out = QString::fromLocal8Bit(ganda.readAllStandardOutput());
        if (err)
            *err = QString::fromLocal8Bit(ganda.readAllStandardError());
        // A crash or kill gives -1, which never equals an expected exit code.
        return ganda.exitStatus() == QProcess::NormalExit ? ganda.exitCode() : -1;
    }

    // `Ganda --calculate` of the project in a process group of its own, as a job
    // started from a shell; `controls` are NAME=VALUE pairs for the stand-ins.
    void StartCalculation(const QStringList& controls)
    {
        QProcessEnvironment env = ProcessEnvironment();
        for (const QString& control : controls)
            env.insert(control.section(QLatin1Char('='), 0, 0), control.section(QLatin1Char('='), 1));
        ganda.setProcessEnvironment(env);
        // setpgid(0, 0) in the child makes Ganda lead a new process group whose ID equals its PID.
        // kill(-pid, …) then reaches Ganda and its engines together, as Ctrl-C in a terminal does,
        // without reaching the test runner's own group.
        ganda.setChildProcessModifier([] { ::setpgid(0, 0); });
        ganda.start(QStringLiteral(GANDA_PATH),
                    {QStringLiteral("--settings"), SettingsFile(), QStringLiteral("--calculate"),
                     QString::number(kProject)});
        ASSERT_TRUE(ganda.waitForStarted(5000)) << ganda.errorString().toStdString();
        // Kept for sending signals and for finding the engines among Ganda's children.
        pid = pid_t(ganda.processId());
    }

    void CalculateAllOnce()
    {
        QString out, err;
        // Must exit 0 and print one `ID<TAB>OK` line per assessment, in `ids` order, so every
        // assessment starts with stored results and files.
        ASSERT_EQ(CalculateToTheEnd({}, &out, &err), 0) << err.toStdString();
        ASSERT_EQ(out, Format(QStringLiteral("%d\tOK\n%d\tOK\n%d\tOK\n"), {ids[0], ids[1], ids[2]}));
    }

    // The stored row: every column, in table order.
    QString Row(qint32 id)
    {
        // Leaves the connection as it was found. A caller that is connected keeps its connection;
        // otherwise one is opened for this query and closed again.
        const bool connected = TDatabaseConnection::SingletonExists();
        if (!connected)
            Connect();
        std::unique_ptr<QSqlQuery> query;
        Db().OpenQuery(QStringList{Format(QStringLiteral("SELECT * FROM ASSESSMENTS WHERE ASSESSMENTID=%d"), {id})},
                       query);
        QStringList values;
        // A missing row gives an empty string. A stored row gives something like
        // `ASSESSMENTID=4|CAPTION=…|…`, with fields in the order the record lists them.
        if (query->next())
            for (int c = 0; c < query->record().count(); ++c)
                values << query->record().fieldName(c) + QLatin1Char('=') + query->value(c).toString();
        // The query is released before Disconnect, so it does not outlive the connection it ran
        // on.
        query.reset();
        if (!connected)
            Disconnect();
        return values.join(QLatin1Char('|'));
    }
    QString Value(const QString& row, const QString& column) const
    {
        // Column names are compared ignoring case, and the value is everything after the first
        // '='.
        for (const QString& part : row.split(QLatin1Char('|')))
            if (part.section(QLatin1Char('='), 0, 0).compare(column, Qt::CaseInsensitive) == 0)
                return part.section(QLatin1Char('='), 1);
        // This text never equals an expected value such as `True`, so an absent column fails the
        // check.
        return QStringLiteral("<no column>");
    }

    QString Folder(qint32 id) const
    {
        // For example, assessment 4 lies in DataPath()/projects/0/4.
        return DataPath() + Format(QStringLiteral("/projects/%d/%d"), {kProject, id});
    }
    static TFolder Files(const QString& folder)
    {
        TFolder files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            files[QDir(folder).relativeFilePath(path)] =
                file.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
                    : QStringLiteral("<unreadable>");
        }
        return files;
    }

    // The demonstration's two assessments, then the copy made in SetUp.
    QList<qint32> ids;
    QProcess ganda;
    pid_t pid = 0;
};

// --- stopped by a termination request ---------------------------------------------------------

struct TStopSignal {
    // Used only to name the test cases and their printed parameters.
    const char* name;
    int signal;
    bool toProcessGroup; // Ctrl-C in a terminal reaches the whole foreground group
};
// Which engine is made to hang and how to recognise it. `engine` is the process name, `model` the
// name expected in the interruption message, and `inputExtension` the suffix of the input file
// that ends the engine's command line.
struct TStopEngine {
    const char* modeVariable; // the stand-in control that makes it hang
    // A reference; it binds kVelda or kZolvar, which outlive every instance.
    const QString& engine;
    const char* model;
    const char* inputExtension;
};

// The last argument a process was started with.
QString CommandLine(pid_t process)
{
    // Reads the process's NUL-separated argument list from /proc. A process that has already gone
    // gives an empty string.
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(process));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> arguments = file.readAll().split('\0');
    // The list ends with a NUL, so split leaves an empty last element and the last argument is
    // second from the end. For example, `a\0b\0` splits into a, b and an empty element. Fewer than
    // two parts gives an empty string.
    return arguments.size() >= 2 ? QString::fromLocal8Bit(arguments[arguments.size() - 2]) : QString();
}

// These overloads let GoogleTest print parameters by name instead of dumping their bytes.
void PrintTo(const TStopSignal& stop, std::ostream* os) { *os << stop.name; }
void PrintTo(const TStopEngine& engine, std::ostream* os) { *os << engine.model; }

// Parameterised over every signal with every engine: three by two, six cases.
class InterruptedCalculationTest
    : public CalculationSafetyTest,
      public ::testing::WithParamInterface<std::tuple<TStopSignal, TStopEngine>> {};

TEST_P(InterruptedCalculationTest, TheRunningAssessmentIsInterruptedAndTheNextOnesStayAsTheyWere)
{
    const auto [stop, engine] = GetParam();
    CalculateAllOnce();
    // The third assessment is never reached by the interrupted run, so its row and files must
    // match this snapshot afterwards. An empty snapshot would make the file comparison prove
    // nothing.
    const QString thirdRow = Row(ids[2]);
    const TFolder thirdFiles = Files(Folder(ids[2]));
    ASSERT_FALSE(thirdFiles.isEmpty());

    // The control's value `<id>=hang` names only the second assessment. For example,
    // `ZOLVAR_STANDIN_MODE=1=hang` lets assessment 0 finish and stops at 1.
    StartCalculation({Format(QStringLiteral("%s=%d=hang"), {QString::fromLatin1(engine.modeVariable), ids[1]})});
    // The second assessment's engine hangs.
    pid_t engineProcess = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            // For up to a minute, looks for a child with the engine's name whose last argument
            // ends in `/<id>.<ext>`, such as `/1.zvr`. An engine still running for the first
            // assessment has another file and is not taken.
            for (pid_t child : ChildrenNamed(pid, engine.engine))
                if (CommandLine(child).endsWith(Format(QStringLiteral("/%d.%s"), {ids[1], engine.inputExtension})))
                    engineProcess = child;
            return engineProcess != 0;
        },
        60000))
        << "the engine never hung: " << ganda.readAllStandardError().toStdString();
    // A negative PID addresses the process group made by setpgid, so Ctrl-C reaches Ganda and its
    // engines. SIGTERM and SIGHUP go to Ganda alone.
    ASSERT_EQ(::kill(stop.toProcessGroup ? -pid : pid, stop.signal), 0);

    ASSERT_TRUE(ganda.waitForFinished(30000)) << "Ganda did not end";
    const QByteArray out = ganda.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(ganda.readAllStandardError());
    EXPECT_EQ(ganda.exitStatus(), QProcess::NormalExit) << err.toStdString();
    // A normal exit with 128 plus the signal number: 130 for SIGINT, 143 for SIGTERM and 129 for
    // SIGHUP.
    EXPECT_EQ(ganda.exitCode(), 128 + stop.signal) << err.toStdString();
    const QString interrupted =
        Format(QStringLiteral("Calculation interrupted by %s during model %s; the results are not valid."),
               {SignalName(stop.signal), QString::fromLatin1(engine.model)});
    // Exactly two lines: the first assessment finished and the second was interrupted. There is no
    // line for the third, which must not start.
    EXPECT_EQ(QString::fromLocal8Bit(out), Format(QStringLiteral("%d\tOK\n%d\t%s\n"), {ids[0], ids[1], interrupted}));
    // Ganda must not leave the hung engine running after it ends.
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(engineProcess); }, 5000)) << "the engine still runs";

    const QString first = Row(ids[0]);
    // The first assessment keeps its new valid results, its report and the engine's marker file.
    EXPECT_EQ(Value(first, "VALIDRESULTS"), QStringLiteral("True")) << first;
    EXPECT_TRUE(Value(first, "ASSESSMENTREPORT").contains(QStringLiteral("ZOLVAR REPORT: Summary"))) << first;
    EXPECT_TRUE(QFileInfo::exists(Folder(ids[0]) + QStringLiteral("/ZOLVAR/zolvar.ok")));
    const QString second = Row(ids[1]);
    // The interrupted assessment is stored as invalid, with the same message that was printed.
    EXPECT_EQ(Value(second, "VALIDRESULTS"), QStringLiteral("False")) << second;
    EXPECT_EQ(Value(second, "ERRORMESSAGE"), interrupted);
    EXPECT_EQ(Row(ids[2]), thirdRow);
    // The third assessment is compared byte for byte, both its row and its files.
    EXPECT_EQ(Files(Folder(ids[2])), thirdFiles);
}

// SIGINT goes to the whole group, as a terminal sends Ctrl-C; the other two go to the Ganda
// process only.
const TStopSignal kStopSignals[] = {
    {"CtrlCToTheGroup", SIGINT, true},
    {"Term", SIGTERM, false},
    {"Hangup", SIGHUP, false},
};
const TStopEngine kStopEngines[] = {
    {"VELDA_STANDIN_MODE", kVelda, "VELDA", "vld"},
    {"ZOLVAR_STANDIN_MODE", kZolvar, "ZOLVAR", "zvr"},
};

INSTANTIATE_TEST_SUITE_P(SignalsAndEngines, InterruptedCalculationTest,
                         ::testing::Combine(::testing::ValuesIn(kStopSignals), ::testing::ValuesIn(kStopEngines)),
                         [](const auto& info) {
                             // Gives case names such as `Term_ZOLVAR`, from the signal's name and
                             // the engine's model.
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + std::get<1>(info.param).model;
                         });

// --- killed outright ---------------------------------------------------------------------------

TEST_F(CalculationSafetyTest, KilledAtAnyPointOfARunNoAssessmentIsValidWithoutItsFiles)
{
    // Points in the first assessment's run, each reached by watching its folder
    // and its engines; the stand-ins hang where the kill should come.
    struct TKillPoint {
        const char* name;
        QStringList controls;
        // Checked repeatedly while Ganda runs; returns true once the run has come to this point.
        std::function<bool()> reached;
    };
    const qint32 first = ids[0];
    // Files of the first assessment whose absence or presence shows how far its run has got.
    const QString veldaSummary = Folder(first) + Format(QStringLiteral("/VELDA/%d.sum"), {first});
    const QString zolvarMarker = Folder(first) + QStringLiteral("/ZOLVAR/zolvar.ok");
    // In the first two points Velda hangs, so the run stays in the first assessment. The first
    // point only waits for the old summary to vanish. The third point hangs Zolvar. The last point
    // has no hang: the marker appears once Zolvar is done, and the kill falls while its results
    // are handled.
    const std::vector<TKillPoint> points = {
        {"old outputs just removed, before the engines",
         {Format(QStringLiteral("VELDA_STANDIN_MODE=%d=hang"), {first})},
         [&] { return !QFileInfo::exists(veldaSummary); }},
        {"while Velda runs",
         {Format(QStringLiteral("VELDA_STANDIN_MODE=%d=hang"), {first})},
         [&] { return !ChildrenNamed(pid, kVelda).isEmpty(); }},
        {"between the engines, Zolvar running",
         {Format(QStringLiteral("ZOLVAR_STANDIN_MODE=%d=hang"), {first})},
         [&] { return !ChildrenNamed(pid, kZolvar).isEmpty(); }},
        {"Zolvar done, its results being read and stored",
         {},
         [&] { return QFileInfo::exists(zolvarMarker); }},
    };
    for (const TKillPoint& point : points) {
        SCOPED_TRACE(point.name);
        // Each point starts from a fresh full run, so the first assessment has valid results and
        // files that a kill could spoil.
        CalculateAllOnce();
        const QString oldRow = Row(first);
        const TFolder oldFiles = Files(Folder(first));
        // The second assessment is never reached before the kill, so its snapshot must survive
        // unchanged.
        const QString nextRow = Row(ids[1]);
        const TFolder nextFiles = Files(Folder(ids[1]));

        StartCalculation(point.controls);
        // Looked at every millisecond or so while Ganda runs; true when it came.
        const auto poll = [&](const std::function<bool()>& condition) {
            QElapsedTimer since;
            since.start();
            while (ganda.state() != QProcess::NotRunning && since.elapsed() < 60000) {
                if (condition())
                    return true;
                ganda.waitForFinished(1);
            }
            return false;
        };
        // The old outputs go first; the point is looked for from then on.
        ASSERT_TRUE(poll([&] { return !QFileInfo::exists(zolvarMarker); }));
        ASSERT_TRUE(poll([&] { return point.reached(); }))
            << "the point was not reached: " << ganda.readAllStandardError().toStdString();
        // Listed before the kill, while they can still be found as Ganda's children.
        const QList<pid_t> engines = ChildrenNamed(pid, kVelda) + ChildrenNamed(pid, kZolvar);
        // SIGKILL goes to Ganda only and cannot be caught, so none of Ganda's own handling runs.
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(ganda.waitForFinished(10000));
        // QProcess reports a killed process as a crash.
        EXPECT_EQ(ganda.exitStatus(), QProcess::CrashExit);
        // The engines die with the program.
        for (pid_t engine : engines)
            EXPECT_TRUE(WaitFor([&] { return !ProcessExists(engine); }, 5000)) << "engine " << engine << " still runs";

        const QString row = Row(first);
        // Invalid results are allowed after a kill. Results marked valid must be exactly the old
        // row and files, never new values mixed with old files.
        if (Value(row, "VALIDRESULTS") == QStringLiteral("True")) {
            EXPECT_EQ(row, oldRow) << "valid, but not the old results";
            EXPECT_EQ(Files(Folder(first)), oldFiles) << "valid, but without the old files";
        }
        EXPECT_EQ(Row(ids[1]), nextRow);
        EXPECT_EQ(Files(Folder(ids[1])), nextFiles);
    }
}

// --- locked projects ---------------------------------------------------------------------------

class LockedProjectTest : public CalculationSafetyTest {
protected:
    // Calculated, then locked; what is stored and on disk from then on.
    void CalculateAndLock()
    {
        CalculateAllOnce();
        Connect();
        // The lock is written straight into the store after a full run, so the snapshots below
        // hold valid results and files.
        Db().ExecSQL(Format(QStringLiteral("UPDATE PROJECTS SET LOCKED='True' WHERE PROJECTID=%d"), {kProject}));
        Disconnect();
        rowsBefore = Rows();
        // Covers every assessment's folder under projects, not only the three in `ids`.
        filesBefore = Files(DataPath() + QStringLiteral("/projects"));
    }
    QStringList Rows()
    {
        QStringList rows;
        for (qint32 id : ids)
            rows << Row(id);
        return rows;
    }

    QStringList rowsBefore;
    TFolder filesBefore;
};

TEST_F(LockedProjectTest, TheCalculationWithoutAWindowRefusesAndChangesNothing)
{
    CalculateAndLock();
    QString out, err;
    // Exit 1, nothing on standard output, and only the refusal on standard error.
    EXPECT_EQ(CalculateToTheEnd({}, &out, &err), 1);
    EXPECT_EQ(out, QString());
    EXPECT_EQ(err, kLockedText + QLatin1Char('\n'));
    EXPECT_EQ(Rows(), rowsBefore);
    EXPECT_EQ(Files(DataPath() + QStringLiteral("/projects")), filesBefore);
}

TEST_F(LockedProjectTest, CalculateInTheWindowRefusesAndChangesNothing)
{
    CalculateAndLock();
    OpenWindow();
    // The button stays enabled for a locked project; the refusal comes after the click.
    ASSERT_TRUE(window->btnCalculate->isEnabled());
    QTest::mouseClick(window->btnCalculate, Qt::LeftButton);
    // The transcript holds that one error and nothing else.
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: ") + kLockedText});
    EXPECT_EQ(Rows(), rowsBefore);
    EXPECT_EQ(Files(DataPath() + QStringLiteral("/projects")), filesBefore);
}

// --- a store that cannot be used ----------------------------------------------------------------

TEST_F(CalculationSafetyTest, AStoreThatCannotBeUsedIsToldOnceAndReadably)
{
    // Without the store file the connection fails. The message must appear once, with LF line ends
    // only, and begin with the settings hint.
    QFile::remove(StoreFile());
    QString out, err;
    EXPECT_EQ(CalculateToTheEnd({}, &out, &err), 1);
    EXPECT_EQ(out, QString());
    EXPECT_FALSE(err.contains(QLatin1Char('\r'))) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("Could not connect to database.")), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral(
        "Could not connect to database.\nPlease verify the database settings in the .ini file.\n\n(ErrorMessage = ")))
        << err.toStdString();
}

} // namespace
