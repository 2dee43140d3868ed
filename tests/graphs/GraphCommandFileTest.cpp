// The command file of graphs of the calculated demonstration run, byte for byte, and
// what the stand-in viewer and exporter make of it.
#include "GraphFixtures.h"

#include "Errors.h"
#include "database/ScenarioDatabase.h"
#include "output/TGraphPrograms.h"
#include "output/TGraphRun.h"
#include "output/TXYSetFile.h"
#include "TerminationSignals.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

// The demonstration database is built and calculated once for the whole suite in a shared scratch
// folder. Each test opens its own connection named "graphs" to it. Command files go to, and the
// graph programs run in, the suite's "demo" run folder.
class GraphCommandFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // s_scratch is a heap object because it must outlive every test in the suite.
        // TearDownTestSuite deletes it.
        s_scratch = new TScratch;
        s_db = CalculatedDemonstration(*s_scratch);
        s_runDir = s_scratch->Path(QStringLiteral("demo"));
    }
    static void TearDownTestSuite()
    {
        delete s_scratch;
        s_scratch = nullptr;
    }
    void SetUp() override { m_db = OpenScenarioDatabase(s_db, {}, {}, QStringLiteral("graphs")); }
    void TearDown() override
    {
        // The handle is dropped before the named connection is closed. Otherwise the close would
        // find a handle still using it.
        m_db = QSqlDatabase();
        CloseScenarioDatabase(QStringLiteral("graphs"));
    }
    // Writes the command file into the run directory, as the window does.
    QString Write(const TGraphRequest& request)
    {
        // Every Write targets the same file name in the run folder, so each test overwrites the
        // command file of the one before.
        const QString path = QDir(s_runDir).filePath(QLatin1String(kXYSetFileName));
        WriteXYSetFile(path, XYSetLines(request));
        return path;
    }

    static TScratch* s_scratch;
    static QString s_db;
    static QString s_runDir;
    QSqlDatabase m_db;
};

TScratch* GraphCommandFileTest::s_scratch = nullptr;
QString GraphCommandFileTest::s_db;
QString GraphCommandFileTest::s_runDir;

TEST_F(GraphCommandFileTest, TimeSeriesOfADepthVariableAndAScalarAsTheViewerReadsThem)
{
    // Run 1 of the demonstration has nine output depths and three compounds. Its profile dates are
    // in the dd-Mon-yyyy form that the command file uses.
    const TGraphRun run(m_db, 1, s_runDir);
    ASSERT_EQ(run.Depths(), (QStringList{"0.05", "0.1", "0.2", "0.3", "0.4", "0.5", "0.75", "1", "2"}));
    ASSERT_EQ(run.Compounds(), (QStringList{"DEMO", "MET1", "MET2"}));
    EXPECT_EQ(run.ProfileDates(), (QStringList{"01-Jul-1995", "01-Jul-2000"}));
    // There is one flag per entry of Depths(). Flags 0 and 2 select 0.05 m and 0.2 m.
    QList<bool> depths(9, false);
    depths[0] = depths[2] = true; // the first and the third depth
    // The arguments are the variables, the depth flags, the substances, the profile dates and an
    // optional template. conliq at two depths plus the scalar FlvLiqLbo gives three series.
    const QString path = Write(run.Request({"FlvLiqLbo", "conliq"}, depths, {"MET1"}, {}, std::nullopt));
    EXPECT_EQ(Bytes(path), Bytes(GraphExpected("run1_timeseries.set")));

    // The viewer draws one line per data line: monthly points over twenty years.
    const TProgramResult dump = RunProgram("XYVelda", {"-c", path, "--dump"}, s_runDir);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // In dump mode the viewer prints one line per series. The series name comes first, then 240
    // points, which is 20 years of monthly points, then the first x, 30 days.
    const QStringList series = dump.out.trimmed().split('\n');
    ASSERT_EQ(series.size(), 3) << dump.out;
    EXPECT_TRUE(series[0].startsWith("0.05 m\t240\t30 ")) << series[0];
    EXPECT_TRUE(series[2].startsWith("Cumulative volume flux of water across the lower boundary (mm)\t240\t30 "))
        << series[2];

    // The exporter writes the same series side by side, one row per print time.
    const QString csv = s_scratch->Path("series.csv");
    // The exporter is given the command file's bare name, so it relies on running in s_runDir. The
    // output path is wrapped in single quotes.
    const TProgramResult exported = RunProgram("sdwin32", {kXYSetFileName, "-o", "'" + csv + "'", "-xy"}, s_runDir);
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const QStringList rows = QString::fromUtf8(Bytes(csv)).split("\r\n", Qt::SkipEmptyParts);
    // There are 241 CRLF rows: the header and 240 print times, from day 30 to day 7304.
    ASSERT_EQ(rows.size(), 241);
    EXPECT_EQ(rows[0], "Days from start,0.05 m,0.2 m,Cumulative volume flux of water across the lower boundary (mm)");
    EXPECT_TRUE(rows[1].startsWith("30,")) << rows[1];
    EXPECT_TRUE(rows[240].startsWith("7304,")) << rows[240];
}

