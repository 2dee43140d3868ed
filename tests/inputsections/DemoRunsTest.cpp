// Every run of the demonstration database gets a complete input file, and the
// engine (our stand-in, when it is built) accepts each of them.
#include "InputFixture.h"
#include "inputfile/TInputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

namespace {

// Runs through every run stored in the template database, not the fixture rows.
TEST(DemoRunsTest, EveryDemonstrationRunIsCompleteAndAccepted)
{
    // Passing false skips fixture.sql, so only the template's own runs and rows are present.
    TInputFixture fixture(false, QStringLiteral("scenario_template.fdb"));
    QList<int> runs;
    QSqlQuery query(fixture.Db());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT RUNID FROM RUNS ORDER BY RUNID")));
    while (query.next())
        runs << query.value(0).toInt();
    // Releases the result set before any input is written on the same connection.
    query.finish();
    ASSERT_FALSE(runs.isEmpty());

    // The engine is optional; when no executable is found in BinDir, only the writing of the input
    // files is checked.
    const QString engine = QDir(BinDir()).filePath(QStringLiteral("Varurodeda"));
    const bool haveEngine = QFileInfo(engine).isExecutable();
    for (const int runId : runs) {
        // Tags every failure below with the run it came from.
        SCOPED_TRACE("run " + std::to_string(runId));
        TTestUserInterface ui;
        EXPECT_NO_THROW(fixture.WriteInput(runId, ui));
        // An empty transcript means no message was shown to the user while writing.
        EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('\n'));
        if (!haveEngine)
            continue;
        // The engine leaves this marker after a successful run only.
        QFile::remove(fixture.RunFile(QStringLiteral("velda.ok")));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Clears every variable with that prefix inherited from the test's environment, so none of
        // them reaches the engine.
        for (const QString& name : environment.keys())
            if (name.startsWith(QLatin1String("VELDA_STANDIN_")))
                environment.remove(name);
        process.setProcessEnvironment(environment);
        // The engine gets only the bare file name, which resolves against this directory together
        // with the auxiliary files written next to it.
        process.setWorkingDirectory(fixture.RunDirectory());
        // Merging the output channels lets readAll show stdout and stderr together when the exit
        // code is wrong.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(engine, {TInputFile::FileNameFor(runId)});
        // Waits up to 120000 ms; if the engine has not finished by then, the whole test stops.
        ASSERT_TRUE(process.waitForFinished(120000)) << "the engine did not finish";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        // Both letter cases are listed, so an error file is caught whichever case the engine uses.
        const QStringList errors =
            QDir(fixture.RunDirectory()).entryList({QStringLiteral("*.err"), QStringLiteral("*.ERR")}, QDir::Files);
        EXPECT_TRUE(errors.isEmpty()) << FileBytes(fixture.RunFile(errors.value(0))).toStdString();
        EXPECT_TRUE(QFileInfo::exists(fixture.RunFile(QStringLiteral("velda.ok"))));
    }
    if (!haveEngine)
        GTEST_LOG_(INFO) << "the stand-in engine is not built; only the input files were checked";
}

} // namespace
