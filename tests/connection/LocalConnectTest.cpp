// Local mode: the embedded engine on database files, from start-up to "Open database",
// and the batch tool's connection to a file.
#include "connection/BatchConnection.h"
#include "ConnectionFixtures.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "RegistryStore.h"
#include "database/ScenarioDatabase.h"
#include "connection/TConnectSequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Key under which every registry read, write and delete in this file looks for the database value;
// it has to match the key the connection code uses, or the expectations on theDatabase would read
// a different entry.
const QString kKey = QStringLiteral("SOFTWARE/VEZUVEVURU111");
// Transcript line the test user interface records each time a file dialog is shown; transcripts
// are compared against it whole or by prefix, so its exact text matters.
const QString kDialog = QStringLiteral("Dialog: Open Kalda-VELDA database");

// Builds the exact confirmation text expected when a database's schema version is not 89; the
// carriage returns are part of the compared text, so any change in the production message's
// spacing or punctuation breaks these comparisons.
QString UpdateText(const QString& path)
{
    return "The database \"" + path + "\" needs updating.\rPerforming this update could invalidate all output !\r\r"
                                      "Do you want to continue updating this database ?";
}

// Error text expected when a stored or chosen path is not an existing file; the tests expect it
// for absent files and for folders alike.
QString MissingText(const QString& path)
{
    return "The file \"" + path + "\" does not exist, please select an alternative database file.";
}

QString UserDatabase()
{
    return TRegistryStore(TRegistryScope::User).ReadString(kKey, QStringLiteral("theDatabase")).value_or("<none>");
}

class LocalConnectTest : public ::testing::Test {
protected:
    // The initializer list calls scratch.Path, which works only because scratch is declared before
    // database and other: members are built in declaration order, so moving scratch below them
    // would use it before it exists.
    LocalConnectTest()
        : database(scratch.Path(QStringLiteral("data/Scenarios.fdb"))),
          other(scratch.Path(QStringLiteral("data/Other.fdb")))
    {
    }

    // The folders a failed attempt must leave alone.
    QStringList Watched() const
    {
        // A snapshot of these folders is taken before and after a failed attempt; equal snapshots
        // show that the attempt created or changed nothing in them.
        return {scratch.Path("data"), scratch.Path("xdg-user"), scratch.Path("xdg-machine"), scratch.Path("windir")};
    }

    TScratch scratch;
    QString database;
    QString other;
    // Holds the queued answers and records every message and dialog as transcript lines of the
    // form "Kind: text".
    TTestUserInterface ui;
    // Records the waits asked of it, which the tests read back through Waits() in milliseconds.
    TNoSleeper sleeper;
};

} // namespace

// The template is at schema version 89 with ACCESSED not yet "Yes", so the only question expected
// is the first-access warning; answering Yes must store "Yes" so that a second start asks nothing.
TEST_F(LocalConnectTest, StartUpAsksTheFirstAccessQuestionOnceAndRemembersTheFile)
{
    // The shipped template: schema version 89, never accessed.
    QDir().mkpath(scratch.Path("data"));
    scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "data/Scenarios.fdb");
    const QString program = InstallInto(scratch, database);
    // With the user value deleted, StartUpRegistryDefault has to fill it; the next check shows
    // that it then holds the installed database path.
    TRegistryStore(TRegistryScope::User).DeleteValue(kKey, "theDatabase");
    StartUpRegistryDefault(TVeldaRegistry(ui));
    EXPECT_EQ(UserDatabase(), database);

    ui.Expect(TMsgKind::Warning, FirstAccessText(database), TAnswer::Yes);
    {
        // The inner scope destroys the sequence before the checks below, which read the file
        // through a separate LocalValue connection and require every busy indicator to have been
        // released.
        TConnectSequence sequence(ui, sleeper, program);
        ASSERT_TRUE(sequence.ConnectAtStartUp());
        EXPECT_TRUE(sequence.IsConnected());
        EXPECT_EQ(sequence.DatabasePathText(), database);
        EXPECT_EQ(SingleValue(sequence.Database(), "SELECT DBVERSION FROM DBINFO").toInt(), 89);
        EXPECT_GT(SingleValue(sequence.Database(), "SELECT COUNT(*) FROM RUNS").toInt(), 0);
        // The run folder does not exist yet after connecting; RunDirectory() makes it, named after
        // the database without its extension: data/Scenarios.fdb gives data/Scenarios.
        EXPECT_FALSE(QFileInfo::exists(scratch.Path("data/Scenarios")));
        EXPECT_EQ(sequence.RunDirectory(), scratch.Path("data/Scenarios"));
        EXPECT_TRUE(QFileInfo(scratch.Path("data/Scenarios")).isDir());
    }
    EXPECT_TRUE(ui.AllConsumed());
    EXPECT_EQ(ui.BusyDepth(), 0);
    // A plain start-up with a current database asks for no wait at all.
    EXPECT_TRUE(sleeper.Waits().isEmpty());
    EXPECT_EQ(UserDatabase(), database);
    EXPECT_EQ(LocalValue(database, "SELECT ACCESSED FROM DBINFO").toString(), "Yes");

    // The next start asks nothing.
    ui.ClearTranscript();
    // A new sequence over the registry and database the first one left: an empty transcript shows
    // that the first-access flag and the remembered path both persisted.
    TConnectSequence again(ui, sleeper, program);
    EXPECT_TRUE(again.ConnectAtStartUp());
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
}

