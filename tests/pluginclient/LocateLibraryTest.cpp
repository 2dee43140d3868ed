// Where the client finds the plug-in library: the two registry scopes, the user's
// answer when the stored path names no file, and what is written back.
#include "PluginClientFixture.h"

#include "CommonKIMOConstants.h"
#include "TKIMOInterface.h"
#include "TKIMORegistry.h"

#include "RegistryStore.h"

#include <QDir>
#include <QFile>

#include <map>
#include <optional>

namespace {

// The warning shown when the stored path names no file; the transcript must hold it word for word,
// behind the prefix that kAsked adds.
const QString kAskText = QStringLiteral(
    "Cannot find the file kimo_dll.dll, it has possibly been moved to another location.\n\n"
    "Please use the open dialog to locate this file yourself.");

// One ask leaves exactly these two transcript entries, the warning first and then the dialog; two
// asks give the list twice, as the cancel test checks.
const QStringList kAsked{"Warning: " + kAskText, QStringLiteral("Dialog: Locate the KIMO library")};

// Gone is an absolute path into a scratch folder that is never created; Relative is a bare file
// name that does exist in the current directory.
enum class Stored { None, Valid, Gone, Relative };

struct RuleCase {
    const char* name;
    Stored machine;
    Stored user;
    std::optional<QString> answer; // the dialog's answer; none: the user must not be asked
    const char* expected;          // "machine", "user", "picked" or "" (cancelled)
    std::optional<const char*> userAfter; // the user value afterwards; none: absent
};

// Example, "user path when the machine path is gone": the machine scope holds the gone path and
// the user scope holds files["user"], so no dialog is queued, the result is files["user"] and the
// user value stays. Every row with a valid machine path expects the user value to be absent
// afterwards, so that value is deleted, not merely ignored. The cancel row expects an empty but
// present user value.
const RuleCase kRules[] = {
    {"machine wins over another user path", Stored::Valid, Stored::Valid, std::nullopt, "machine", std::nullopt},
    {"machine wins over a gone user path", Stored::Valid, Stored::Gone, std::nullopt, "machine", std::nullopt},
    {"user path when the machine path is gone", Stored::Gone, Stored::Valid, std::nullopt, "user", "user"},
    {"user path alone", Stored::None, Stored::Valid, std::nullopt, "user", "user"},
    {"machine path alone", Stored::Valid, Stored::None, std::nullopt, "machine", std::nullopt},
    {"gone user path asks", Stored::None, Stored::Gone, QStringLiteral("picked"), "picked", "picked"},
    {"gone machine path asks", Stored::Gone, Stored::None, QStringLiteral("picked"), "picked", "picked"},
    {"both gone asks", Stored::Gone, Stored::Gone, QStringLiteral("picked"), "picked", "picked"},
    {"nothing stored asks", Stored::None, Stored::None, QStringLiteral("picked"), "picked", "picked"},
    {"cancel writes an empty path", Stored::None, Stored::None, QString(), "", ""},
    {"relative user path is never used", Stored::None, Stored::Relative, QStringLiteral("picked"), "picked",
     "picked"},
};

class LocateLibraryTest : public PluginClientTest {
protected:
    void SetUp() override
    {
        PluginClientTest::SetUp();
        // Three real empty files in separate folders, so each expected result names exactly one
        // owner.
        files["machine"] = MakeFile(QStringLiteral("machine/KIMO_DLL.so"));
        files["user"] = MakeFile(QStringLiteral("user/KIMO_DLL.so"));
        files["picked"] = MakeFile(QStringLiteral("picked/KIMO_DLL.so"));
        // Lets rows whose expected value is "" compare against an empty path.
        files[""] = QString();
        // A file of that name in the current directory must not count.
        previousDirectory = QDir::currentPath();
        // The user folder holds KIMO_DLL.so, so the Relative row would find a file if the client
        // resolved bare names against the working directory; it must ask instead.
        QDir::setCurrent(scratch.Path(QStringLiteral("user")));
    }
    void TearDown() override
    {
        // Restored before the base teardown, so later tests do not run inside the scratch folder.
        QDir::setCurrent(previousDirectory);
        PluginClientTest::TearDown();
    }

