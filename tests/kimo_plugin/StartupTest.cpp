// Start-up inside the test process, with the questions answered by a script:
// the first-start dialog, a cancelled start, a deleted database, a separator
// that is not one character.
#include "KimoPluginFixture.h"

#include "KimoPlugin.h"
#include "TFileLock.h"
#include "TKIMOServer.h"
#include "TVersionInfo.h"

#include "CommonKIMOConstants.h"
#include "RegistryStore.h"
#include "TDACDatabaseConnection.h"
#include "TKIMORegistry.h"

#include <QFile>
#include <QFileInfo>

namespace {

class StartupTest : public TInProcessPluginTest {
protected:
    static std::optional<QString> UserDatabaseSetting()
    {
        return TRegistryStore(TRegistryScope::User).ReadString(KimoStoreKey(), KIMO_REGVALUE_DB);
    }
};

TEST_F(StartupTest, FirstStartAsksWhereAndLaterStartsDoNot)
{
    // The answer the scripted dialog gives: a file two folder levels below the scratch folder,
    // with a blank in the first folder name.
    const QString chosen = scratch.Path(QStringLiteral("new folder/deeper/kimo_db.fdb"));
    ui.ExpectDialog(chosen);
    // The argument is the decimal separator; "." is one character, so the start gets past the
    // separator check.
    ASSERT_TRUE(KimoCreate(QStringLiteral("."), failure)) << failure;
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Dialog: Select a directory where the KIMO database can be "
                                                          "installed")});
    EXPECT_EQ(UserDatabaseSetting(), chosen);
    EXPECT_TRUE(QFileInfo(chosen).isFile());
    EXPECT_TRUE(QFileInfo(chosen).permissions().testFlag(QFile::WriteOwner)) << "the template's read-only mode was kept";
    // The lock file sits next to the database, with the ".fdb" ending replaced by ".lck", as the
    // Path check below shows.
    EXPECT_TRUE(TFileLock::GetSingleton().Locked());
    EXPECT_EQ(TDBVersion::GetSingleton().Version(), 32);
    EXPECT_EQ(TVersionInfo::GetSingleton().Build(), QStringLiteral("2"));
    EXPECT_EQ(TFileLock::GetSingleton().Path(), scratch.Path(QStringLiteral("new folder/deeper/kimo_db.lck")));
    // Destroy is needed before the next Create, because leftover singletons make a new start fail
    // (see the third test).
    KimoDestroy();

    // No question the second time (the script has no answer left).
    ASSERT_TRUE(KimoCreate(QStringLiteral(","), failure)) << failure;
    // The separator passed to Create is kept by the server, so it can differ from one start to the
    // next.
    EXPECT_EQ(TKIMOServer::GetSingleton().DecimalSeparator(), QStringLiteral(","));
    KimoDestroy();

    // A deleted database is installed again from the template.
    ASSERT_TRUE(QFile::remove(chosen));
    // The path is still stored in the user setting, so no dialog is asked for, and the missing
    // file is copied again to the same place.
    ASSERT_TRUE(KimoCreate(QStringLiteral("."), failure)) << failure;
    EXPECT_TRUE(QFileInfo(chosen).isFile());
}

TEST_F(StartupTest, CancelledChoiceWritesNothing)
{
    // An empty answer stands for the user cancelling the dialog.
    ui.ExpectDialog(QString());
    EXPECT_FALSE(KimoCreate(QStringLiteral("."), failure));
    EXPECT_EQ(failure, QStringLiteral("User cancelled startup of KIMO."));
    EXPECT_FALSE(UserDatabaseSetting().has_value());
    // The lock is never created, so a cancelled start stops before anything on disk is touched.
    EXPECT_FALSE(TFileLock::IsCreated());
}

TEST_F(StartupTest, SeparatorIsCheckedAfterConnectingAndDestroyReleasesEverything)
{
    // Installs a database that is already recorded for the user, so this start needs no dialog.
    scratch.UserDatabase();
    // An empty separator makes KimoCreate throw EKaldaError rather than return false; MessageOf
    // catches it and yields the text, which is compared exactly.
    EXPECT_EQ(MessageOf<EKaldaError>([&] { KimoCreate(QString(), failure); }),
              QStringLiteral("TKIMOServer.Create : decimal separator must be exactly one charachter"));
    // The database stays connected: the separator is checked only after connecting, and the server
    // singleton is never made.
    EXPECT_TRUE(TDACDatabaseConnection::GetSingleton().GetDatabase().IsConnected());
    EXPECT_FALSE(TKIMOServer::IsCreated());
    // Until Destroy, a retry fails on the first singleton that is still there.
    EXPECT_EQ(MessageOf<EKaldaError>([&] { KimoCreate(QStringLiteral("."), failure); }),
              QStringLiteral("Error: Object already created, use TKIMORegistry.GetSingleton."));

    // Destroy releases the singletons of a start that failed halfway, as well as those of a full
    // start.
    KimoDestroy();
    EXPECT_FALSE(TKIMORegistry::IsCreated());
    EXPECT_FALSE(TFileLock::IsCreated());
    EXPECT_FALSE(TDACDatabaseConnection::SingletonExists());
    // The lock file is removed from disk, not just released.
    EXPECT_FALSE(QFileInfo::exists(scratch.Path(QStringLiteral("kimo_db.lck"))));
    EXPECT_TRUE(KimoCreate(QStringLiteral("."), failure)) << failure;
}

// Only a final ".fdb" is swapped for ".lck"; any other name gets ".lck" added. "/d/kimo.db.fdb"
// loses only its last suffix, a dot in a folder name ("/d.x") is left alone, and a name that is
// just ".fdb" keeps it and gets ".lck" added.
TEST(FileLockTest, LockFileNameAndPlantedLinks)
{
    const struct {
        const char* database;
        const char* lock;
    } names[] = {{"/d/kimo_db.fdb", "/d/kimo_db.lck"}, {"/d/kimo.db.fdb", "/d/kimo.db.lck"},
                 {"/d/kimo", "/d/kimo.lck"},           {"/d.x/kimo", "/d.x/kimo.lck"},
                 {"/d/.fdb", "/d/.fdb.lck"}};
    for (const auto& n : names)
        EXPECT_EQ(TFileLock::LockPathFor(QString::fromLatin1(n.database)), QString::fromLatin1(n.lock));

    // A link planted where the lock file goes is never followed (or emptied).
    TScratch scratch;
    const QString victim = scratch.Path(QStringLiteral("victim.txt"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // A symbolic link with the lock file's name points at the victim file.
    ASSERT_TRUE(QFile::link(victim, scratch.Path(QStringLiteral("kimo_db.lck"))));
    TFileLock& lock = TFileLock::CreateSingleton(scratch.Path(QStringLiteral("kimo_db.lck")));
    // Lock refuses the planted link and says why in Failure instead of opening its target.
    EXPECT_FALSE(lock.Lock());
    EXPECT_TRUE(lock.Failure().contains(QStringLiteral("cannot be used"))) << lock.Failure();
    TFileLock::DestroySingleton();
    // Still 7 bytes ("keep me"), so the target was neither written nor truncated.
    EXPECT_EQ(QFileInfo(victim).size(), 7);
}

} // namespace