TEST_F(LocalConnectTest, DecliningFirstAccessClosesTheConnection)
{
    // Version 89 with ACCESSED "No": current, so no update question, only the first-access one.
    CreateLocalDatabase(database, 89, "No");
    const QString program = InstallInto(scratch, database);
    ui.Expect(TMsgKind::Warning, FirstAccessText(database), TAnswer::No);
    {
        TConnectSequence sequence(ui, sleeper, program);
        EXPECT_FALSE(sequence.ConnectAtStartUp());
        EXPECT_FALSE(sequence.IsConnected());
    }
    // Declining leaves only the question in the transcript and ACCESSED still "No", so the next
    // start asks again.
    EXPECT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(LocalValue(database, "SELECT ACCESSED FROM DBINFO").toString(), "No");
}

// Neither the user nor the machine has a database: the machine value's message, an
// empty value for the user, then the file dialog; cancelling it ends start-up.
TEST_F(LocalConnectTest, NoDatabaseAnywhereGoesToTheDialogAndCancelEnds)
{
    CreateLocalDatabase(database);
    const QString program = InstallInto(scratch, database);
    TRegistryStore(TRegistryScope::User).DeleteValue(kKey, "theDatabase");
    TRegistryStore(TRegistryScope::Machine).DeleteValue(kKey, "theDatabase");
    StartUpRegistryDefault(TVeldaRegistry(ui));
    // An empty dialog answer stands for Cancel.
    ui.ExpectDialog(QString());
    TConnectSequence sequence(ui, sleeper, program);
    EXPECT_FALSE(sequence.ConnectAtStartUp());
    EXPECT_FALSE(sequence.IsConnected());
    // Order of messages: the machine-value error from StartUpRegistryDefault, the dialog, then the
    // not-connected error that ends start-up.
    EXPECT_EQ(ui.Transcript(), (QStringList{"Error: Key theDatabase not there", kDialog, "Error: " + kNotConnected}));
    EXPECT_EQ(UserDatabase(), "");
}

TEST_F(LocalConnectTest, StoredFileMissingOffersTheDialogAndTheChoiceIsRemembered)
{
    CreateLocalDatabase(other);
    const QString gone = scratch.Path("data/Gone.fdb");
    // The installation points at Gone.fdb, which is never created, so start-up reports it missing
    // and offers the dialog, whose answer is then opened and stored for the user.
    const QString program = InstallInto(scratch, gone);
    ui.ExpectDialog(other);
    TConnectSequence sequence(ui, sleeper, program);
    EXPECT_TRUE(sequence.ConnectAtStartUp());
    EXPECT_EQ(sequence.DatabasePathText(), other);
    EXPECT_EQ(ui.Transcript(), (QStringList{"Error: " + MissingText(gone), kDialog}));
    EXPECT_EQ(UserDatabase(), other);
}