    // Each owner gets its own valid file, while Gone and Relative give the same value for both
    // scopes.
    QString StoredPath(Stored stored, const char* owner)
    {
        switch (stored) {
        case Stored::None: return {};
        case Stored::Valid: return files[owner];
        case Stored::Gone: return scratch.Path(QStringLiteral("gone/KIMO_DLL.so"));
        case Stored::Relative: return QStringLiteral("KIMO_DLL.so");
        }
        return {};
    }

    std::map<QString, QString> files;
    QString previousDirectory;
};

} // namespace

TEST_F(LocateLibraryTest, RegistryRules)
{
    // All rows share one fixture, so each iteration must reset the scope files, the queued dialog
    // and the transcript itself.
    for (const RuleCase& rule : kRules) {
        SCOPED_TRACE(rule.name);
        QFile::remove(TRegistryStore::ScopeFile(TRegistryScope::User));
        QFile::remove(TRegistryStore::ScopeFile(TRegistryScope::Machine));
        if (rule.machine != Stored::None)
            SetMachineLibrary(StoredPath(rule.machine, "machine"));
        if (rule.user != Stored::None)
            SetUserLibrary(StoredPath(rule.user, "user"));
        // An answer is queued only for rows that expect asking; an empty answer stands for
        // cancelling.
        if (rule.answer)
            ui.ExpectDialog(rule.answer->isEmpty() ? QString() : files[*rule.answer]);
        ui.ClearTranscript();

        // Created and destroyed within each row, because a second CreateSingleton without
        // DestroySingleton raises an assertion.
        TKIMORegistry::CreateSingleton(KIMO_REGISTRY_KEY_NAME);
        EXPECT_EQ(TKIMOInterface::LocateLibraryPath(ui), files[rule.expected]);
        TKIMORegistry::DestroySingleton();

        // Fails if a queued answer was left unused.
        EXPECT_TRUE(ui.AllConsumed());
        EXPECT_EQ(ui.Transcript(), rule.answer ? kAsked : QStringList());
        // An absent user value is checked as nullopt, which differs from the empty string written
        // on cancel.
        if (rule.userAfter) {
            EXPECT_EQ(UserLibraryValue(), files[*rule.userAfter]);
        } else {
            EXPECT_EQ(UserLibraryValue(), std::nullopt);
        }
        // The machine scope belongs to the installation.
        if (rule.machine != Stored::None) {
            EXPECT_EQ(MachineLibraryValue(), StoredPath(rule.machine, "machine"));
        }
    }
}

// A cancelled dialog makes CreateSingleton throw and leaves neither singleton. The empty path
// written for the user does not count as found, so Version asks again. The library is never
// loaded, so no call is logged.
TEST_F(LocateLibraryTest, CancelledDialogEndsTheStartAndAsksAgainNextTime)
{
    ui.ExpectDialog(QString());
    EXPECT_EQ(MessageOf<EKaldaError>([&] { TKIMOInterface::CreateSingleton(".", ui); }),
              "TKIMOInterface.Create : Error locating the KIMO dll path");
    EXPECT_FALSE(TKIMOInterface::IsCreated());
    EXPECT_FALSE(TKIMORegistry::IsCreated());
    EXPECT_EQ(UserLibraryValue(), QString());

    ui.ExpectDialog(QString());
    EXPECT_EQ(MessageOf<EKaldaError>([&] { TKIMOInterface::Version(ui); }),
              "TKIMOInterface.Version : Error locating the KIMO dll path");
    EXPECT_TRUE(ui.AllConsumed());
    EXPECT_EQ(ui.Transcript(), kAsked + kAsked);
    EXPECT_TRUE(Calls().isEmpty());
}

// The machine path points at the built test plug-in while the user path is an empty file; success
// proves the machine value was loaded, and the user value is removed.
TEST_F(LocateLibraryTest, MachinePathIsLoadedAndTheOldUserPathDropped)
{
    SetMachineLibrary(StubPath());
    SetUserLibrary(files["user"]); // an empty file: loading it would fail
    TKIMOInterface& client = TKIMOInterface::CreateSingleton(".", ui);
    EXPECT_EQ(client.LibraryPath(), StubPath());
    EXPECT_TRUE(client.Created());
    EXPECT_EQ(UserLibraryValue(), std::nullopt);
    EXPECT_EQ(Calls("Create").size(), 1);
}
