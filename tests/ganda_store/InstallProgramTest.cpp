// The installation program as a fresh user runs it: afterwards Ganda connects
// without any file edited by hand.
#include "GandaStoreFixture.h"

#include "TApplicationSettings.h"
#include "TDatabaseConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

struct TRun {
    int exitCode;
    QString out;
    QString err;
};

// Starts ganda_install from the test binaries' folder and waits up to 60 seconds. An abnormal exit
// is reported as -1, so it can never match the 0 or 1 the tests expect. Both streams are decoded
// as UTF-8 and trimmed, so a trailing newline does not affect the comparisons.
TRun RunInstall(const QStringList& args)
{
    QProcess process;
    process.start(BinDir() + "/ganda_install", args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

} // namespace

TEST(GandaInstallProgram, AFreshUserGetsAWorkingStore)
{
    if (!GandaStoreDriverAvailable())
        GTEST_SKIP() << "SQLite ODBC driver or Qt ODBC plug-in not installed (scripts/install-deps.sh)";
    TScratch scratch;
    // The data path contains a blank. The installer must therefore take it as one argument and
    // print it back unchanged.
    const TRun run = RunInstall({"--program-dir", scratch.Path("program"), "--data-path", scratch.Path("my data")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // On success, standard output holds nothing but the full path of the created store file.
    EXPECT_EQ(run.out, scratch.Path("my data/ganda.db"));

    // The installer writes the settings file into the program folder. Opening the store through
    // it, with no edit in between, is what this test checks.
    TApplicationSettings::CreateSingleton(scratch.Path("program/Ganda.ini"));
    EXPECT_EQ(TApplicationSettings::GetSingleton().DatabaseName(), "GandaDB");
    TDatabaseConnection::CreateSingleton(TApplicationSettings::GetSingleton());
    // Two scenario rows show that the shipped rows were loaded, not just an empty file created.
    EXPECT_EQ(TDatabaseConnection::GetSingleton().Database().SingleValueFetch("COUNT(*)", "SCENARIOS").toInt(), 2);
    // The connection is built from the settings, so it is destroyed first.
    TDatabaseConnection::DestroySingleton();
    TApplicationSettings::DestroySingleton();
}

TEST(GandaInstallProgram, FailuresAreReportedWithExitCodeOne)
{
    TScratch scratch;
    // A plain file named "file" makes "file/data" impossible to create as a folder, which the
    // third case needs.
    QFile blocker(scratch.Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "usage: ganda_install"},
        {{"--program-dir", scratch.Path("p"), "--data-path"}, "usage: ganda_install"},
        {{"--program-dir", scratch.Path("p"), "--data-path", scratch.Path("file/data")}, "Cannot create the folder"},
        {{"--program-dir", scratch.Path("p2"), "--data-path", scratch.Path("d2"), "--kimo-dll", scratch.Path("no.so")},
         "Cannot find file "},
    };
    for (const auto& c : cases) {
        const TRun run = RunInstall(c.args);
        // Each failure must exit with 1 and start its standard error with the expected text. The
        // arguments are joined only to name the failing case.
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ');
        EXPECT_TRUE(run.err.startsWith(c.error)) << run.err;
    }
    // A refused path is refused before anything is set up or recorded.
    EXPECT_FALSE(QFileInfo::exists(scratch.Path("p2")));
    // p2 and d2 belong to the last case; their absence shows the plug-in check comes before any
    // folder is made.
    EXPECT_FALSE(QFileInfo::exists(scratch.Path("d2")));
}