TEST_F(LocalConnectTest, OpenAnotherDatabase)
{
    CreateLocalDatabase(database);
    CreateLocalDatabase(other);
    const QString notADatabase = scratch.Path("data/letter.fdb");
    WriteTextFile(notADatabase, "not a database at all\n");
    const QString program = InstallInto(scratch, database);
    TConnectSequence sequence(ui, sleeper, program);
    ASSERT_TRUE(sequence.ConnectAtStartUp());

    // One call of OpenOtherDatabase: the dialog answers queued in order, the database expected
    // open and stored afterwards, and prefixes of the expected transcript lines.
    struct TStep {
        QStringList dialogAnswers;
        QString openAfterwards;
        QStringList transcript;
    };
    // The steps run in order on one sequence: Cancel keeps database; picking the same file warns
    // and keeps it; a folder is reported missing and a second dialog is cancelled; a text file
    // fails to open and the old connection stays; only other switches.
    const TStep steps[] = {
        {{""}, database, {kDialog}},
        {{database}, database, {kDialog, "Warning: Old and new database file are identical, cancelling opening."}},
        {{scratch.Path("data"), ""}, database, {kDialog, "Error: " + MissingText(scratch.Path("data")), kDialog}},
        {{notADatabase}, database, {kDialog, "Error: Cannot open the database \"" + notADatabase + "\".\r"}},
        {{other}, other, {kDialog}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.dialogAnswers.join(", ").toStdString());
        ui.ClearTranscript();
        for (const QString& answer : step.dialogAnswers)
            ui.ExpectDialog(answer);
        // OpenOtherDatabase returns true in every step, even where nothing changes; the outcome is
        // read from DatabasePathText and the user registry instead.
        EXPECT_TRUE(sequence.OpenOtherDatabase());
        EXPECT_TRUE(sequence.IsConnected());
        EXPECT_EQ(sequence.DatabasePathText(), step.openAfterwards);
        EXPECT_EQ(UserDatabase(), step.openAfterwards);
        ASSERT_EQ(ui.Transcript().size(), step.transcript.size()) << ui.Transcript().join('\n');
        // Lines are compared by prefix because an open error carries the engine's reason after the
        // "\r".
        for (int i = 0; i < step.transcript.size(); ++i)
            EXPECT_TRUE(ui.Transcript()[i].startsWith(step.transcript[i])) << ui.Transcript()[i];
    }
    // Only the real switch closed the old connection, after the pause.
    EXPECT_EQ(sleeper.Waits(), QList<int>{2000});
    // One run in RUNS confirms the connection is now to other, created with its default content.
    EXPECT_EQ(SingleValue(sequence.Database(), "SELECT COUNT(*) FROM RUNS").toInt(), 1);
    // The failed open left the text file byte for byte as written.
    EXPECT_EQ(ReadTextFileWhole(notADatabase), "not a database at all\n");
}

