// Network mode against a real Firebird server on loopback: start-up from the settings
// file, the checks on the server database, the batch tool's "host:path".
#include "connection/BatchConnection.h"
#include "ConnectionFixtures.h"
#include "Errors.h"
#include "RegistryStore.h"
#include "database/ScenarioDatabase.h"
#include "connection/TConnectSequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

class NetworkConnectTest : public ::testing::Test {
protected:
    // Each test first gets the server access and hands it to RequireServer, before any program or
    // temporary folder is made.
    void SetUp() override
    {
        access = ServerAccess();
        RequireServer(access);
        program = scratch.Path("program");
        temp = scratch.Path("tmp");
        QDir().mkpath(program);
        QDir().mkpath(temp);
    }

    // Writes all five keys with the given database path; the password is a parameter so that a
    // test can give a wrong one.
    void WriteSettings(const QString& fileName, const QString& databasePath, const QString& password)
    {
        WriteSettingsFile(program + "/" + fileName,
                          {"IBUsername=" + access.user, "IBPassword=" + password, "IBServer=" + access.host,
                           "IBDBPath=" + databasePath, "TempDir=" + temp});
    }

    TScratch scratch;
    TServerAccess access;
    QString program;
    QString temp;
    TTestUserInterface ui;
    TNoSleeper sleeper;
};

} // namespace