TEST_F(GraphCommandFileTest, ProfileWithATemplateThatFixesBothAxes)
{
    const TGraphRun run(m_db, 1, s_runDir);
    // The "Theta" template comes from the database and fixes both axes. The expected file holds
    // its axis lines.
    const QString path = Write(run.Request({"Theta_VPrf"}, {}, {"DEMO"}, {"01-Jul-1995"},
                                           TGraphRun::ReadTemplate(m_db, "Theta")));
    EXPECT_EQ(Bytes(path), Bytes(GraphExpected("run1_profile_template.set")));

    // One point per compartment, depths positive downwards.
    const TProgramResult dump = RunProgram("XYVelda", {"-c", path, "--dump"}, s_runDir);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // The profile is dumped as one tab-separated line. Field 1 is the number of compartments, and
    // the second word of field 3 is the deepest depth.
    const QStringList fields = dump.out.trimmed().split('\t');
    ASSERT_EQ(fields.size(), 4) << dump.out;
    EXPECT_GT(fields[1].toInt(), 10);
    EXPECT_GT(fields[3].section(' ', 1).toDouble(), 2.5); // the deepest compartment, in m
}

TEST_F(GraphCommandFileTest, RulesOfTheCommandFile)
{
    // Without a template, the profile's y axis runs from 3.00, the profile's thickness, up to 0.
    const TGraphRun run(m_db, 1, s_runDir);
    // Without a template a profile gets a depth axis from the profile's thickness to 0.
    const QStringList profile = XYSetLines(run.Request({"ConLiq_VPrf", "Theta_VPrf"}, {}, {"MET2"}, {"01-Jul-2000"}, std::nullopt));
    EXPECT_TRUE(profile.contains("data 1.out 1000*$11 -1.0*$4 3 Profile_MET2 2 01-Jul-2000")) << profile.join('\n');
    EXPECT_TRUE(profile.contains("y1_axis 3.00 0 ! ! ! !")) << profile.join('\n');
    // A template's empty divisions are left to the viewer; its free text goes last.
    const QStringList templated = XYSetLines(
        run.Request({"AvoLiqSol"}, QList<bool>(9, true), {}, {}, TGraphRun::ReadTemplate(m_db, "Conc0to1")));
    EXPECT_EQ(templated[4], "y1_axis 0 1 10 !");
    EXPECT_EQ(templated.last(), "y1_text Concentration");

    // An empty error means the request must pass. Otherwise XYSetLines must throw EKaldaError with
    // exactly that text.
    struct TCase {
        const char* what;
        QStringList variables;
        QStringList substances;
        QStringList dates;
        QString error;
    } cases[] = {
        {"two substances", {"ConLiq"}, {"DEMO", "MET1"}, {}, "Internal error: more than one substance selected"},
        {"no date checked", {"Theta_VPrf"}, {"DEMO"}, {}, "Internal error"},
        {"a profile variable without its column", {"ConLiq_VPrf"}, {"DEMO"}, {"01-Jul-2000"}, {}},
        {"a depth variable without depths", {"ConLiq"}, {"DEMO"}, {}, "Internal error"},
    };
    for (const TCase& c : cases) {
        // Every case uses nine cleared depth flags, which is why a depth variable fails.
        const TGraphRequest request = run.Request(c.variables, QList<bool>(9, false), c.substances, c.dates, std::nullopt);
        if (c.error.isEmpty())
            EXPECT_NO_THROW(XYSetLines(request)) << c.what;
        else
            EXPECT_EQ(MessageOf<EKaldaError>([&] { XYSetLines(request); }), c.error) << c.what;
    }
    // A run without profile dates cannot draw a profile.
    TGraphRequest noDates = run.Request({"Theta_VPrf"}, {}, {"DEMO"}, {}, std::nullopt);
    // The dates are cleared after Request built them, to test a run that has no profile dates at
    // all.
    noDates.profileDates.clear();
    EXPECT_EQ(MessageOf<EKaldaError>([&] { XYSetLines(noDates); }),
              "No dates for vertical profiles were found, please provide one or more dates and run again.");
    // A line break in a run name cannot start a command of its own.
    TGraphRequest named = run.Request({"AvoLiqSol"}, {}, {}, {}, std::nullopt);
    // The run name holds both \n and \r. No line of the output may begin with the text that
    // follows a break, so neither break starts a new command.
    named.runName = "two\nlines\rx_axis 0 1";
    for (const QString& line : XYSetLines(named))
        EXPECT_FALSE(line.startsWith("lines")) << line;
    // ProfileColumn refuses a variable that has no profile column by raising EAssertion, not
    // EKaldaError.
    EXPECT_EQ(MessageOf<EAssertion>([] { ProfileColumn("FlmGas"); }),
              "TfrmDetailedOutputGraphs2.CreateXYSetFile : internal error");
}

