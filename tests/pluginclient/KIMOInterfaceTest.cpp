// The client against the stand-in plug-in: loading and binding, the start with the
// library folder as current directory, the buffer protocol and its one retry, the
// plug-in's failures, and the lists with their attached info lists.
#include "PluginClientFixture.h"

#include "CommonKIMOConstants.h"
#include "TKIMOInterface.h"
#include "TKIMOLibrary.h"
#include "TKIMORegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Points the user library at the stub plug-in and remembers the current directory. TearDown
// restores that directory, because the tests change it.
class KIMOInterfaceTest : public PluginClientTest {
protected:
    void SetUp() override
    {
        PluginClientTest::SetUp();
        SetUserLibrary(StubPath());
        home = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(home);
        PluginClientTest::TearDown();
    }

    // The "." argument appears in the stub's Create log entry as "separator=.".
    TKIMOInterface& Start() { return TKIMOInterface::CreateSingleton(QStringLiteral("."), ui); }

    QString home;
};

// A text of `count` copies of `c`.
QString Repeat(char c, int count) { return QString(count, QLatin1Char(c)); }

} // namespace

TEST_F(KIMOInterfaceTest, StartsInTheLibraryFolderAndShutsDown)
{
    TKIMOInterface& client = Start();
    EXPECT_TRUE(client.Created());
    EXPECT_TRUE(TKIMORegistry::IsCreated());
    const QString folder = QFileInfo(StubPath()).absolutePath();
    // Create is called with the plug-in's folder as the current directory, which the next line
    // shows is restored afterwards.
    EXPECT_EQ(Calls("Create"), QStringList{"separator=. cwd=" + folder});
    EXPECT_EQ(QDir::currentPath(), home);
    // The start is followed by one look at the last error, nothing else.
    EXPECT_EQ(Calls().size(), 2) << Calls().join(" | ");
    EXPECT_EQ(Calls("GetLastError").size(), 1);

    TKIMOInterface::DestroySingleton();
    // Destroying calls the plug-in's Destroy last and also ends the registry.
    EXPECT_EQ(Calls().last(), "Destroy");
    EXPECT_FALSE(TKIMORegistry::IsCreated());
}

TEST_F(KIMOInterfaceTest, FailedCreateRaisesThePluginMessageAndRestoresTheDirectory)
{
    SetEnv("STUB_KIMO_FAIL", "Create");
    SetEnv("STUB_KIMO_FAIL_TEXT", "TFileLock.Lock : database in use");
    // The plug-in's failure text appears after "EKIMOException: " unchanged.
    EXPECT_EQ(MessageOf<EKIMOException>([&] { Start(); }), "EKIMOException: TFileLock.Lock : database in use");
    EXPECT_EQ(QDir::currentPath(), home);
    // Kept, so that the plug-in can be shut down before another attempt.
    ASSERT_TRUE(TKIMOInterface::IsCreated());
    // The singleton exists but reports Created() false.
    EXPECT_FALSE(TKIMOInterface::GetSingleton().Created());
    TKIMOInterface::DestroySingleton();
    EXPECT_EQ(Calls().last(), "Destroy");
}

// The working directory is renamed before Start. After the failed start, the current directory is
// that same folder under its new name.
TEST_F(KIMOInterfaceTest, DirectoryRestoredEvenWhenTheOldOneWasRenamed)
{
    QDir().mkpath(scratch.Path("work"));
    QDir::setCurrent(scratch.Path("work"));
    SetEnv("STUB_KIMO_FAIL", "Create");
    QDir().rename(scratch.Path("work"), scratch.Path("moved"));
    // Without a failure text set, the stub's message is "Create failed".
    EXPECT_EQ(MessageOf<EKIMOException>([&] { Start(); }), "EKIMOException: Create failed");
    EXPECT_EQ(QFileInfo(QDir::currentPath()).fileName(), "moved");
}