// Every schema version but 89 asks to update; Cancel leaves the database as it was,
// and so does OK for a version no upgrade step starts from: neither connects.
TEST_F(LocalConnectTest, OlderDatabaseAsksAndIsNotTouched)
{
    // withRow false creates the database without its DBINFO row; before and after hold the
    // messages expected around the confirmation question.
    struct TCase {
        int version;
        bool withRow;
        TAnswer answer;
        QStringList before; // messages before the question
        QStringList after;  // messages after it
    };
    const QString refused = "Error: This database with version %1 could not be upgraded by this version of "
                            "Kalda-VELDA to database version 89.";
    // Cancel on version 70 or 90 gives only the question and the end of start-up; OK on 4 or 90
    // gives the refusal, since no upgrade step starts there; without a row the version is reported
    // as -99 after two internal errors.
    const TCase cases[] = {
        {70, true, TAnswer::Cancel, {}, {}},
        {4, true, TAnswer::OK, {}, {refused.arg(4)}},
        {90, true, TAnswer::Cancel, {}, {}},
        {90, true, TAnswer::OK, {}, {refused.arg(90)}},
        // The connector reads the version, and so does the upgrade: each reports the missing row.
        {0, false, TAnswer::OK, {"Error: Internal error"}, {"Error: Internal error", refused.arg(-99)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.version);
        // A scratch area and user interface per case, so files, registry values and transcript
        // lines from one case never reach the next.
        TScratch own;
        const QString path = own.Path("data/Old.fdb");
        CreateLocalDatabase(path, c.version, "No", c.withRow);
        const QString program = InstallInto(own, path);
        TTestUserInterface answers;
        answers.Expect(TMsgKind::Confirmation, UpdateText(path), c.answer);
        {
            TConnectSequence sequence(answers, sleeper, program);
            EXPECT_FALSE(sequence.ConnectAtStartUp());
            EXPECT_FALSE(sequence.IsConnected());
        }
        // Expected transcript: the messages before the question, the question itself, those after
        // it, and the not-connected error in every case.
        const QStringList expected = c.before + QStringList{"Confirmation: " + UpdateText(path)} + c.after +
                                     QStringList{"Error: " + kNotConnected};
        EXPECT_EQ(answers.Transcript(), expected);
        // Version and flag can only be read back where DBINFO has its row; the RUNS count, checked
        // in every case, shows the data itself is intact.
        if (c.withRow) {
            EXPECT_EQ(LocalValue(path, "SELECT DBVERSION FROM DBINFO").toInt(), c.version);
            EXPECT_EQ(LocalValue(path, "SELECT ACCESSED FROM DBINFO").toString(), "No");
        }
        EXPECT_EQ(LocalValue(path, "SELECT COUNT(*) FROM RUNS").toInt(), 1);
    }
}

// The upgrade the user agreed to: a backup next to the database first, then every
// step with its messages, a log next to the database, and the database opens at the
// current version.
TEST_F(LocalConnectTest, OlderDatabaseIsBackedUpUpgradedAndOpened)
{
    QDir().mkpath(scratch.Path("data"));
    scratch.CopyDatabase(DataDir() + "/scenario_v5.fdb", "data/Scenarios.fdb");
    const QString program = InstallInto(scratch, database);
    // Only this one update script is placed in the program's Updates folder, with owner-only
    // permissions on folder and file; the upgrade still succeeds with them.
    QDir().mkpath(program + "/Updates");
    ASSERT_TRUE(QFile::copy(BinDir() + "/Updates/Update_76_77.txt", program + "/Updates/Update_76_77.txt"));
    QFile::setPermissions(program + "/Updates", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(program + "/Updates/Update_76_77.txt", QFile::ReadOwner | QFile::WriteOwner);

    ui.Expect(TMsgKind::Confirmation, UpdateText(database), TAnswer::OK);
    {
        TConnectSequence sequence(ui, sleeper, program);
        ASSERT_TRUE(sequence.ConnectAtStartUp()) << ui.Transcript().join("\n");
        EXPECT_EQ(SingleValue(sequence.Database(), "SELECT DBVERSION FROM DBINFO").toInt(), 89);
        // An upgraded database has been in use before: no first-access question.
        EXPECT_EQ(SingleValue(sequence.Database(), "SELECT ACCESSED FROM DBINFO").toString(), "Yes");
    }
    EXPECT_TRUE(ui.AllConsumed());
    // One confirmation plus two messages for each of the 84 steps from version 5 to 89: 1 + 2 * 84
    // = 169 lines.
    EXPECT_EQ(ui.Transcript().size(), 1 + 2 * 84);
    EXPECT_EQ(ui.Transcript().last(),
              "Information: This database is succesfully upgraded to version 89.\r(Correct irrigations part 2).");

    // The backup carries the database's name, the old version v5 and a suffix the wildcard
    // accepts; exactly one must exist.
    const QStringList backups = QDir(scratch.Path("data")).entryList({"Scenarios_Backup_v5_*.fdb"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString backup = scratch.Path("data/") + backups[0];
    // The backup must be readable neither by the group nor by others.
    EXPECT_EQ(QFile::permissions(backup) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(LocalValue(backup, "SELECT DBVERSION FROM DBINFO").toInt(), 5);
    // The upgrade log sits next to the database, named after it with "_upgrade.log".
    QFile log(scratch.Path("data/Scenarios_upgrade.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Step 5 -> 6 (Update test)")) << text;
    EXPECT_TRUE(text.contains("reached version 89")) << text;
}

TEST_F(LocalConnectTest, MissingConnectionTestFileMeansFirebirdIsNotReady)
{
    CreateLocalDatabase(database);
    const QString program = InstallInto(scratch, database);
    // Removing this file from the installed program's Bin folder is what makes the local engine
    // count as not ready.
    const QString testFile = program + "/Bin/ConnectionTest.ib";
    QFile::remove(testFile);
    const auto before = Snapshot(Watched());
    TConnectSequence sequence(ui, sleeper, program);
    EXPECT_FALSE(sequence.ConnectAtStartUp());
    EXPECT_FALSE(sequence.IsConnected());
    const QString missing = "Error: Internal error, connection test file " + testFile + " does not exist.";
    // The missing-file message is expected twice, with a single 5000 ms wait recorded, then the
    // engine error and the final installation error.
    EXPECT_EQ(ui.Transcript(),
              (QStringList{missing, missing,
                           "Error: The connection with the Firebird database engine cannot be established.\r"
                           "Please try again, and contact technical support if the problem persists.",
                           "Error: Firebird installation not finished, exiting Kalda-VELDA !"}));
    EXPECT_EQ(sleeper.Waits(), QList<int>{5000});
    // A failed readiness check writes nothing in any watched folder.
    EXPECT_EQ(Snapshot(Watched()), before);
}

// Bad database paths in the registry: each gives a clear message and no connection,
// and nothing is written anywhere.
TEST_F(LocalConnectTest, BadStoredDatabaseGivesAClearMessageAndWritesNothing)
{
    // Three bad stored paths: a folder with a database name, a 20000-byte text file, and a valid
    // database under a name with a colon.
    const QString folder = scratch.Path("data/Folder.fdb");
    const QString garbage = scratch.Path("data/Garbage.fdb");
    const QString colon = scratch.Path("data/odd:name.fdb");
    QDir().mkpath(folder);
    WriteTextFile(garbage, QString(20000, QLatin1Char('x')));
    // The engine cannot create a file under such a name, so a good database is copied there.
    CreateLocalDatabase(database);
    ASSERT_TRUE(QFile::copy(database, colon));
    struct TCase {
        QString stored;
        QStringList transcript; // message starts
    };
    // The folder is treated like a missing file and gets the dialog; the text file reaches the
    // engine and fails there; the colon name is refused before the engine is asked.
    const TCase cases[] = {
        {folder, {"Error: " + MissingText(folder), kDialog, "Error: " + kNotConnected}},
        {garbage, {"Error: Cannot open the database \"" + garbage + "\".\r", "Error: " + kNotConnected}},
        {colon,
         {"Error: The database file \"" + colon + "\" cannot be opened: a local database path may not contain a colon",
          "Error: " + kNotConnected}},
    };
    const QString program = InstallInto(scratch, database);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Written straight into the user store, replacing the value InstallInto stored, so each
        // case starts from its own bad path.
        TRegistryStore(TRegistryScope::User).WriteString(kKey, "theDatabase", c.stored);
        const auto before = Snapshot(Watched());
        TTestUserInterface answers;
        // A cancelling dialog answer is queued only for the case whose transcript expects a
        // dialog.
        if (c.transcript.contains(kDialog))
            answers.ExpectDialog(QString());
        {
            TConnectSequence sequence(answers, sleeper, program);
            EXPECT_FALSE(sequence.ConnectAtStartUp());
            EXPECT_FALSE(sequence.IsConnected());
        }
        ASSERT_EQ(answers.Transcript().size(), c.transcript.size()) << answers.Transcript().join('\n');
        for (int i = 0; i < c.transcript.size(); ++i)
            EXPECT_TRUE(answers.Transcript()[i].startsWith(c.transcript[i])) << answers.Transcript()[i];
        EXPECT_EQ(Snapshot(Watched()), before);
    }
}

TEST_F(LocalConnectTest, BatchConnectsToAFileThroughTheSameChecks)
{
    // A current database never accessed, and one at version 70 already marked as accessed, so the
    // second asks only the update question.
    CreateLocalDatabase(database, 89, "No");
    CreateLocalDatabase(other, 70, "Yes");
    const QString program = scratch.Path("program");
    QDir().mkpath(program);
    // A settings file next to the batch tool does not turn a file argument into a server.
    WriteSettingsFile(program + "/kvbatch.ini", {"IBUsername=x", "IBPassword=y", "TempDir=/nonexistent"});

    ui.Expect(TMsgKind::Warning, FirstAccessText(database), TAnswer::Yes);
    {
        // The batch connection is registered under the name "theDatabase"; CloseScenarioDatabase
        // closes it before the next attempt.
        QSqlDatabase db = ConnectBatch(database, ui, program);
        EXPECT_TRUE(db.isOpen());
        EXPECT_EQ(db.connectionName(), "theDatabase");
        EXPECT_EQ(SingleValue(db, "SELECT ACCESSED FROM DBINFO").toString(), "Yes");
    }
    CloseScenarioDatabase();
    // The batch tool derives the same run folder as the window program, next to the database.
    EXPECT_EQ(BatchRunDirectory(database, program), scratch.Path("data/Scenarios"));
    // The batch tool never changes the user's own database.
    EXPECT_FALSE(QFileInfo::exists(TRegistryStore(TRegistryScope::User).FilePath()));

    ui.ClearTranscript();
    ui.Expect(TMsgKind::Confirmation, UpdateText(other), TAnswer::Cancel);
    // Cancelling the update makes ConnectBatch throw, and no connection named theDatabase is left
    // open; the false argument checks without opening one.
    EXPECT_THROW(ConnectBatch(other, ui, program), EKaldaError);
    EXPECT_EQ(ui.Transcript(), QStringList{"Confirmation: " + UpdateText(other)});
    EXPECT_FALSE(QSqlDatabase::database("theDatabase", false).isOpen());

    // A folder is told once, before the engine is asked.
    ui.ClearTranscript();
    // A folder argument is refused with an EInOutError before any question is asked, so the
    // transcript stays empty.
    EXPECT_EQ(MessageOf<EInOutError>([&] { ConnectBatch(scratch.Path("data"), ui, program); }),
              "The database \"" + scratch.Path("data") + "\" is not a file.");
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');
    CloseScenarioDatabase();
}

// Without a lock folder setting the engine's locks go to a per-user folder under the
// runtime folder: one planted there by someone else is refused, never used.
TEST(FirebirdLockFolderTest, ThePerUserLockFolderMustBePrivate)
{
    TScratch scratch;
    // Both environment variables are saved so they can be put back at the end.
    const QByteArray oldLock = qgetenv("FIREBIRD_LOCK");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("FIREBIRD_LOCK");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.Path()));
    // The per-user folder name ends in the numeric user id, under the runtime folder pointed at
    // the scratch area.
    const QString folder = scratch.Path(QStringLiteral("kaldavelda-firebird-%1").arg(::getuid()));

    QDir().mkpath(scratch.Path("theirs"));
    // A symbolic link at that path, pointing at another folder, must be refused, and FIREBIRD_LOCK
    // must stay unset.
    ASSERT_TRUE(QFile::link(scratch.Path("theirs"), folder));
    EXPECT_EQ(MessageOf<EInOutError>([] { EnsureFirebirdLockFolder(); }),
              "The private folder \"" + folder + "\" cannot be used: it is a symbolic link.");
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"));

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A real folder left open to everybody is accepted, narrowed to 0700 and exported as
    // FIREBIRD_LOCK.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EnsureFirebirdLockFolder();
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), folder);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The 07777 mask includes the setuid, setgid and sticky bits, so those must be clear as well.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    qputenv("FIREBIRD_LOCK", oldLock);
    // The runtime folder variable is unset again where it was empty before.
    if (oldRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