TEST_F(GraphCommandFileTest, TheViewerShowsTheGraphOnAnXDisplay)
{
    // The test needs xvfb-run to give the viewer an X display. Without it the test is skipped, not
    // failed.
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const TGraphRun run(m_db, 1, s_runDir);
    const QString path = Write(run.Request({"GrwLev", "FlvLiqLbo"}, {}, {}, {}, std::nullopt));
    const QString shot = s_scratch->Path("screen.png");
    QProcess viewer;
    viewer.setWorkingDirectory(s_runDir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM"); // the tests' offscreen platform would hide it from the display
    viewer.setProcessEnvironment(environment);
    // "-a" lets xvfb-run pick a free display number, and the screen is 1280x800 at 24 bits.
    // "--snapshot" makes the viewer save the screen to shot and end.
    viewer.start(xvfb, {"-a", "-s", "-screen 0 1280x800x24", BinDir() + "/XYVelda", "-c", path, "--snapshot", shot});
    ASSERT_TRUE(viewer.waitForFinished(60000));
    ASSERT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    const QImage screen(shot);
    ASSERT_EQ(screen.size(), QSize(1280, 800));
    QSet<QRgb> colours;
    // Every third pixel of the top-left 1000x700 is sampled. More than 20 distinct colours shows
    // that a chart was drawn.
    for (int y = 0; y < 700; y += 3)
        for (int x = 0; x < 1000; x += 3)
            colours.insert(screen.pixel(x, y));
    EXPECT_GT(colours.size(), 20); // a window with a chart, not an empty screen
}

TEST_F(GraphCommandFileTest, KvbatchDrawsAPngAndExportsCsvWithoutADisplay)
{
    m_db = QSqlDatabase();
    // The connection is closed first because kvbatch opens the same database file in its own
    // process.
    CloseScenarioDatabase(QStringLiteral("graphs")); // the embedded engine lets one process in at a time
    const QString png = s_scratch->Path("graph.png");
    // DISPLAY is unset, so the drawing must work without an X server.
    qunsetenv("DISPLAY");
    const TProgramResult drawn = RunProgram("kvbatch", {"graph", s_db, "1", png, "--depths", "0.05,1", "ConLiq", "--substance", "MET1"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out.trimmed(), png);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    // Not blank: lines, texts and the legend give many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

    const QString csv = s_scratch->Path("batch.csv");
    const TProgramResult exported = RunProgram("kvbatch", {"export", s_db, "1", csv, "GrwLev"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const QByteArray written = Bytes(csv);
    EXPECT_TRUE(written.startsWith("Days from start,Groundwater level (negative below the soil surface) (m)\r\n30,"))
        << written.left(200).toStdString();

    // An unknown variable name makes kvbatch end with exit code 1 and name the variable on stderr.
    const TProgramResult unknown = RunProgram("kvbatch", {"export", s_db, "1", csv, "NoSuchVariable"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("Unknown output variable(s): NoSuchVariable")) << unknown.err;
    // Both commands refuse a time series and a profile variable in one graph, with the same
    // message.
    for (const char* command : {"export", "graph"}) {
        const TProgramResult mixed = RunProgram("kvbatch", {command, s_db, "1", csv, "GrwLev", "Theta_VPrf"});
        EXPECT_EQ(mixed.exitCode, 1);
        EXPECT_EQ(mixed.err.trimmed(),
                  "Error: A normal time series variable cannot be mixed with a vertical profile variable in one graph.");
    }
    // This reopens the connection closed at the start, so TearDown finds the state that SetUp
    // made.
    SetUp();
}

// The picture as SVG is the picture as PNG: drawn by Qt's own SVG renderer at the
// PNG's size, both shrunk a little so that a pixel's worth of antialiasing does not
// count, and compared where either of them has ink.
TEST_F(GraphCommandFileTest, KvbatchDrawsTheSameGraphAsSvgAndAsPng)
{
    m_db = QSqlDatabase();
    CloseScenarioDatabase(QStringLiteral("graphs"));
    qunsetenv("DISPLAY");
    const struct {
        const char* name;
        QStringList arguments;
    } graphs[] = {
        {"series", {"--depths", "0.05,1", "ConLiq", "--substance", "MET1"}},
        {"profile", {"Theta_VPrf"}},
    };
    for (const auto& g : graphs) {
        SCOPED_TRACE(g.name);
        // Slot 0 holds the PNG. Slot 1 holds the SVG as loaded, and it is replaced below by Qt's
        // own rendering of it.
        QImage pictures[2];
        int n = 0;
        for (const char* suffix : {".png", ".svg"}) {
            const QString target = s_scratch->Path(QString(g.name) + suffix);
            const TProgramResult drawn = RunProgram("kvbatch", QStringList{"graph", s_db, "1", target} + g.arguments);
            ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
            pictures[n++] = QImage(target);
            if (n == 2) {
                // The SVG is rendered at the PNG's size onto a white RGB32 canvas, so both
                // pictures have the same size and background.
                QSvgRenderer svg(target);
                ASSERT_TRUE(svg.isValid());
                QImage drawing(pictures[0].size(), QImage::Format_RGB32);
                drawing.fill(Qt::white);
                QPainter painter(&drawing);
                svg.render(&painter);
                painter.end();
                pictures[1] = drawing;
            }
        }
        ASSERT_FALSE(pictures[0].isNull());
        // Integer division makes a third of each side. A 900x600 PNG becomes 300x200, so 60000
        // pixels are compared.
        const QSize small = pictures[0].size() / 3;
        const QImage png = pictures[0].convertToFormat(QImage::Format_RGB32).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage svg = pictures[1].scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A pixel has ink when its grey value is below 235. White background pairs are skipped, so
        // the match ratio is taken over drawn pixels only.
        const auto ink = [](QRgb c) { return qGray(c) < 235; };
        int inked = 0, alike = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                const QRgb a = png.pixel(x, y), b = svg.pixel(x, y);
                if (!ink(a) && !ink(b))
                    continue;
                ++inked;
                // The pixels count as alike when every channel differs by less than 80. Over 3/4
                // of the inked pixels must be alike.
                if (std::abs(qRed(a) - qRed(b)) < 80 && std::abs(qGreen(a) - qGreen(b)) < 80 &&
                    std::abs(qBlue(a) - qBlue(b)) < 80)
                    ++alike;
            }
        // With 300x200, more than 1200 inked pixels are needed.
        EXPECT_GT(inked, small.width() * small.height() / 50); // a graph, not a blank page
        EXPECT_GT(alike, inked * 3 / 4) << alike << " of " << inked;
    }
    SetUp();
}

// Several runs in one graph: the same variable of each run, each series named by
// its run, drawn as a picture and written as a CSV with one column per run.
TEST(GraphComparisonTest, KvbatchComparesThreeRunsInOneGraphAndOneCsv)
{
    TScratch scratch;
    const QString db = CalculatedDemonstration(scratch);
    // Runs 2 and 3 are calculated first, with "--yes" answering any question, so that all three
    // runs have output to compare.
    const TProgramResult calculated = RunProgram("kvbatch", {"--yes", "calculate", db, "2", "3"});
    ASSERT_EQ(calculated.exitCode, 0) << calculated.err;
    qunsetenv("DISPLAY");

    const QString png = scratch.Path("three.png");
    const TProgramResult drawn = RunProgram("kvbatch", {"graph", db, "1,2,3", png, "GrwLev"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // The graph command leaves its command file in the demo run folder with CRLF lines. Its data
    // lines are compared, one per run's .out file.
    const QStringList commands = QString::fromUtf8(Bytes(scratch.Path("demo/UserDefinedGraph.set"))).split("\r\n");
    QStringList dataLines = commands.filter(QRegularExpression("^data "));
    EXPECT_EQ(dataLines, (QStringList{"data 1.out 1 1*$4 3 GrwLev", "data 2.out 1 1*$4 3 GrwLev",
                                      "data 3.out 1 1*$4 3 GrwLev"}));
    const QString legend = commands.filter(QRegularExpression("^legend ")).value(0);
    EXPECT_TRUE(legend.startsWith("legend 'Run 1: Groundwater level")) << legend;
    EXPECT_TRUE(legend.contains("' 'Run 3: Groundwater level")) << legend;
    // There is exactly one title line, and it names all three runs.
    EXPECT_TRUE(commands.filter(QRegularExpression("^title_1 Runs 1, 2, 3: \"")).size() == 1) << commands.join('|');
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

    const QString csv = scratch.Path("three.csv");
    const TProgramResult exported = RunProgram("kvbatch", {"export", db, "1,2,3", csv, "GrwLev"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const QStringList rows = QString::fromUtf8(Bytes(csv)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 10);
    const QStringList header = rows[0].split(',');
    // The columns are the day and then one per run. Every data row must have those four fields
    // too.
    ASSERT_EQ(header.size(), 4) << rows[0];
    EXPECT_EQ(header[0], "Days from start");
    for (int run = 1; run <= 3; ++run)
        EXPECT_TRUE(header[run].startsWith(QStringLiteral("Run %1: Groundwater level").arg(run))) << rows[0];
    for (const QString& row : rows.mid(1))
        EXPECT_EQ(row.split(',').size(), 4) << row;

    // A run without output stops the whole comparison with the usual message.
    const TProgramResult missing = RunProgram("kvbatch", {"export", db, "1,4", csv, "GrwLev"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Internal error: output file not found")) << missing.err;
}

} // namespace

namespace {

// A graph program that is not there is reported, not silently skipped; the export
// has left its command line in run.sh all the same.
TEST(GraphProgramsTest, AMissingProgramIsReported)
{
    TScratch scratch;
    // Both program folders do not exist, so every start must fail with "Could not start" and the
    // full path.
    const TGraphPrograms programs(scratch.Path("nowhere"), scratch.Path("nowhere"));
    EXPECT_EQ(MessageOf<EKaldaError>([&] { programs.ShowGraph(scratch.Path("UserDefinedGraph.set"), scratch.Path()); }),
              "Could not start " + scratch.Path("nowhere/XYVelda"));
    TTestUserInterface ui;
    TProcessRunner runner(ui);
    // The export writes run.sh before it starts the program, so the file holds the quoted command
    // even though the start failed. The output path with a space is single-quoted.
    EXPECT_EQ(MessageOf<EKaldaError>([&] { programs.Export("UserDefinedGraph.set", "/tmp/out file.txt", scratch.Path(), runner); }),
              "Could not start " + scratch.Path("nowhere/sdwin32"));
    EXPECT_EQ(Bytes(scratch.Path("run.sh")),
              "'" + scratch.Path("nowhere/sdwin32").toUtf8() + "' UserDefinedGraph.set -o '/tmp/out file.txt' -xy\n");
}

// The scenario manager blocks Ctrl-C, SIGTERM and SIGHUP for itself; the viewer it
// starts is a program of its own and ends on them as any program does.
TEST(GraphProgramsTest, TheStartedViewerEndsOnTerminationSignals)
{
    // The test process blocks the signals as the scenario manager does. The started viewer must
    // not inherit that mask.
    TTerminationSignals::Block();
    TScratch scratch;
    const QString commandFile = scratch.Path("UserDefinedGraph.set");
    QFile file(commandFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("open_graph\ntitle_1 Run 1\n");
    file.close();
    const TGraphPrograms programs(BinDir(), BinDir());
    programs.ShowGraph(commandFile, scratch.Path());

    // Detached: found by the command file in its arguments.
    const auto viewerPid = [&]() -> pid_t {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + entry + "/cmdline");
            if (entry.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(commandFile.toUtf8()))
                return entry.toInt();
        }
        return 0;
    };
    pid_t pid = 0;
    // The msleep sits in the increment, so it runs after each failed search. That allows up to 100
    // tries, 5 s in all.
    for (int i = 0; i < 100 && pid == 0; ++i, QThread::msleep(50))
        pid = viewerPid();
    ASSERT_NE(pid, 0) << "the viewer did not start";
    const auto status = [pid](const char* field) {
        QFile file(QString("/proc/%1/status").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        for (const QString& line : QString::fromLatin1(file.readAll()).split('\n'))
            if (line.startsWith(QLatin1String(field) + ':'))
                return line.section(':', 1).trimmed();
        return QString();
    };
    // SigBlk is a hex mask in which signal n is bit n-1. SIGTERM, for example, is signal 15 and so
    // bit 14.
    const qulonglong blocked = status("SigBlk").toULongLong(nullptr, 16);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        EXPECT_EQ(blocked & (1ULL << (signal - 1)), 0u) << "blocked: " << signal;
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    bool ended = false;
    // The viewer has ended once its status file is gone or it shows as a zombie ('Z'). If it is
    // still running after 5 s it is killed, so it does not outlive the test.
    for (int i = 0; i < 100 && !ended; ++i, QThread::msleep(50))
        ended = status("State").isEmpty() || status("State").startsWith('Z');
    if (!ended)
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << "SIGTERM did not end the viewer";
}

} // namespace