// The configured gone.so cannot be loaded, so each case answers the follow-up dialog with a path.
// The message must begin with that path and "(", and end with the reason where one is given.
TEST_F(KIMOInterfaceTest, LoadingRefusals)
{
    QFile text(scratch.Path("not-a-library.so"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text\n");
    text.close();
    QDir::setCurrent(QFileInfo(StubPath()).absolutePath());
    const QString stubName = QFileInfo(StubPath()).fileName();

    struct Case {
        QString answer;
        QString reason; // the message ends "(<reason>" and more
    } cases[] = {
        {stubName, "not an absolute path"}, // exists in the current directory, still refused
        {scratch.Path("not-a-library.so"), QString()},
        {scratch.Path("missing.so"), "file not found"},
        {scratch.Path(), "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Reset on each pass, so every case starts from the same unloadable library.
        SetUserLibrary(scratch.Path("gone.so"));
        ui.ExpectDialog(c.answer);
        const QString message = MessageOf<EKaldaError>([&] { Start(); });
        EXPECT_TRUE(message.startsWith("TKIMOInterface.Create : Error loading the KIMO dll " + c.answer + " ("))
            << message;
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(message.endsWith("(" + c.reason + ")")) << message;
        }
        EXPECT_FALSE(TKIMOInterface::IsCreated());
    }
    // No plug-in function was called in any case.
    EXPECT_TRUE(Calls().isEmpty()) << Calls().join(" | ");
}

TEST_F(KIMOInterfaceTest, MissingExportIsNamedAndNothingIsCalled)
{
    // The library lacks the BoolFalse export: the start fails naming it, and nothing is created or
    // called.
    SetUserLibrary(StubWithoutBoolFalsePath());
    EXPECT_EQ(MessageOf<EKaldaError>([&] { Start(); }),
              "TKIMOInterface.Create : Failure locating the addres of procedure / function BoolFalse");
    EXPECT_FALSE(TKIMOInterface::IsCreated());
    EXPECT_FALSE(TKIMORegistry::IsCreated());
    EXPECT_TRUE(Calls().isEmpty()) << Calls().join(" | ");

    // Version needs its own export only.
    EXPECT_EQ(TKIMOInterface::Version(ui), "KIMO Stub 1.0.0.0");
}

TEST_F(KIMOInterfaceTest, VersionWorksWithoutStartingThePlugin)
{
    EXPECT_EQ(TKIMOInterface::Version(ui), "KIMO Stub 1.0.0.0");
    // Version is called once with a 100-byte buffer.
    EXPECT_EQ(Calls(), QStringList{"Version size=100"});
    EXPECT_FALSE(TKIMORegistry::IsCreated()); // made for the call and ended again

    TKIMORegistry::CreateSingleton(KIMO_REGISTRY_KEY_NAME);
    SetEnv("STUB_KIMO_TEXT_Version", "KIMO " + Repeat('9', 120));
    EXPECT_EQ(TKIMOInterface::Version(ui), "KIMO " + Repeat('9', 120));
    EXPECT_EQ(Sizes("Version"), (QList<int>{100, 100, 126}));
    // A registry the caller created survives Version.
    EXPECT_TRUE(TKIMORegistry::IsCreated()); // the caller's, left alone
}

TEST_F(KIMOInterfaceTest, InitialSizesAndOneRetryAtTheRequestedSize)
{
    TKIMOInterface& client = Start();
    struct Case {
        const char* exportName;
        int initialSize;
        std::function<QString()> call;
    };
    const QString guid = QStringLiteral("{G}");
    const Case cases[] = {
        {"GetSubstancesGUIDList", 3901, [&] { return GuidsOf(client.GetSubstancesGUIDList(false, false)).join('|'); }},
        {"GetMetabolitesGUIDList", 3901,
         [&] { return GuidsOf(client.GetMetaboliteGUIDList(guid, 1, false, false)).join('|'); }},
        {"GetSubstanceInfoListByGUID", 1501,
         [&] { return client.GetSubstanceInfoListByGUID(guid, false).Items().join('|'); }},
        {"GetMetaboliteInfoListByGUID", 1501,
         [&] { return client.GetMetaboliteInfoListByGUID(guid, "{M}", 3, false).Items().join('|'); }},
        {"GetSubstanceChecksumByGUID", 100, [&] { return client.GetSubstanceChecksumByGUID(guid); }},
        {"IncompleteAttributeName", 100, [&] { return client.IncompleteAttributeName(); }},
        {"BoolTrue", 10, [&] { return client.BooleanTrue(); }},
        {"BoolFalse", 10, [&] { return client.BooleanFalse(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportName);
        const QString variable = QStringLiteral("STUB_KIMO_TEXT_") + c.exportName;
        // Exactly filling the buffer: one call.
        const QString fits = Repeat('f', c.initialSize - 1);
        SetEnv(variable, fits);
        EXPECT_EQ(c.call(), fits);
        EXPECT_EQ(Sizes(c.exportName), QList<int>{c.initialSize});
        // The log is removed so that Sizes sees only the next call.
        QFile::remove(log);
        // One byte more: a second call at the size the plug-in asked for.
        const QString longer = Repeat('L', c.initialSize + 700);
        SetEnv(variable, longer);
        // initialSize+700 characters need 701 more bytes with the terminator: BoolTrue retries
        // once at 711.
        EXPECT_EQ(c.call(), longer);
        EXPECT_EQ(Sizes(c.exportName), (QList<int>{c.initialSize, c.initialSize + 701}));
        QFile::remove(log);
    }
}

TEST_F(KIMOInterfaceTest, PluginFailureIsRaisedWithoutRetry)
{
    TKIMOInterface& client = Start();
    QFile::remove(log);
    SetEnv("STUB_KIMO_FAIL", "GetSubstancesGUIDList");
    SetEnv("STUB_KIMO_FAIL_TEXT", "TDACDatabase.Query : connection lost");
    EXPECT_EQ(MessageOf<EKIMOException>([&] { client.GetSubstancesGUIDList(false, false); }),
              "EKIMOException: TDACDatabase.Query : connection lost");
    // A failing call is not retried: one call at its initial 3901.
    EXPECT_EQ(Sizes("GetSubstancesGUIDList"), QList<int>{3901});

    // A long last error is itself fetched with one retry.
    QFile::remove(log);
    const QString longError = "TKIMOServer.SetModelVersions : " + Repeat('e', 200);
    SetEnv("STUB_KIMO_FAIL", "SetModelVersions");
    SetEnv("STUB_KIMO_FAIL_TEXT", longError);
    EXPECT_EQ(MessageOf<EKIMOException>([&] { client.SetModelVersions("MODEL=VELDA/SHELL=GANDA;1"); }),
              "EKIMOException: " + longError);
    EXPECT_EQ(Calls("SetModelVersions"), QStringList{"MODEL=VELDA/SHELL=GANDA;1"});
    // The prefix is 31 characters plus 200 'e's, 231 in all: GetLastError tries 100 and then
    // retries at 232.
    EXPECT_EQ(Sizes("GetLastError"), (QList<int>{100, 232}));

    // Failures of calls without text results surface the same way.
    SetEnv("STUB_KIMO_FAIL", "OpenUI,ShowSubstanceErrorMessages");
    SetEnv("STUB_KIMO_FAIL_TEXT", "no window");
    EXPECT_EQ(MessageOf<EKIMOException>([&] { client.OpenUI({}, false); }), "EKIMOException: no window");
    EXPECT_EQ(MessageOf<EKIMOException>([&] { client.ShowSubstanceErrorMessages("{G}"); }),
              "EKIMOException: no window");
}

TEST_F(KIMOInterfaceTest, RefusingTheRequestedSizeIsAProgramError)
{
    TKIMOInterface& client = Start();
    // A plug-in that asks for a size and then refuses it anyway is broken: stop
    // rather than ask again and again.
    const auto refuse = [](char**, std::int32_t* size) {
        *size += 1;
        return false;
    };
    EXPECT_EQ(MessageOf<EAssertion>([&] { TKIMOInterface::FetchText("BoolTrue", 10, refuse); }),
              "TKIMOInterface.BoolTrue : Assertion failed, the KIMO dll refused the buffer of 11 bytes it asked for");
    // A requested size of 0 is an assertion of its own.
    const auto zero = [](char**, std::int32_t* size) {
        *size = 0;
        return false;
    };
    EXPECT_EQ(MessageOf<EAssertion>([&] { TKIMOInterface::FetchText("BoolTrue", 10, zero); }),
              "TKIMOInterface.BoolTrue : Assertion failed, the KIMO dll asked for a buffer of 0 bytes");
    // Neither assertion ends the started client.
    EXPECT_TRUE(client.Created());
}

TEST_F(KIMOInterfaceTest, GuidListsCarryTheirInfoLists)
{
    TKIMOInterface& client = Start();
    SetEnv("STUB_KIMO_TEXT_GetSubstancesGUIDList", "{A-1};{B-2}");
    const TKIMOGuidList plain = client.GetSubstancesGUIDList(false, false);
    EXPECT_EQ(GuidsOf(plain), (QStringList{"{A-1}", "{B-2}"}));
    // Without the info flag, no item has Info and no info list is fetched.
    EXPECT_FALSE(plain[0].Info.has_value());
    EXPECT_TRUE(Calls("GetSubstanceInfoListByGUID").isEmpty());

    // With info, each GUID's list is fetched and attached to its item.
    const TKIMOGuidList withInfo = client.GetSubstancesGUIDList(true, true);
    ASSERT_EQ(withInfo.size(), 2u);
    for (const TKIMOGuidItem& item : withInfo) {
        ASSERT_TRUE(item.Info.has_value());
        EXPECT_EQ(item.Info->Value("SubstanceGUID"), item.Guid); // names ignore letter case
        EXPECT_EQ(item.Info->Value("name"), "Substance " + item.Guid); // a quoted item stays whole
        EXPECT_EQ(item.Info->Value("RequiredOnly"), "1");
        EXPECT_EQ(item.Info->Value("Missing"), QString());
        EXPECT_FALSE(item.Info->HasName("Missing"));
    }

    SetEnv("STUB_KIMO_TEXT_GetMetabolitesGUIDList", "{M-1};\"{M-2}\"");
    const TKIMOGuidList metabolites = client.GetMetaboliteGUIDList("{A-1}", 2, true, false);
    EXPECT_EQ(GuidsOf(metabolites), (QStringList{"{M-1}", "{M-2}"}));
    // The stub logs the parent, the compartment and the 3901-byte buffer.
    EXPECT_EQ(Calls("GetMetabolitesGUIDList"), QStringList{"parent={A-1} compartment=2 size=3901"});
    ASSERT_TRUE(metabolites[1].Info.has_value());
    EXPECT_EQ(metabolites[1].Info->Value("MetaboliteGuid"), "{M-2}");
    EXPECT_EQ(metabolites[1].Info->Value("ParentGuid"), "{A-1}");
    EXPECT_EQ(metabolites[1].Info->Value("Compartment"), "2");
    // The list reader: a delimiter at the end adds one empty item, a blank ends an
    // unquoted item.
    SetEnv("STUB_KIMO_TEXT_GetMetabolitesGUIDList", "{M-1};{M 2};");
    // "{M-1};{M 2};" gives four items: "{M-1}", "{M", "2}" and a final empty one.
    EXPECT_EQ(GuidsOf(client.GetMetaboliteGUIDList("{A-1}", 3, false, false)), (QStringList{"{M-1}", "{M", "2}", ""}));
    EXPECT_EQ(client.GetSubstanceChecksumByGUID("{A-1}"), "CHECKSUM-{A-1}");
    EXPECT_EQ(client.IncompleteAttributeName(), "INCOMPLETE");
    EXPECT_EQ(client.BooleanTrue(), "Yes");
    EXPECT_EQ(client.BooleanFalse(), "No");
    // With no failure set, SetModelVersions and ShowSubstanceErrorMessages return true.
    EXPECT_TRUE(client.SetModelVersions("MODEL=ZOLVAR/SHELL=GANDA;1"));
    EXPECT_TRUE(client.ShowSubstanceErrorMessages("{A-1}"));
}

TEST_F(KIMOInterfaceTest, MisuseIsRefused)
{
    const QString notCreated = "Error, object not created, use TKIMOInterface.CreateSingleton.";
    // Getting or destroying the singleton before it exists is an assertion.
    EXPECT_EQ(MessageOf<EAssertion>([] { TKIMOInterface::GetSingleton(); }),
              "TKIMOInterface.GetSingleton : " + notCreated);
    EXPECT_EQ(MessageOf<EAssertion>([] { TKIMOInterface::DestroySingleton(); }),
              "TKIMOInterface.DestroySingleton : " + notCreated);

    TKIMOInterface& client = Start();
    // A second creation is refused while the first instance exists.
    EXPECT_EQ(MessageOf<EAssertion>([&] { Start(); }),
              "TKIMOInterface.CreateSingleton : Error, object already created, use TKIMOInterface.GetSingleton.");
    QFile::remove(log);

    // Empty, blank and tab-only GUIDs are all refused with EKaldaError naming the method and the
    // argument.
    const std::pair<std::function<void()>, const char*> blanks[] = {
        {[&] { client.GetSubstanceInfoListByGUID(" ", false); }, "GetSubstanceInfoListByGUID : Error, empty substance guid"},
        {[&] { client.GetMetaboliteGUIDList("", 1, false, false); }, "GetMetaboliteGUIDList : Error, empty substance guid"},
        {[&] { client.GetMetaboliteInfoListByGUID("", "{M}", 1, false); },
         "GetMetaboliteInfoListByGUID : Error, empty parent guid"},
        {[&] { client.GetMetaboliteInfoListByGUID("{P}", " ", 1, false); },
         "GetMetaboliteInfoListByGUID : Error, empty metabolite guid"},
        {[&] { client.GetSubstanceChecksumByGUID(""); }, "GetSubstanceChecksumByGUID : Error, empty substance guid"},
        {[&] { client.ShowSubstanceErrorMessages("\t"); }, "ShowSubstanceErrorMessages : Error, empty substance guid"},
    };
    for (const auto& [call, message] : blanks)
        EXPECT_EQ(MessageOf<EKaldaError>(call), QStringLiteral("TKIMOInterface.") + message);
    // None of the refusals reached the plug-in.
    EXPECT_TRUE(Calls().isEmpty()) << Calls().join(" | ");
}
