// Settings file, registry, installation values, graph settings file and run directory.
#include "connection/BatchConnection.h"
#include "ConnectionFixtures.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "connection/GraphSettingsFile.h"
#include "RegistryStore.h"
#include "connection/TConnectSequence.h"
#include "connection/TVeldaIniFile.h"
#include "connection/VeldaInstall.h"
#include "connection/VeldaRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Same registry key as the connection code; the store tests below read and write under it.
const QString kKey = QStringLiteral("SOFTWARE/VEZUVEVURU111");

// A settings key, a valid value for it and the error message expected when that key is bad.
struct TKeyCase {
    QString key;
    QString value;
    QString message;
};

// The order here is the order in which the settings keys are checked: the key-order test relies on
// index 0 to 4 matching that order.
QList<TKeyCase> KeyCases(const QString& tempDir)
{
    return {
        {QStringLiteral("IBUsername"), QStringLiteral("SYSDBA"), QStringLiteral("Invalid Ini file, Username is empty")},
        {QStringLiteral("IBPassword"), QStringLiteral("pw-never-shown"), QStringLiteral("Invalid Ini file, password is empty")},
        {QStringLiteral("IBServer"), QStringLiteral("dbhost"), QStringLiteral("Invalid Ini file, server name is empty")},
        {QStringLiteral("IBDBPath"), QStringLiteral("D:\\Data\\Scenarios.ib"),
         QStringLiteral("Invalid Ini file, database path is empty")},
        {QStringLiteral("TempDir"), tempDir, QStringLiteral("Invalid Ini file, temporary path is empty")},
    };
}

// Permission bits as octal text, for example 0644 gives "644"; the stat result is not checked, so
// for a missing path the zeroed struct gives "0".
QString Mode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return QString::number(info.st_mode & 0777, 8);
}

} // namespace

// Each key in turn is missing (alone, or with every key after it), holds "---" or holds
// nothing: start-up stops with exactly that key's message, connects to nothing and
// writes nothing.
TEST(SettingsFileTest, EachBadKeyStopsStartUpWithItsOwnMessageInKeyOrder)
{
    enum Variant { MissingAlone, MissingWithLaterKeys, Dashes, Empty };
    // Five keys times four variants: 20 settings files. With bad = 2 and MissingWithLaterKeys only
    // IBUsername and IBPassword are written, yet the message must still be the server-name one, so
    // later keys are never reported first.
    for (int bad = 0; bad < 5; ++bad) {
        for (Variant variant : {MissingAlone, MissingWithLaterKeys, Dashes, Empty}) {
            TScratch scratch;
            const QList<TKeyCase> cases = KeyCases(scratch.Path(QStringLiteral("tmp")));
            SCOPED_TRACE(cases[bad].key.toStdString() + " variant " + std::to_string(variant));
            const QString program = scratch.Path(QStringLiteral("program"));
            QDir().mkpath(program);
            QStringList lines;
            for (int k = 0; k < 5; ++k) {
                // "---" and an empty value must be treated like a missing key and give the same
                // message.
                if (k == bad && variant == Dashes)
                    lines << cases[k].key + QStringLiteral("=---");
                else if (k == bad && variant == Empty)
                    lines << cases[k].key + QStringLiteral("=");
                else if (k == bad || (k > bad && variant == MissingWithLaterKeys))
                    continue;
                else
                    lines << cases[k].key + QLatin1Char('=') + cases[k].value;
            }
            WriteSettingsFile(program + QStringLiteral("/KaldaVeldaGUI.ini"), lines);
            // The snapshot covers the whole scratch area, so registry stores, run folders and
            // temporary files all count.
            const auto before = Snapshot({scratch.Path()});

            TTestUserInterface ui;
            TNoSleeper sleeper;
            {
                TConnectSequence sequence(ui, sleeper, program);
                EXPECT_FALSE(sequence.ConnectAtStartUp());
                EXPECT_FALSE(sequence.IsConnected());
                // After a failed start-up, asking for the settings throws rather than returning
                // partial values.
                EXPECT_THROW(sequence.Settings(), EKaldaError);
            }
            EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: ") + cases[bad].message});
            EXPECT_EQ(Snapshot({scratch.Path()}), before);
        }
    }
}

