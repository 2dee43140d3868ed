/*
 * Checks the TKIMORegistry singleton against the registry files that TRegistryStore keeps in the
 * scratch folder. User-scope values are written, overwritten, read and deleted, and each write
 * lands in the user scope file at once. Machine-scope values are only read, after the test writes
 * them through TRegistryStore the way an installation does. A failed write raises EInOutError,
 * while blank names and misuse of the singleton raise EAssertion with exact messages. SetUp
 * creates a fresh singleton for every test, and TearDown destroys it only if the test has not
 * already done so.
 */
#include "TestSupport.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "RegistryStore.h"
#include "TKIMORegistry.h"

#include <QFile>

#include <exception>
#include <typeinfo>

namespace {

// Empty when the file cannot be opened, so the contains check then fails.
QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class KIMORegistryTest : public ::testing::Test {
protected:
    void SetUp() override { registry = &TKIMORegistry::CreateSingleton(KIMO_REGISTRY_KEY_NAME); }
    void TearDown() override
    {
        if (TKIMORegistry::IsCreated())
            TKIMORegistry::DestroySingleton();
    }

    TScratch scratch; // redirects both registry scopes into its folder
    TKIMORegistry* registry = nullptr;
};

} // namespace

TEST_F(KIMORegistryTest, UserValuesRoundTrip)
{
    // Neither the key nor the value exists yet.
    EXPECT_FALSE(registry->CurrentUserValueExists(KIMO_REGVALUE_DB, false));
    // Reading a missing value raises EKaldaError naming the whole key path, rather than returning
    // an empty string.
    EXPECT_EQ(MessageOf<EKaldaError>([&] { registry->ReadCurrentUserString(KIMO_REGVALUE_DB); }),
              "Key\\Variable: HKEY_CURRENT_USER\\SOFTWARE\\Orvalis\\KIMO\\kimo_db not found");

    // Non-ASCII letters, spaces, ';', '=' and a backslash must all come back unchanged from the
    // scope file.
    const QString path = QString::fromUtf8("/home/\u00FCser/My Documents/kimo;db=1\\x.fdb");
    registry->WriteCurrentUserString(KIMO_REGVALUE_DB, path);
    // The second argument decides what a missing value does: false answers false, while true
    // raises the not-found EKaldaError, as MachineValuesAreReadOnly shows.
    EXPECT_TRUE(registry->CurrentUserValueExists(KIMO_REGVALUE_DB, true));
    EXPECT_EQ(registry->ReadCurrentUserString(KIMO_REGVALUE_DB), path);
    // The key exists now; another value of it is still missing.
    EXPECT_FALSE(registry->CurrentUserValueExists(KIMO_REGVALUE_DLL, false));

    // Written at once, where the installer and other processes look for it.
    const QString userFile = TRegistryStore::ScopeFile(TRegistryScope::User);
    // ScopeFile lies inside the scratch folder, so tests never touch the real configuration.
    EXPECT_TRUE(userFile.startsWith(scratch.Path()));
    EXPECT_TRUE(FileText(userFile).contains("[SOFTWARE/Orvalis/KIMO]"));
    // TRegistryStore takes the slash form with SOFTWARE/ in front, while TKIMORegistry is given a
    // backslash key name; both reach the same value.
    EXPECT_EQ(TRegistryStore(TRegistryScope::User).ReadString("SOFTWARE/Orvalis/KIMO", "kimo_db"), path);
    // The machine scope is never written.
    EXPECT_FALSE(QFile::exists(TRegistryStore::ScopeFile(TRegistryScope::Machine)));
    EXPECT_FALSE(registry->LocalMachineValueExists(KIMO_REGVALUE_DB, false));

    // A second write replaces the value.
    registry->WriteCurrentUserString(KIMO_REGVALUE_DB, "/other.fdb");
    EXPECT_EQ(registry->ReadCurrentUserString(KIMO_REGVALUE_DB), "/other.fdb");
    registry->DeleteCurrentUserValue(KIMO_REGVALUE_DB);
    EXPECT_FALSE(registry->CurrentUserValueExists(KIMO_REGVALUE_DB, false));
    registry->DeleteCurrentUserValue(KIMO_REGVALUE_DLL); // deleting a missing value is harmless
}

