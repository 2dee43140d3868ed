// The scenario manager's main window on a project of 50,000 runs, as a user with
// many runs meets it:
// - opening: connecting as start-up does, the window built, activated on the last
//   used project and painted once; against the same on the demonstration database
//   (the floor: a project of a few runs), measured in the same run;
// - moving through the run grid: one row down (arrow key), a page down, to the end
//   and back to the top (Ctrl+End, Ctrl+Home), each with the window repainted.
//
// Goals: opening under 1 s; every move under 100 ms, the pause a user begins to
// notice. Run: QT_QPA_PLATFORM=offscreen <build>/bench-bin/mainwindow_bench
#include "LoadAverage.h"
#include "MedianReporter.h"

#include "Sleeper.h"
#include "TfrmMain.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"
#include "connection/VeldaInstall.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/TdmVelda.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>

namespace {

constexpr int kManyRuns = 50000;

QString BuildDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"); }

// An installation of its own (registry, program folder with the connection-test
// file) and two databases: the demonstration as shipped, and one whose last used
// project holds kManyRuns more copies of the first run.
struct TInstallation {
    QTemporaryDir root;
    QString program;
    QString demonstration;
    QString many;

    TInstallation()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("user"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(QStringLiteral("machine"))));
        program = root.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Bin"));
        QFile::copy(BuildDir() + QStringLiteral("/Bin/ConnectionTest.ib"), program + QStringLiteral("/Bin/ConnectionTest.ib"));
        demonstration = Copy(QStringLiteral("demonstration.fdb"));
        many = Copy(QStringLiteral("many.fdb"));
        AddRuns(many);
    }

    QString Copy(const QString& name) const
    {
        const QString path = root.filePath(name);
        QFile::copy(BuildDir() + QStringLiteral("/data/scenario_template.fdb"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // One statement: the copies of run 1 in the last used project, named by number.
    static void AddRuns(const QString& path)
    {
        {
            const QSqlDatabase db = OpenScenarioDatabase(path, {}, {}, QStringLiteral("Fill"));
            const QSqlRecord record = db.record(QStringLiteral("RUNS"));
            QStringList columns, values;
            for (int i = 0; i < record.count(); ++i) {
                const QString name = record.fieldName(i).toUpper();
                columns << name;
                if (name == QLatin1String("RUNID"))
                    values << QStringLiteral(":ID");
                else if (name == QLatin1String("PROJECTID"))
                    values << QStringLiteral(":PROJECT");
                else if (name == QLatin1String("NAME"))
                    values << QStringLiteral("'Run ' || :ID");
                else
                    values << name;
            }
            ExecSQL(db, QStringLiteral("EXECUTE BLOCK AS\n"
                                       "DECLARE ID INTEGER;\n"
                                       "DECLARE PROJECT INTEGER;\n"
                                       "DECLARE N INTEGER = 0;\n"
                                       "BEGIN\n"
                                       "  SELECT FIRST 1 PROJECTID FROM PROJECTLAST INTO :PROJECT;\n"
                                       "  SELECT MAX(RUNID) FROM RUNS INTO :ID;\n"
                                       "  WHILE (N < %1) DO BEGIN\n"
                                       "    N = N + 1;\n"
                                       "    ID = ID + 1;\n"
                                       "    INSERT INTO RUNS (%2) SELECT %3 FROM RUNS WHERE RUNID = 1;\n"
                                       "  END\n"
                                       "END")
                            .arg(kManyRuns)
                            .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        }
        CloseScenarioDatabase(QStringLiteral("Fill"));
    }
};

TInstallation* g_installation = nullptr;
int g_manyShown = 0; // the runs of the large project, as the grid shows them

// The window and everything it stands on, made as the program's start does.
struct TSession {
    TConsoleUserInterface ui{true};
    TNoSleeper sleeper;
    TSystemClock clock;
    std::unique_ptr<TConnectSequence> connection;
    std::unique_ptr<TdmVelda> dm;
    std::unique_ptr<TfrmMain> window;

    explicit TSession(const QString& database)
    {
        InstallScenarioManagerRegistry(g_installation->program, database,
                                       g_installation->root.filePath(QStringLiteral("windir")));
    }
    bool Open()
    {
        connection = std::make_unique<TConnectSequence>(ui, sleeper, g_installation->program);
        if (!connection->ConnectAtStartUp())
            return false;
        dm = std::make_unique<TdmVelda>(ui, clock, connection->ConnectionName());
        dm->SetRunDirectory(connection->RunDirectory());
        window = std::make_unique<TfrmMain>(*dm, *connection, ui, clock, BuildDir());
        window->Terminate = [] {};
        window->show();
        // The activation is queued by the first show; then the first paint.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window->grab();
        return true;
    }
    ~TSession()
    {
        window.reset();
        dm.reset();
        connection.reset();
    }
    QTableView* Grid() const { return window->findChild<QTableView*>(QStringLiteral("grdRuns")); }
};

int RunsShown(const TSession& session) { return session.Grid()->model()->rowCount(); }

// Argument 0: the demonstration database; 1: the project of many runs.
void BM_OpenMainWindow(benchmark::State& state)
{
    const QString database = state.range(0) ? g_installation->many : g_installation->demonstration;
    int shown = 0;
    for (auto _ : state) {
        TSession session(database);
        const auto start = std::chrono::steady_clock::now();
        if (!session.Open()) {
            state.SkipWithError("not connected");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        shown = RunsShown(session);
        state.PauseTiming();
        session.window->close();
        state.ResumeTiming();
    }
    state.counters["runs_shown"] = shown;
    if (state.range(0))
        g_manyShown = shown;
    if (state.range(0) && shown < kManyRuns)
        state.SkipWithError("the project of many runs is not the one shown");
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
    target->window()->grab();
}

// Argument: 0 one row down, 1 a page down, 2 to the end and back to the top.
TSession* g_moving = nullptr;
void BM_MoveThroughGrid(benchmark::State& state)
{
    QTableView* grid = g_moving->Grid();
    grid->setFocus();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: Key(grid, Qt::Key_Down); break;
        case 1: Key(grid, Qt::Key_PageDown); break;
        default:
            Key(grid, Qt::Key_End, Qt::ControlModifier);
            Key(grid, Qt::Key_Home, Qt::ControlModifier);
            break;
        }
    }
    state.counters["row"] = grid->currentIndex().row();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    benchmark::Initialize(&argc, argv);
    const std::string loadBefore = LoadAverage();
    TMedianReporter reporter;
    {
        TInstallation installation;
        g_installation = &installation;
        benchmark::RegisterBenchmark("BM_OpenMainWindow", BM_OpenMainWindow)
            ->ArgName("many_runs")
            ->Arg(0)
            ->Arg(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RunSpecifiedBenchmarks(&reporter);

        TSession moving(installation.many);
        if (!moving.Open()) {
            std::fprintf(stderr, "not connected\n");
            return 1;
        }
        g_moving = &moving;
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark("BM_MoveThroughGrid", BM_MoveThroughGrid)
            ->ArgName("move")
            ->Arg(0)
            ->Arg(1)
            ->Arg(2)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_moving = nullptr;
        moving.window->close();
    }
    g_installation = nullptr;
    benchmark::Shutdown();
    const double floor = reporter.medians["BM_OpenMainWindow/many_runs:0"];
    const double many = reporter.medians["BM_OpenMainWindow/many_runs:1"];
    std::printf("\nmedian: main window opened on a project of %d runs %.0f ms (goal under 1000 ms), on the "
                "demonstration project %.0f ms, ratio %.1f\n",
                g_manyShown, many, floor, floor > 0 ? many / floor : 0.0);
    std::printf("median per move in the grid of %d runs: one row down %.1f ms, a page down %.1f ms, to the end and "
                "back to the top %.1f ms (goal: each move under 100 ms)\n",
                g_manyShown, reporter.medians["BM_MoveThroughGrid/move:0"],
                reporter.medians["BM_MoveThroughGrid/move:1"], reporter.medians["BM_MoveThroughGrid/move:2"] / 2);
    std::printf("load average before: %s, after: %s, cores: %d\n", loadBefore.c_str(), LoadAverage().c_str(), Cores());
    return 0;
}
