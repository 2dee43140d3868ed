// Ganda started as a process: a second start hands over to the running window,
// and the calculation without a window stores what the window's would.
#include "GandaWindowFixture.h"

#include "TGandaProgram.h"
#include "TfrmAssessments.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "SingleInstance.h"

namespace {

// Keeps every Ganda it starts in `processes`, so TearDown can kill any still running. Start puts
// `--settings` and the settings file in front of each argument list, and Finish collects standard
// output and the exit code.
class ProgramTest : public GandaWindowTest {
protected:
    void TearDown() override
    {
        // Kills leftovers before the base teardown, such as the first window in the hand-over test
        // if it did not end.
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        GandaWindowTest::TearDown();
    }

    QProcess& Start(const QStringList& arguments, const QProcessEnvironment& env)
    {
        // Each process is held by unique_ptr, so the reference returned below stays valid when
        // later starts grow the vector.
        processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes.back();
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(GANDA_PATH), QStringList{QStringLiteral("--settings"), SettingsFile()} + arguments);
        EXPECT_TRUE(process.waitForStarted(5000)) << process.errorString();
        return process;
    }
    // Runs to the end; the exit code.
    int Finish(QProcess& process, QString& output)
    {
        EXPECT_TRUE(process.waitForFinished(120000));
        output = QString::fromLocal8Bit(process.readAllStandardOutput());
        // A crash gives -1, which never equals an expected exit code.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Each assessment's stored outcome: ID, flag, error message and report.
    QStringList Outcome()
    {
        QStringList rows;
        // Only IDs 0 and 1, the demonstration's two. For example, `0|True||<report>` stands for a
        // valid run with an empty error message.
        for (qint32 id : {0, 1})
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(id)
                        .arg(Column(id, "VALIDRESULTS"), Column(id, "ERRORMESSAGE"), Column(id, "ASSESSMENTREPORT"));
        return rows;
    }

    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramTest, ASecondStartHandsOverToTheRunningWindowAndEnds)
{
    QProcess& first = Start({}, ProcessEnvironment());
    const QString socket = SingleInstanceSocketPath(QStringLiteral("GANDA_2_KD"));
    ASSERT_FALSE(socket.isEmpty());
    QDeadlineTimer deadline(20000);
    // Waits until the first instance has made its socket, the first process stops, or 20 seconds
    // pass; the second start can only hand over once the socket exists.
    while (!QFileInfo::exists(socket) && !deadline.hasExpired() && first.state() == QProcess::Running)
        QTest::qWait(50);
    ASSERT_TRUE(QFileInfo::exists(socket)) << first.readAllStandardError().toStdString();

    QProcess& second = Start({}, ProcessEnvironment());
    QString output;
    // The second start must end with 0 while the first keeps running.
    EXPECT_EQ(Finish(second, output), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // SIGTERM (a logout) ends the window as closing it does.
    first.terminate();
    // 143 is 128 plus SIGTERM's 15.
    EXPECT_EQ(Finish(first, output), 128 + 15);
}

TEST_F(ProgramTest, CalculationWithoutAWindowPrintsEachAssessmentAndStoresWhatTheWindowWould)
{
    QString output;
    QProcess& process = Start({QStringLiteral("--calculate"), QStringLiteral("0")}, ProcessEnvironment());
    EXPECT_EQ(Finish(process, output), 0) << process.readAllStandardError().toStdString();
    // One line per assessment: its ID, a tab and OK.
    EXPECT_EQ(output, QStringLiteral("0\tOK\n1\tOK\n"));

    OpenWindow();
    const QStringList fromProcess = Outcome();
    // A valid flag and an empty error message between the bars, then a report that starts with the
    // VELDA summary.
    EXPECT_TRUE(fromProcess[0].startsWith(QStringLiteral("0|True||@Summary output of model: VELDA@"))) << fromProcess[0];
    QTest::mouseClick(window->btnCalculate, Qt::LeftButton);
    EXPECT_EQ(ui.Transcript().last(), QStringLiteral("Information: Finished"));
    // Recalculating in the window must store exactly what the process stored.
    EXPECT_EQ(Outcome(), fromProcess);
    CloseWindow();

    // A failing engine: its message on the line, and a failed exit.
    QProcessEnvironment failing = ProcessEnvironment();
    // `error:1` makes the Zolvar engine fail. The run still prints one line per assessment and
    // exits 1.
    failing.insert(QStringLiteral("ZOLVAR_STANDIN_MODE"), QStringLiteral("error:1"));
    QProcess& failed = Start({QStringLiteral("--calculate"), QStringLiteral("0")}, failing);
    EXPECT_EQ(Finish(failed, output), 1);
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << output;
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0\trunning model ZOLVAR failed: "))) << lines[0];

    // No such project: told on standard error.
    QProcess& missing = Start({QStringLiteral("--calculate"), QStringLiteral("77")}, ProcessEnvironment());
    EXPECT_EQ(Finish(missing, output), 1);
    EXPECT_EQ(QString::fromLocal8Bit(missing.readAllStandardError()).trimmed(),
              QStringLiteral("There is no project with ID 77."));
}

// The calculation's lines and the stored results for scripts: JSON and CSV hold the
// values of the text format and of the stored report; a failure asked for in JSON
// is a JSON object with the usual exit code.
TEST_F(ProgramTest, CalculationAndStoredResultsAsJsonAndCsv)
{
    QString output;
    QProcess& json = Start({QStringLiteral("--calculate"), QStringLiteral("0"), QStringLiteral("--format"),
                            QStringLiteral("json")},
                           ProcessEnvironment());
    ASSERT_EQ(Finish(json, output), 0) << json.readAllStandardError().toStdString();
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << output;
    for (int i = 0; i < 2; ++i) {
        // Each output line is a JSON object on its own, one per assessment, in ID order.
        const QJsonObject object = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_EQ(object["assessmentId"].toInt(-1), i) << lines[i];
        EXPECT_EQ(object["outcome"].toString(), "success") << lines[i];
        EXPECT_EQ(object["message"].toString(), "OK") << lines[i];
    }

    OpenWindow();
    // The stored reports, against which the `--results` values are checked.
    const QStringList reports{Column(0, "ASSESSMENTREPORT"), Column(1, "ASSESSMENTREPORT")};
    CloseWindow();

    // The stored results: each assessment's summary numbers as the report keeps them.
    QProcess& results = Start({QStringLiteral("--results"), QStringLiteral("0"), QStringLiteral("--format"),
                               QStringLiteral("json")},
                              ProcessEnvironment());
    ASSERT_EQ(Finish(results, output), 0) << results.readAllStandardError().toStdString();
    const QJsonObject document = QJsonDocument::fromJson(output.toUtf8()).object();
    EXPECT_EQ(document["projectId"].toInt(-1), 0);
    const QJsonArray assessments = document["assessments"].toArray();
    ASSERT_EQ(assessments.size(), 2) << output;
    for (int i = 0; i < 2; ++i) {
        const QJsonObject a = assessments[i].toObject();
        EXPECT_EQ(a["assessmentId"].toInt(-1), i);
        EXPECT_TRUE(a["validResults"].toBool());
        // The report's summary values. Doubles are compared with EXPECT_DOUBLE_EQ's tolerance, and
        // other values as text.
        const QList<QPair<QString, QVariant>> stored = StoredSummaryValues(reports[i]);
        ASSERT_FALSE(stored.isEmpty());
        for (const auto& [name, value] : stored) {
            if (value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(a[name].toDouble(), value.toDouble()) << name.toStdString();
            else
                EXPECT_EQ(a[name].toString(), value.toString()) << name.toStdString();
        }
        // The water and sediment concentrations and the leaching figures.
        for (const char* name : {"PEC_water_max_ug_L", "PEC_sediment_max_ug_kg", "Drainage_mm"})
            EXPECT_TRUE(a[name].isDouble()) << name << " in " << output.toStdString();
    }

    QProcess& csv = Start({QStringLiteral("--results"), QStringLiteral("0"), QStringLiteral("--format=csv")},
                          ProcessEnvironment());
    ASSERT_EQ(Finish(csv, output), 0);
    const QStringList rows = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header row and one row per assessment.
    ASSERT_EQ(rows.size(), 3) << output;
    const QStringList header = rows[0].split(QLatin1Char(','));
    EXPECT_EQ(header.mid(0, 4), (QStringList{"assessmentId", "caption", "validResults", "errorMessage"}));
    // Looked up by name, because it comes after the four fixed columns. The CSV value must equal
    // the JSON one for the first assessment.
    const int water = int(header.indexOf("PEC_water_max_ug_L"));
    ASSERT_GT(water, 3) << rows[0];
    EXPECT_DOUBLE_EQ(rows[1].split(QLatin1Char(',')).value(water).toDouble(),
                     assessments[0].toObject()["PEC_water_max_ug_L"].toDouble());

    // No such project: a JSON error object, exit code 1 as in text.
    QProcess& missing = Start({QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--results"),
                               QStringLiteral("77")},
                              ProcessEnvironment());
    EXPECT_EQ(Finish(missing, output), 1);
    EXPECT_TRUE(output.isEmpty()) << output;
    const QJsonObject error = QJsonDocument::fromJson(missing.readAllStandardError().trimmed()).object();
    EXPECT_EQ(error["error"].toString(), "There is no project with ID 77.");
    EXPECT_EQ(error["exitCode"].toInt(), 1);
}

} // namespace