TEST_F(KIMORegistryTest, MachineValuesAreReadOnly)
{
    EXPECT_EQ(MessageOf<EKaldaError>([&] { registry->ReadLocalMachineString(KIMO_REGVALUE_DB_TEMPLATE); }),
              "Key\\Variable: HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvalis\\KIMO\\kimo_db_template not found");
    // With the second argument true, a missing value raises instead of answering false.
    EXPECT_EQ(MessageOf<EKaldaError>([&] { registry->LocalMachineValueExists(KIMO_REGVALUE_DLL, true); }),
              "Key\\Variable: HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvalis\\KIMO\\kimo_dll not found");

    // What the installation writes.
    TRegistryStore machine(TRegistryScope::Machine);
    // Machine values are written through TRegistryStore; no TKIMORegistry call used here writes
    // the machine scope.
    machine.WriteString("SOFTWARE/Orvalis/KIMO", "kimo_db_template", "/usr/share/kimo/kimo_db_template.fdb");
    machine.WriteString("SOFTWARE/Orvalis/KIMO", "kimo_dll", "/usr/lib/kimo/KIMO_DLL.so");

    EXPECT_TRUE(registry->LocalMachineValueExists(KIMO_REGVALUE_DB_TEMPLATE, true));
    EXPECT_EQ(registry->ReadLocalMachineString(KIMO_REGVALUE_DB_TEMPLATE), "/usr/share/kimo/kimo_db_template.fdb");
    EXPECT_EQ(registry->ReadLocalMachineString(KIMO_REGVALUE_DLL), "/usr/lib/kimo/KIMO_DLL.so");
    // The scopes are separate: the user has no value of their own.
    EXPECT_FALSE(registry->CurrentUserValueExists(KIMO_REGVALUE_DLL, false));
    // Writing the user value leaves the machine value as it was.
    registry->WriteCurrentUserString(KIMO_REGVALUE_DLL, "/home/u/KIMO_DLL.so");
    EXPECT_EQ(registry->ReadLocalMachineString(KIMO_REGVALUE_DLL), "/usr/lib/kimo/KIMO_DLL.so");
    EXPECT_EQ(registry->ReadCurrentUserString(KIMO_REGVALUE_DLL), "/home/u/KIMO_DLL.so");
}

TEST_F(KIMORegistryTest, AFailedWriteIsReported)
{
    // The user's configuration folder cannot be created: a file stands in its way.
    const QString blocker = scratch.Path("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Pointing XDG_CONFIG_HOME below a plain file makes creating the user's configuration folder
    // fail.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + "/config"));
    // Only the exception type is checked: any message other than "<no exception>" passes.
    EXPECT_NE(MessageOf<EInOutError>([&] { registry->WriteCurrentUserString(KIMO_REGVALUE_DB, "/x.fdb"); }),
              "<no exception>");
    // A failed write leaves no value behind.
    EXPECT_FALSE(registry->CurrentUserValueExists(KIMO_REGVALUE_DB, false));
}

TEST_F(KIMORegistryTest, BlankNamesAreProgrammingErrors)
{
    // A name of only spaces counts as empty, and the message names the method that refused it.
    EXPECT_EQ(MessageOf<EAssertion>([&] { registry->WriteCurrentUserString(" ", "x"); }),
              "TKIMORegistry.WriteCurrentUserString : value name cannot be empty");
    EXPECT_EQ(MessageOf<EAssertion>([&] { registry->LocalMachineValueExists("", false); }),
              "TKIMORegistry.LocalMachineValueExists : value name cannot be empty");

    // Destroyed first, because creating again while one exists raises the already-created
    // assertion instead.
    TKIMORegistry::DestroySingleton();
    EXPECT_EQ(MessageOf<EAssertion>([&] { TKIMORegistry::CreateSingleton(QStringLiteral("  ")); }),
              "TKIMORegistry.CreateSingleton : key name cannot be empty");
    // A refused CreateSingleton leaves no singleton behind.
    EXPECT_FALSE(TKIMORegistry::IsCreated());
}

TEST_F(KIMORegistryTest, OneInstancePerProcess)
{
    EXPECT_TRUE(TKIMORegistry::IsCreated());
    EXPECT_EQ(&TKIMORegistry::GetSingleton(), registry);
    // KeyName gives the backslash form of the key, without the SOFTWARE prefix that the store
    // uses.
    EXPECT_EQ(registry->KeyName(), "Orvalis\\KIMO");
    EXPECT_EQ(MessageOf<EAssertion>([&] { TKIMORegistry::CreateSingleton(KIMO_REGISTRY_KEY_NAME); }),
              "Error: Object already created, use TKIMORegistry.GetSingleton.");
    // Destroy on the instance raises and leaves the singleton in place, so DestroySingleton still
    // works afterwards.
    EXPECT_EQ(MessageOf<EAssertion>([&] { registry->Destroy(); }),
              "Error: Do not use TKIMORegistry.Destroy, this would destroy the singleton object, use "
              "TKIMORegistry.DestroySingleton !");
    TKIMORegistry::DestroySingleton();
    EXPECT_FALSE(TKIMORegistry::IsCreated());
    // After DestroySingleton, GetSingleton raises.
    EXPECT_EQ(MessageOf<EAssertion>([&] { TKIMORegistry::GetSingleton(); }),
              "Error: Object not created, use TKIMORegistry.CreateSingleton.");
}