TEST(SettingsFileTest, CompleteFileGivesServerPathAndTemporaryDirectory)
{
    TScratch scratch;
    const QString file = scratch.Path(QStringLiteral("KaldaVeldaGUI.ini"));
    // Values stay exactly as written: backslashes, commas and semicolons included.
    WriteSettingsFile(file, {QStringLiteral("IBUsername=kv,user"), QStringLiteral("IBPassword=ab,cd;ef"),
                             QStringLiteral("IBServer=dbhost"), QStringLiteral("IBDBPath=D:\\Data\\Scenarios.ib"),
                             QStringLiteral("TempDir=") + scratch.Path(QStringLiteral("tmp"))});
    TTestUserInterface ui;
    const TVeldaIniFile settings(file, TVeldaRegistry(ui));
    EXPECT_FALSE(settings.IsLocal());
    EXPECT_EQ(settings.UserName(), "kv,user");
    EXPECT_EQ(settings.Password(), "ab,cd;ef");
    // The server path joins server and database path with a colon; TempDirectory gets a trailing
    // '/'.
    EXPECT_EQ(settings.ServerPath(), "dbhost:D:\\Data\\Scenarios.ib");
    EXPECT_EQ(settings.DatabaseFilePath(), "D:\\Data\\Scenarios.ib");
    EXPECT_EQ(settings.TempDirectory(), scratch.Path(QStringLiteral("tmp")) + QLatin1Char('/'));
    EXPECT_EQ(settings.PasswordExposureWarning(), ""); // 0600

    // Local mode has none of the network values.
    const TVeldaIniFile local(scratch.Path(QStringLiteral("absent.ini")), TVeldaRegistry(ui));
    EXPECT_TRUE(local.IsLocal());
    EXPECT_THROW(local.ServerPath(), EAssertion);
    EXPECT_THROW(local.TempDirectory(), EAssertion);
    EXPECT_THROW(local.DatabaseFilePath(), EAssertion);
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

TEST(SettingsFileTest, JunkLinesAreRefusedWithoutRepeatingThem)
{
    TScratch scratch;
    const QString program = scratch.Path(QStringLiteral("program"));
    QDir().mkpath(program);
    const QString file = program + QStringLiteral("/KaldaVeldaGUI.ini");
    WriteSettingsFile(file, {QStringLiteral("IBUsername=SYSDBA"), QStringLiteral("IBPassword junk-secret"),
                             QStringLiteral("IBPassword=pw"), QStringLiteral("IBServer=dbhost"),
                             QStringLiteral("IBDBPath=/srv/a.fdb"), QStringLiteral("TempDir=/tmp")});
    const auto before = Snapshot({scratch.Path()});
    TTestUserInterface ui;
    TNoSleeper sleeper;
    {
        TConnectSequence sequence(ui, sleeper, program);
        EXPECT_FALSE(sequence.ConnectAtStartUp());
        EXPECT_FALSE(sequence.IsConnected());
    }
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(ui.Transcript()[0].startsWith("Error: Invalid Ini file, \"" + file + "\""));
    // The message names the file and a line number but never that line's text, since it could hold
    // a password.
    EXPECT_TRUE(ui.Transcript()[0].contains("(line 3)")) << ui.Transcript()[0];
    EXPECT_FALSE(ui.Transcript()[0].contains("junk-secret"));
    EXPECT_EQ(Snapshot({scratch.Path()}), before);
}

// A server nobody answers on: the reason and the end of start-up are shown, the password
// never, and neither the registry nor the temporary folder gets anything.
TEST(SettingsFileTest, ServerThatIsDownLeavesNoConnectionAndWritesNothing)
{
    TScratch scratch;
    const QString program = scratch.Path(QStringLiteral("program"));
    const QString temp = scratch.Path(QStringLiteral("tmp"));
    QDir().mkpath(program);
    QDir().mkpath(temp);
    const QString file = program + QStringLiteral("/KaldaVeldaGUI.ini");
    // IBServer uses the host/port form with port 1 on loopback, where nobody answers.
    WriteSettingsFile(file, {QStringLiteral("IBUsername=SYSDBA"), QStringLiteral("IBPassword=pw-not-for-eyes"),
                             QStringLiteral("IBServer=127.0.0.1/1"), QStringLiteral("IBDBPath=/srv/data/Scenarios.fdb"),
                             QStringLiteral("TempDir=") + temp});
    // Readable by everybody: a warning, and start-up goes on.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    const auto before = Snapshot({scratch.Path()});
    TTestUserInterface ui;
    TNoSleeper sleeper;
    {
        TConnectSequence sequence(ui, sleeper, program);
        EXPECT_FALSE(sequence.ConnectAtStartUp());
        EXPECT_FALSE(sequence.IsConnected());
        // DatabasePathText gives "server:path" even though no connection was made.
        EXPECT_EQ(sequence.DatabasePathText(), "127.0.0.1/1:/srv/data/Scenarios.fdb");
    }
    const QStringList texts = ui.Transcript();
    ASSERT_EQ(texts.size(), 3) << texts.join('\n');
    EXPECT_TRUE(texts[0].startsWith("Warning: The file \"" + file + "\" holds a database password")) << texts[0];
    EXPECT_TRUE(texts[1].startsWith(
        "Error: Cannot open the database \"127.0.0.1/1:/srv/data/Scenarios.fdb\".\rUnable to complete network request"))
        << texts[1];
    EXPECT_EQ(texts[2], "Error: " + kNotConnected);
    EXPECT_FALSE(texts.join('\n').contains("pw-not-for-eyes"));
    EXPECT_EQ(ui.BusyDepth(), 0);
    EXPECT_EQ(Snapshot({scratch.Path()}), before);
}

TEST(RegistryTest, ReadReportsMissingKeyAndMissingValueApart)
{
    TScratch scratch;
    TTestUserInterface ui;
    const TVeldaRegistry registry(ui);
    // With no machine store yet, the read returns "" and reports the key missing; once the key
    // exists, an absent value gets its own message.
    EXPECT_EQ(registry.RegReadValue(TRegistryScope::Machine, "WinDir"), "");
    EXPECT_FALSE(registry.RegValueExists(TRegistryScope::Machine, "WinDir"));
    TRegistryStore(TRegistryScope::Machine).WriteString(kKey, "XYVeldaDir", "/opt/xy");
    EXPECT_EQ(registry.RegReadValue(TRegistryScope::Machine, "WinDir"), "");
    EXPECT_EQ(registry.RegReadValue(TRegistryScope::Machine, "XYVeldaDir"), "/opt/xy");
    EXPECT_EQ(registry.GraphToolDir(), "/opt/xy/");
    // The user store is a separate file, so its key is reported missing as well.
    EXPECT_EQ(registry.RegReadValue(TRegistryScope::User, "theDatabase"), ""); // the user's store is separate
    registry.RegWriteValue(TRegistryScope::User, "theDatabase", "/d/a,b;c.fdb");
    // Value names are compared ignoring case: THEDATABASE finds theDatabase.
    EXPECT_TRUE(registry.RegValueExists(TRegistryScope::User, "THEDATABASE"));
    EXPECT_EQ(registry.RegReadValue(TRegistryScope::User, "theDatabase"), "/d/a,b;c.fdb");
    // Texts() gives the messages without their kind prefix.
    EXPECT_EQ(ui.Texts(), (QStringList{"\\SOFTWARE\\VEZUVEVURU111 key not there", "Key WinDir not there",
                                       "\\SOFTWARE\\VEZUVEVURU111 key not there"}));
}

TEST(RegistryTest, StartUpDefaultCopiesTheMachineDatabaseOnce)
{
    TScratch scratch;
    TTestUserInterface ui;
    const TVeldaRegistry registry(ui);
    TRegistryStore machine(TRegistryScope::Machine);
    TRegistryStore user(TRegistryScope::User);
    machine.WriteString(kKey, "theDatabase", "/data/Default.fdb");

    // The machine value is copied to the user only while the user has none; a second call keeps
    // the user's own choice.
    StartUpRegistryDefault(registry);
    EXPECT_EQ(user.ReadString(kKey, "theDatabase").value_or("?"), "/data/Default.fdb");

    user.WriteString(kKey, "theDatabase", "/data/Mine.fdb");
    StartUpRegistryDefault(registry);
    EXPECT_EQ(user.ReadString(kKey, "theDatabase").value_or("?"), "/data/Mine.fdb");
    EXPECT_TRUE(ui.Transcript().isEmpty());

    // Neither value: the machine value's message, and an empty value for the user.
    user.DeleteValue(kKey, "theDatabase");
    machine.DeleteValue(kKey, "theDatabase");
    // With neither value: one error for the machine value, and the user value becomes an empty
    // string rather than staying absent.
    StartUpRegistryDefault(registry);
    EXPECT_EQ(ui.Transcript(), QStringList{"Error: Key theDatabase not there"});
    EXPECT_EQ(user.ReadString(kKey, "theDatabase").value_or("?"), "");
}

// The shipped account's name reaches the machine registry and from there the local
// settings; its password stays out of the store every user reads.
TEST(InstallTest, WritesInstallationValuesAndTheShippedAccountName)
{
    TScratch scratch;
    const QString shipped = BinDir() + QStringLiteral("/KaldaVeldaAccount.ini");
    ASSERT_TRUE(QFileInfo::exists(shipped));
    // The shipped account file must be readable by neither the group nor others.
    EXPECT_EQ(QFileInfo(shipped).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    const QString winDir = scratch.Path(QStringLiteral("win"));
    InstallScenarioManagerRegistry(BinDir(), scratch.Path(QStringLiteral("data/Demo.fdb")), winDir);
    TRegistryStore machine(TRegistryScope::Machine);
    TRegistryStore user(TRegistryScope::User);
    const QString bin = QFileInfo(BinDir()).absoluteFilePath();
    // Both folder values hold the absolute program folder, however BinDir() is written.
    EXPECT_EQ(machine.ReadString(kKey, "KALDAVELDADir").value_or("?"), bin);
    EXPECT_EQ(machine.ReadString(kKey, "XYVeldaDir").value_or("?"), bin);
    EXPECT_EQ(machine.ReadString(kKey, "WinDir").value_or("?"), winDir);
    EXPECT_TRUE(QFileInfo(winDir).isDir());
    EXPECT_EQ(machine.ReadString(kKey, "theDatabase").value_or("?"), scratch.Path("data/Demo.fdb"));
    EXPECT_EQ(user.ReadString(kKey, "theDatabase").value_or("?"), scratch.Path("data/Demo.fdb"));
    // The password never reaches the machine store; the store is 644 and its folder 755, so every
    // user can read it.
    EXPECT_FALSE(machine.ValueExists(kKey, "IBPassword"));
    EXPECT_EQ(Mode(machine.FilePath()), "644");
    EXPECT_EQ(Mode(QFileInfo(machine.FilePath()).absolutePath()), "755");

    TTestUserInterface ui;
    const TVeldaRegistry registry(ui);
    const TVeldaIniFile settings(scratch.Path(QStringLiteral("no-such.ini")), registry);
    EXPECT_TRUE(settings.IsLocal());
    // In local mode the user name comes from the machine store; the password stays empty and there
    // is no exposure warning.
    EXPECT_EQ(settings.UserName(), "SYSDBA");
    EXPECT_EQ(settings.Password(), "");
    EXPECT_EQ(settings.PasswordExposureWarning(), "");
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// An older version wrote the password into the machine store and closed it to every
// other user, who then could not start at all. The package's set-up repairs that:
// the password goes, the store and its folder are readable for all again.
TEST(InstallTest, MachineSetUpRepairsAStoreAnOlderVersionClosed)
{
    TScratch scratch;
    TRegistryStore machine(TRegistryScope::Machine);
    const QString folder = QFileInfo(machine.FilePath()).absolutePath();
    QDir().mkpath(folder);
    WriteTextFile(machine.FilePath(), "[SOFTWARE/VEZUVEVURU111]\nKALDAVELDADir=/old\nIBUsername=SYSDBA\n"
                                      "IBPassword=left-by-old-version\ntheDatabase=/root/KaldaVelda/Demo.fdb\n"
                                      "[SOFTWARE/Other]\nkept=yes\n");
    // The old store holds a password and is closed to all but its owner, as is its folder.
    ASSERT_TRUE(QFile::setPermissions(machine.FilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // The set-up must remove the password from both the text and the values, reopen file and
    // folder, keep other values and sections, and empty theDatabase.
    InstallScenarioManagerMachine(BinDir(), scratch.Path(QStringLiteral("win")));
    EXPECT_EQ(Mode(machine.FilePath()), "644");
    EXPECT_EQ(Mode(folder), "755");
    EXPECT_FALSE(ReadTextFileWhole(machine.FilePath()).contains("left-by-old-version"));
    EXPECT_FALSE(machine.ValueExists(kKey, "IBPassword"));
    EXPECT_EQ(machine.ReadString(kKey, "IBUsername").value_or("?"), "SYSDBA");
    EXPECT_EQ(machine.ReadString(kKey, "KALDAVELDADir").value_or("?"), QFileInfo(BinDir()).absoluteFilePath());
    EXPECT_EQ(machine.ReadString(kKey, "theDatabase").value_or("?"), "");
    EXPECT_EQ(machine.ReadString("SOFTWARE/Other", "kept").value_or("?"), "yes");
}

// A store the program cannot read is named as such, wherever the local account is
// read: never taken for a missing value that later shows as a database refusing an
// unnamed account.
TEST(InstallTest, UnreadableMachineStoreIsReportedNamingTheFile)
{
    TScratch scratch;
    const QString store = TRegistryStore::ScopeFile(TRegistryScope::Machine);
    // A folder where the file belongs: unreadable as a file even for root.
    ASSERT_TRUE(QDir().mkpath(store));
    TTestUserInterface ui;
    const TVeldaRegistry registry(ui, BinDir());
    const QString expected = "Cannot read settings file \"" + store + "\"";
    const QString message =
        MessageOf<EInOutError>([&] { TVeldaIniFile(scratch.Path(QStringLiteral("no-such.ini")), registry); });
    EXPECT_TRUE(message.startsWith(expected)) << message;
    // The read after the failure gives an empty value and adds no message: the transcript holds
    // exactly one line.
    EXPECT_EQ(registry.RegReadValue(TRegistryScope::Machine, "WinDir").isEmpty(), true);
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_TRUE(ui.Transcript()[0].startsWith("Error: " + expected)) << ui.Transcript()[0];

    // The window's start: that one message, not an unfinished Firebird installation.
    TTestUserInterface windowUi;
    TNoSleeper sleeper;
    // The window's start-up shows only that same error, not an engine or installation message.
    TConnectSequence sequence(windowUi, sleeper, BinDir());
    EXPECT_FALSE(sequence.ConnectAtStartUp());
    ASSERT_EQ(windowUi.Transcript().size(), 1) << windowUi.Transcript().join('\n');
    EXPECT_TRUE(windowUi.Transcript()[0].startsWith("Error: " + expected)) << windowUi.Transcript()[0];
}

// Where the machine names no installation (a build tree, or nobody ran the set-up),
// the installation is the running program's own folder, and the graph tool's settings
// go to the user's own folder; without a program folder the values' messages stay.
TEST(RegistryTest, WithoutMachineValuesTheProgramsFolderIsTheInstallation)
{
    TScratch scratch;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME points into the scratch area, so the user's own graph settings folder is
    // scratch/data-home/KaldaVelda/.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.Path(QStringLiteral("data-home"))));
    TTestUserInterface ui;
    const TVeldaRegistry fromProgram(ui, QStringLiteral("/opt/kv/bin"));
    const QString ownWinDir = scratch.Path(QStringLiteral("data-home")) + QStringLiteral("/KaldaVelda/");
    QDir().mkpath(QFileInfo(TRegistryStore::ScopeFile(TRegistryScope::Machine)).absolutePath());
    struct TCase {
        const char* machine; // the machine store's text; nullptr: no store
        QString installation;
        QString graphTool;
        QString winDir;
    };
    // No store or an empty key: the program folder for both and the user's own folder. An empty
    // KALDAVELDADir falls back to the program folder while the other values are used with '/'
    // added. A set KALDAVELDADir replaces only the installation folder.
    const TCase cases[] = {
        {nullptr, "/opt/kv/bin/", "/opt/kv/bin/", ownWinDir},
        {"[SOFTWARE/VEZUVEVURU111]\n", "/opt/kv/bin/", "/opt/kv/bin/", ownWinDir},
        {"[SOFTWARE/VEZUVEVURU111]\nKALDAVELDADir=\nXYVeldaDir=/xy\nWinDir=/win\n", "/opt/kv/bin/", "/xy/", "/win/"},
        {"[SOFTWARE/VEZUVEVURU111]\nKALDAVELDADir=/usr/lib/kaldavelda\n", "/usr/lib/kaldavelda/", "/opt/kv/bin/",
         ownWinDir},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.machine ? c.machine : "(no store)");
        QFile::remove(TRegistryStore::ScopeFile(TRegistryScope::Machine));
        if (c.machine)
            WriteTextFile(TRegistryStore::ScopeFile(TRegistryScope::Machine), QString::fromUtf8(c.machine));
        // Every folder comes back with a trailing '/', and the upgrade scripts are always in
        // Updates/ below the installation.
        EXPECT_EQ(fromProgram.InstallationDir(), c.installation);
        EXPECT_EQ(fromProgram.UpgradeScriptDir(), c.installation + "Updates/");
        EXPECT_EQ(fromProgram.GraphToolDir(), c.graphTool);
        EXPECT_EQ(fromProgram.GraphSettingsDir(), c.winDir);
    }
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');

    // The graph tool's settings file lands in the user's own folder, made on the way.
    const TVeldaRegistry fromBuild(ui, BinDir());
    QFile::remove(TRegistryStore::ScopeFile(TRegistryScope::Machine));
    // With no store, the graph settings file is written in the user's own folder, which is made on
    // the way, holding the program folder with a trailing separator.
    EXPECT_TRUE(UpdateGraphSettingsFile(fromBuild, ui));
    EXPECT_EQ(ReadTextFileWhole(ownWinDir + "XYVelda.ini").trimmed(), WithTrailingSeparator(BinDir()));
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('\n');

    // Without a program folder there is no fallback: an empty installation folder and the
    // missing-key message.
    const TVeldaRegistry withoutProgram(ui);
    EXPECT_EQ(withoutProgram.InstallationDir(), "");
    EXPECT_EQ(ui.Transcript(), QStringList{"Error: \\SOFTWARE\\VEZUVEVURU111 key not there"});
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

// In a build tree the user name of the local account comes from the account file
// next to the program; the machine's value wins where there is one.
TEST(InstallTest, LocalAccountNameFromTheProgramsAccountFileWhenTheMachineHasNone)
{
    TScratch scratch;
    TTestUserInterface ui;
    const QString settingsFile = scratch.Path(QStringLiteral("no-such.ini"));
    const TVeldaIniFile fromBuild(settingsFile, TVeldaRegistry(ui, BinDir()));
    // BinDir holds an account file whose user name is SYSDBA; a machine IBUsername then wins over
    // it.
    EXPECT_EQ(fromBuild.UserName(), "SYSDBA");
    EXPECT_EQ(fromBuild.Password(), "");
    TRegistryStore(TRegistryScope::Machine).WriteString(kKey, "IBUsername", "OTHER");
    EXPECT_EQ(TVeldaIniFile(settingsFile, TVeldaRegistry(ui, BinDir())).UserName(), "OTHER");
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

TEST(InstallTest, WithoutAccountFileTheLocalAccountIsEmpty)
{
    TScratch scratch;
    const QString program = scratch.Path(QStringLiteral("program"));
    QDir().mkpath(program);
    // The program folder here has no account file, so the local account has neither a name nor a
    // password.
    InstallScenarioManagerRegistry(program, scratch.Path(QStringLiteral("a.fdb")), scratch.Path(QStringLiteral("win")));
    TTestUserInterface ui;
    const TVeldaIniFile settings(program + QStringLiteral("/KaldaVeldaGUI.ini"), TVeldaRegistry(ui));
    EXPECT_TRUE(settings.IsLocal());
    EXPECT_EQ(settings.UserName(), "");
    EXPECT_EQ(settings.Password(), "");
    EXPECT_EQ(settings.PasswordExposureWarning(), "");
}

TEST(GraphSettingsFileTest, KeepsTheGraphToolFolderCurrent)
{
    TScratch scratch;
    TTestUserInterface ui;
    const TVeldaRegistry registry(ui);
    const QString winDir = scratch.Path(QStringLiteral("win"));
    QDir().mkpath(winDir);
    const QString file = winDir + QStringLiteral("/XYVelda.ini");
    TRegistryStore machine(TRegistryScope::Machine);
    machine.WriteString(kKey, "WinDir", winDir);
    machine.WriteString(kKey, "XYVeldaDir", "/opt/XYVelda");

    struct TCase {
        const char* before; // nullptr: no file
        const char* after;
    };
    // No file: written with the folder and "\n". A different folder: the whole file replaced. The
    // same folder ignoring case: left exactly as it was, CRLF and second line included.
    const TCase cases[] = {
        {nullptr, "/opt/XYVelda/\n"},
        {"/opt/old/\r\n", "/opt/XYVelda/\n"},
        {"/OPT/xyvelda/\r\nsecond line kept\r\n", "/OPT/xyvelda/\r\nsecond line kept\r\n"}, // same ignoring case
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(no file)");
        QFile::remove(file);
        if (c.before)
            WriteTextFile(file, QString::fromUtf8(c.before));
        EXPECT_TRUE(UpdateGraphSettingsFile(registry, ui));
        EXPECT_EQ(ReadTextFileWhole(file), QString::fromUtf8(c.after));
    }
    EXPECT_TRUE(ui.Transcript().isEmpty());

    // A WinDir that is no folder: the message, and the program goes on.
    machine.WriteString(kKey, "WinDir", file + QStringLiteral("/below-a-file"));
    EXPECT_FALSE(UpdateGraphSettingsFile(registry, ui));
    EXPECT_EQ(ui.Transcript(), QStringList{"Error: Error writing XYVelda.ini.\rLog on with Administrator rights and "
                                           "start Kalda-VELDA once before continuing."});
}

TEST(RunDirectoryTest, LocalAndNetworkFoldersAreMadeWhenAsked)
{
    TScratch scratch;
    const QString data = scratch.Path(QStringLiteral("data"));
    const QString temp = scratch.Path(QStringLiteral("tmp"));
    QDir().mkpath(data);
    QDir().mkpath(temp);
    struct TCase {
        bool local;
        QString database;
        QString expected;
    };
    // Only the last extension goes: Scenarios.v2.ib gives Scenarios.v2. A name without extension,
    // like Scenarios or .hidden, gets "_runs", so the folder never has the database file's own
    // path. Server paths, Windows-style or an alias, give a folder under temp.
    const TCase cases[] = {
        {true, data + "/Scenarios.fdb", data + "/Scenarios"},
        {true, data + "/Scenarios.v2.ib", data + "/Scenarios.v2"},
        {true, data + "/Scenarios", data + "/Scenarios_runs"}, // never the database file itself
        {true, data + "/.hidden", data + "/.hidden_runs"},
        {false, "D:\\Data\\Scenarios.ib", temp + "/Scenarios"},
        {false, "/srv/data/Scenarios.ib.fdb", temp + "/Scenarios.ib"},
        {false, "scenarios", temp + "/scenarios"}, // a server alias
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        EXPECT_FALSE(QFileInfo::exists(c.expected));
        EXPECT_EQ(RunDirectoryOf(c.local, c.database, temp), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
        // A second call on an existing folder returns the same path instead of failing.
        EXPECT_EQ(RunDirectoryOf(c.local, c.database, temp), c.expected); // an existing one is fine
    }
    // One level only: a missing parent is an error, not a tree.
    EXPECT_THROW(RunDirectoryOf(true, data + "/missing/Scenarios.fdb", {}), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(data + "/missing"));
    // A server path without a file name leaves no folder name, so it throws.
    EXPECT_THROW(RunDirectoryOf(false, "/srv/", temp), EInOutError);
}

TEST(BatchArgumentTest, ColonWithHostMeansServer)
{
    struct TCase {
        QString argument;
        bool local;
        QString server;
        QString path;
    };
    // A leading "/data/" keeps the colon name local; host and port forms before the colon make a
    // server argument.
    const TCase cases[] = {
        {"/data/Scenarios.fdb", true, "", "/data/Scenarios.fdb"},
        {"localhost:/srv/a.fdb", false, "localhost", "/srv/a.fdb"},
        {"db.example.org/3051:scenarios", false, "db.example.org/3051", "scenarios"},
        {"/data/odd:name.fdb", true, "", "/data/odd:name.fdb"},
    };
    for (const TCase& c : cases) {
        const TDatabaseArgument parsed = ParseDatabaseArgument(c.argument);
        EXPECT_EQ(parsed.isLocal, c.local) << c.argument;
        EXPECT_EQ(parsed.server, c.server) << c.argument;
        EXPECT_EQ(parsed.path, c.path) << c.argument;
    }
    // A relative local argument is made absolute against the current folder.
    EXPECT_EQ(ParseDatabaseArgument("rel.fdb").path, QDir::current().absoluteFilePath("rel.fdb"));
}