TEST_F(NetworkConnectTest, StartUpOpensTheServerDatabaseFromTheSettingsFile)
{
    // A server database at version 89, never accessed; the first-access question names the server
    // path in "host:path" form, not the file path.
    TServerDatabase server(access, "startup", 89, "No");
    WriteSettings("KaldaVeldaGUI.ini", server.FilePath(), access.password);
    ui.Expect(TMsgKind::Warning, FirstAccessText(server.ServerPath()), TAnswer::Yes);
    {
        TConnectSequence sequence(ui, sleeper, program);
        ASSERT_TRUE(sequence.ConnectAtStartUp()) << ui.Transcript().join('\n');
        EXPECT_FALSE(sequence.Settings().IsLocal());
        EXPECT_EQ(sequence.DatabasePathText(), server.ServerPath());
        EXPECT_EQ(SingleValue(sequence.Database(), "SELECT COUNT(*) FROM RUNS").toInt(), 1);
        // In network mode the run folder is under TempDir, named after the database file without
        // its extension, not next to the database.
        const QString runDirectory = temp + "/" + QFileInfo(server.FilePath()).completeBaseName();
        EXPECT_FALSE(QFileInfo::exists(runDirectory));
        EXPECT_EQ(sequence.RunDirectory(), runDirectory);
        EXPECT_TRUE(QFileInfo(runDirectory).isDir());

        // The database is fixed by the settings file.
        EXPECT_TRUE(sequence.OpenOtherDatabase());
        EXPECT_EQ(sequence.DatabasePathText(), server.ServerPath());
    }
    ASSERT_EQ(ui.Transcript().size(), 2);
    EXPECT_TRUE(ui.Transcript()[1].startsWith("Information: The database is set by the settings file"));
    EXPECT_EQ(ui.BusyDepth(), 0);
    // No local registry, no readiness check of a local engine, nothing remembered.
    EXPECT_FALSE(QFileInfo::exists(TRegistryStore(TRegistryScope::User).FilePath()));
    EXPECT_EQ(server.Value("SELECT ACCESSED FROM DBINFO").toString(), "Yes");

    ui.ClearTranscript();
    // A second start asks nothing, since the server database is now marked as accessed.
    TConnectSequence again(ui, sleeper, program);
    EXPECT_TRUE(again.ConnectAtStartUp());
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

TEST_F(NetworkConnectTest, RefusedLoginIsReportedWithoutThePassword)
{
    TServerDatabase server(access, "login");
    // The wrong password contains the real one, so if it were echoed in a message, the check on
    // the transcript would catch it as well.
    WriteSettings("KaldaVeldaGUI.ini", server.FilePath(), "wrong-" + access.password);
    {
        TConnectSequence sequence(ui, sleeper, program);
        EXPECT_FALSE(sequence.ConnectAtStartUp());
        EXPECT_FALSE(sequence.IsConnected());
    }
    ASSERT_EQ(ui.Transcript().size(), 2);
    EXPECT_TRUE(ui.Transcript()[0].startsWith("Error: Cannot open the database \"" + server.ServerPath() + "\".\r"));
    EXPECT_EQ(ui.Transcript()[1], "Error: " + kNotConnected);
    EXPECT_FALSE(ui.Transcript().join('\n').contains(access.password));
    // A failed login leaves the temporary folder empty, so no run folder was made.
    EXPECT_TRUE(QDir(temp).isEmpty());
}

TEST_F(NetworkConnectTest, OlderServerDatabaseIsLeftAsItWasOnCancel)
{
    TServerDatabase server(access, "older", 70, "No");
    WriteSettings("KaldaVeldaGUI.ini", server.FilePath(), access.password);
    // The same update question as in local mode, but naming the server path.
    const QString question = "The database \"" + server.ServerPath() +
                             "\" needs updating.\rPerforming this update could invalidate all output !\r\r"
                             "Do you want to continue updating this database ?";
    ui.Expect(TMsgKind::Confirmation, question, TAnswer::Cancel);
    {
        TConnectSequence sequence(ui, sleeper, program);
        EXPECT_FALSE(sequence.ConnectAtStartUp());
    }
    EXPECT_EQ(ui.Transcript(), (QStringList{"Confirmation: " + question, "Error: " + kNotConnected}));
    // Cancel leaves version and ACCESSED on the server unchanged.
    EXPECT_EQ(server.Value("SELECT DBVERSION FROM DBINFO").toInt(), 70);
    EXPECT_EQ(server.Value("SELECT ACCESSED FROM DBINFO").toString(), "No");
}

TEST_F(NetworkConnectTest, BatchConnectsToHostAndPathWithTheAccountNextToIt)
{
    TServerDatabase server(access, "batch");
    const QString argument = server.ServerPath();

    // Without kvbatch.ini there is no account to use.
    try {
        ConnectBatch(argument, ui, program);
        ADD_FAILURE() << "connected without an account";
    } catch (const EKaldaError& e) {
        // The error names the settings file expected next to the program.
        EXPECT_TRUE(e.Message().contains(program + "/kvbatch.ini")) << e.Message();
    }
    EXPECT_FALSE(QSqlDatabase::database("theDatabase", false).isOpen());

    WriteSettingsFile(program + "/kvbatch.ini",
                      {"IBUsername=" + access.user, "IBPassword=" + access.password, "TempDir=" + temp});
    {
        QSqlDatabase db = ConnectBatch(argument, ui, program);
        EXPECT_TRUE(db.isOpen());
        // RUNID 7 with that name is the content TServerDatabase is expected to create by default.
        EXPECT_EQ(SingleValue(db, "SELECT NAME FROM RUNS WHERE RUNID=7").toString(), "Stub run");
    }
    CloseScenarioDatabase();
    // The batch run folder for a server argument is under the TempDir from kvbatch.ini.
    EXPECT_EQ(BatchRunDirectory(argument, program), temp + "/" + QFileInfo(server.FilePath()).completeBaseName());
    // No message at all: this database asked neither a first-access nor an update question.
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

// The batch program itself, copied next to its own settings file, lists the runs of the
// demonstration database on the server, with the same first-access effect as the
// window program (--yes answers the first-access question).
TEST_F(NetworkConnectTest, KvbatchRunsListsAServerDatabase)
{
    TServerDatabase server(access, "kvbatch-runs", TServerDatabase::TFromTemplate{});
    ASSERT_EQ(server.Value("SELECT ACCESSED FROM DBINFO").toString(), "No");
    // The first run's id and name are read from the server before the program runs, to be found
    // again in its output.
    const QString firstRun = server.Value("SELECT MIN(RUNID) FROM RUNS").toString();
    const QString firstRunName = server.Value("SELECT NAME FROM RUNS WHERE RUNID=" + firstRun).toString();
    const QString kvbatch = program + "/kvbatch";
    ASSERT_TRUE(QFile::copy(BinDir() + "/kvbatch", kvbatch));
    WriteSettingsFile(program + "/kvbatch.ini",
                      {"IBUsername=" + access.user, "IBPassword=" + access.password, "TempDir=" + temp});

    QProcess process;
    // --yes answers the first-access question; the wait allows up to 60000 ms for the process to
    // end.
    process.start(kvbatch, {"--yes", "runs", server.ServerPath()});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_TRUE(out.startsWith("PROJECTID\t")) << out;
    // The tabs around id and name make sure they match as whole tab-separated fields, not as parts
    // of longer values.
    EXPECT_TRUE(out.contains("\t" + firstRun + "\t" + firstRunName + "\t")) << out;
    // The first-access notice goes to standard error, while standard output holds only the table.
    EXPECT_TRUE(err.contains("has never been accessed before by Kalda-VELDA 1.1.1")) << err;
    EXPECT_FALSE(err.contains(access.password));
    EXPECT_EQ(server.Value("SELECT ACCESSED FROM DBINFO").toString(), "Yes");

    // The same program with a password nobody accepts: an error, exit code 1.
    WriteSettingsFile(program + "/kvbatch.ini",
                      {"IBUsername=" + access.user, "IBPassword=not-" + access.password, "TempDir=" + temp});
    // A refused login gives exit code 1, no standard output and no password on standard error.
    process.start(kvbatch, {"--yes", "runs", server.ServerPath()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QString::fromUtf8(process.readAllStandardError()).contains(access.password));
}
