// kvbatch where nobody recorded an installation (a build tree): what `install`
// writes, how a missing database file and an unreadable registry store are told,
// and an upgrade of the oldest database that finds its files next to the program.
#include "InProcessKvbatch.h"
#include "RegistryStore.h"
#include "Sleeper.h"
#include "TestSupport.h"
#include "batch/TBatchCommandLine.h"
#include "connection/VeldaRegistry.h"
#include "../connection/ConnectionFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kKey = QString::fromLatin1(kVeldaRegistryKey);

// Making a database the one a user opens touches nobody else's settings: the machine
// store stays as it was (here: absent), the user's own value names the file.
TEST(BatchInstallationTest, InstallWritesTheUsersOwnValueOnly)
{
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Mine.fdb");
    TInProcessKvbatch kvbatch;
    ASSERT_EQ(kvbatch.Run({"install", db}), 0) << kvbatch.err.join('\n');
    EXPECT_TRUE(kvbatch.err.isEmpty()) << kvbatch.err.join('\n');
    EXPECT_FALSE(QFileInfo::exists(TRegistryStore::ScopeFile(TRegistryScope::Machine)));
    EXPECT_EQ(TRegistryStore(TRegistryScope::User).ReadString(kKey, "theDatabase").value_or("?"), db);

    const QString missing = scratch.Path("Missing.fdb");
    EXPECT_EQ(kvbatch.Run({"install", missing}), 1);
    EXPECT_EQ(kvbatch.err, QStringList{"Error: The database file \"" + missing + "\" does not exist."});
    EXPECT_EQ(TRegistryStore(TRegistryScope::User).ReadString(kKey, "theDatabase").value_or("?"), db);
}

// The README's first command on a fresh account names a folder that is not there yet.
TEST(BatchInstallationTest, CreateDbMakesTheFolderItNames)
{
    TScratch scratch;
    const QString db = scratch.Path("home/KaldaVelda/Demonstration.fdb");
    TInProcessKvbatch kvbatch;
    ASSERT_EQ(kvbatch.Run({"create-db", db}), 0) << kvbatch.err.join('\n');
    EXPECT_EQ(kvbatch.out, QStringList{db});
    EXPECT_TRUE(QFileInfo(db).isFile());
}

// One clear message for a file that is not there, whatever the command.
TEST(BatchInstallationTest, MissingDatabaseFileIsToldOnce)
{
    TScratch scratch;
    const QString missing = scratch.Path("Nowhere.fdb");
    TInProcessKvbatch kvbatch;
    for (const QStringList& args : {QStringList{"--yes", "runs", missing}, QStringList{"--yes", "upgrade", missing},
                                    QStringList{"--yes", "calculate", missing}}) {
        EXPECT_EQ(kvbatch.Run(args), 1) << args.join(' ');
        EXPECT_EQ(kvbatch.err, QStringList{"Error: The database file \"" + missing + "\" does not exist."})
            << args.join(' ');
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// A machine store this user cannot read is named as the problem, instead of the
// database refusing the account that could not be read from it.
TEST(BatchInstallationTest, UnreadableMachineStoreIsNamed)
{
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Batch.fdb");
    const QString store = TRegistryStore::ScopeFile(TRegistryScope::Machine);
    ASSERT_TRUE(QDir().mkpath(store)); // a folder where the file belongs: unreadable even for root
    TInProcessKvbatch kvbatch;
    EXPECT_EQ(kvbatch.Run({"--yes", "runs", db}), 1);
    EXPECT_EQ(kvbatch.err.size(), 1) << kvbatch.err.join('\n');
    EXPECT_TRUE(kvbatch.err.value(0).startsWith("Error: Cannot read settings file \"" + store + "\"")) << kvbatch.err.join('\n');
    EXPECT_EQ(LocalValue(db, "SELECT ACCESSED FROM DBINFO").toString(), "No");
}

// The oldest database upgraded from the build tree with no machine values at all: the
// weather step's file is found next to kvbatch, and no registry message appears. The
// fixed pauses go through the sleeper (none here, all of them counted).
TEST(BatchInstallationTest, UpgradeFromTheBuildTreeReachesTheCurrentVersion)
{
    TScratch scratch;
    const QString db = scratch.CopyDatabase(DataDir() + "/scenario_v5.fdb", "Old.fdb");
    ASSERT_TRUE(QFileInfo(BinDir() + "/Updates/Update_76_77.txt").isFile());
    TNoSleeper sleeper;
    QStringList out;
    QStringList err;
    TBatchCommandLine commandLine(
        BinDir(), [&](const QString& line) { out << line; }, [&](const QString& line) { err << line; }, &sleeper);
    ASSERT_EQ(commandLine.Run({"--yes", "upgrade", db}), 0) << err.join('\n').toStdString();
    EXPECT_EQ(out, QStringList{"Schema version 89"});
    for (const QString& line : err)
        EXPECT_FALSE(line.startsWith("Error: ")) << line;
    EXPECT_TRUE(err.filter("is succesfully upgraded to version 77.").size() == 1) << err.join('\n');
    EXPECT_FALSE(sleeper.Waits().isEmpty());
    EXPECT_EQ(LocalValue(db, "SELECT DBVERSION FROM DBINFO").toInt(), 89);
    EXPECT_FALSE(QFileInfo::exists(TRegistryStore::ScopeFile(TRegistryScope::Machine)));
}

} // namespace
