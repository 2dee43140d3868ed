// The single-instance socket shared by the launcher and the editor windows, in one
// process: the asking side runs on a thread of its own, as another program would,
// while this thread serves the listening side.
#include "TestSupport.h"

#include "FileHelpers.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <chrono>
#include <future>
#include <map>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString runtime = scratch.Path(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetEnv("XDG_RUNTIME_DIR", runtime);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : previous) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    void SetEnv(const char* name, const QString& value)
    {
        if (!previous.count(name))
            previous[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, QFile::encodeName(value));
    }

    QString MakeFile(const QString& name) const
    {
        const QString path = scratch.Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path;
        return path;
    }

    // Lets the listening side run until `done` or a second has passed.
    static void Serve(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(1000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Asks for the window from another thread while this one serves; whether it
    // answered.
    static bool AskFromAnotherProgram(const QString& title, int answerTimeoutMs = 2000)
    {
        std::future<bool> answered = std::async(std::launch::async, [title, answerTimeoutMs] {
            return ActivateRunningInstance(title, 500, answerTimeoutMs);
        });
        while (answered.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return answered.get();
    }

    // Sends raw bytes as another program of this user could.
    static void Send(const QString& title, const QByteArray& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceSocketPath(title));
        ASSERT_TRUE(socket.waitForConnected(500));
        socket.write(bytes);
        socket.waitForBytesWritten(500);
        Serve([] { return false; });
    }

    TScratch scratch;
    std::map<const char*, std::optional<QByteArray>> previous;
};

} // namespace

TEST_F(SingleInstanceTest, OnlyTheActivateRequestIsServed)
{
    TSingleInstanceServer server;
    int requests = 0;
    QObject::connect(&server, &TSingleInstanceServer::ActivateRequested, [&] { ++requests; });
    const QString title = QStringLiteral("KIMO 1.0.3.2");
    EXPECT_FALSE(ActivateRunningInstance(title, 200, 10)); // nobody listens yet
    ASSERT_TRUE(server.Listen(title));
    EXPECT_TRUE(SingleInstanceSocketPath(title).startsWith(scratch.Path(QStringLiteral("run/"))));

    EXPECT_TRUE(AskFromAnotherProgram(title));
    Serve([&] { return requests == 1; });
    EXPECT_EQ(requests, 1);

    Send(title, "raise\n");
    Send(title, QByteArray(200, 'a'));
    Send(title, "activate"); // no line end
    EXPECT_EQ(requests, 1);
    // A title differing in letter case or blanks is another window.
    EXPECT_FALSE(ActivateRunningInstance(QStringLiteral("kimo 1.0.3.2"), 200, 10));
    EXPECT_FALSE(ActivateRunningInstance(QStringLiteral("KIMO 1.0.3.2 "), 200, 10));
}

TEST_F(SingleInstanceTest, ARunningWindowKeepsItsName)
{
    const QString title = QStringLiteral("GANDA_2_KD");
    TSingleInstanceServer first;
    ASSERT_TRUE(first.Listen(title));
    TSingleInstanceServer second;
    EXPECT_FALSE(second.Listen(title));
    int requests = 0;
    QObject::connect(&first, &TSingleInstanceServer::ActivateRequested, [&] { ++requests; });
    EXPECT_TRUE(AskFromAnotherProgram(title));
    Serve([&] { return requests == 1; });
    EXPECT_EQ(requests, 1);

    first.Close();
    EXPECT_FALSE(QFile::exists(SingleInstanceSocketPath(title)));
    EXPECT_TRUE(second.Listen(title));
}

TEST_F(SingleInstanceTest, WindowListensUnderItsCurrentTitleWhileShown)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("KIMO 1.0.3.2"));
    auto* instance = new TSingleInstanceWindow(&window);
    EXPECT_FALSE(instance->Server().IsListening());
    window.show();
    EXPECT_TRUE(instance->Server().IsListening());
    EXPECT_TRUE(QFile::exists(SingleInstanceSocketPath(QStringLiteral("KIMO 1.0.3.2"))));

    // Opened from a host, the editor's caption names the host: not the launcher's window.
    window.setWindowTitle(QStringLiteral("KIMO 1.0.3.2 - Data required for GANDA"));
    EXPECT_EQ(instance->Server().Title(), window.windowTitle());
    EXPECT_FALSE(ActivateRunningInstance(QStringLiteral("KIMO 1.0.3.2"), 200, 10));

    window.showMinimized();
    EXPECT_TRUE(AskFromAnotherProgram(window.windowTitle()));
    Serve([&] { return !window.isMinimized(); });
    EXPECT_FALSE(window.isMinimized());

    window.hide();
    EXPECT_FALSE(instance->Server().IsListening());
    EXPECT_FALSE(QFile::exists(SingleInstanceSocketPath(window.windowTitle())));
}

TEST_F(SingleInstanceTest, SocketStaysInAPrivateFolderWhenTheRuntimeFolderIsRefused)
{
    // Qt refuses a runtime folder that is not a folder, and then its own fall-back
    // under the temporary folder when someone else took that name.
    const QString temp = scratch.Path(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    SetEnv("TMPDIR", temp);
    SetEnv("XDG_RUNTIME_DIR", MakeFile(QStringLiteral("not-a-folder")));
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    MakeFile(QStringLiteral("tmp/runtime-") + QString::fromLocal8Bit(user->pw_name));

    const QString title = QStringLiteral("KIMO 1.0.3.2");
    EXPECT_TRUE(SingleInstanceSocketPath(title).startsWith(PrivateTempDir() + QLatin1Char('/')))
        << SingleInstanceSocketPath(title);
    TSingleInstanceServer server;
    int requests = 0;
    QObject::connect(&server, &TSingleInstanceServer::ActivateRequested, [&] { ++requests; });
    ASSERT_TRUE(server.Listen(title));
    EXPECT_TRUE(AskFromAnotherProgram(title));
    Serve([&] { return requests == 1; });
    EXPECT_EQ(requests, 1);
    server.Close();

    // Without any private folder there is no socket at all, never one in a shared place.
    SetEnv("TMPDIR", MakeFile(QStringLiteral("tmp-file")));
    EXPECT_EQ(SingleInstanceSocketPath(title), QString());
    EXPECT_FALSE(server.Listen(title));
    EXPECT_FALSE(ActivateRunningInstance(title, 200, 10));
}

// A socket that takes the connection and never answers is no window: a new start
// is not sent away by it, and a new window takes its name over.
TEST_F(SingleInstanceTest, SilentPeerIsNoRunningWindow)
{
    const QString title = QStringLiteral("KIMO 1.0.3.2");
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(SingleInstanceSocketPath(title)));
    EXPECT_FALSE(AskFromAnotherProgram(title, 300));

    TSingleInstanceServer server;
    int requests = 0;
    QObject::connect(&server, &TSingleInstanceServer::ActivateRequested, [&] { ++requests; });
    ASSERT_TRUE(server.Listen(title));
    EXPECT_TRUE(AskFromAnotherProgram(title));
    Serve([&] { return requests == 1; });
    EXPECT_EQ(requests, 1);
}

// Opened stand-alone, the editor keeps the name it was shown with: choosing model
// versions changes its title, and a later start must still find it.
TEST_F(SingleInstanceTest, WindowWithAFixedNameIsFoundAfterItsTitleChanged)
{
    const QString name = QStringLiteral("KIMO 1.0.3.2");
    QWidget window;
    window.setWindowTitle(name);
    auto* instance = new TSingleInstanceWindow(&window, name);
    window.show();
    window.setWindowTitle(name + QStringLiteral(" - Data required for VELDA for Ganda"));
    EXPECT_EQ(instance->Server().Title(), name);
    EXPECT_TRUE(AskFromAnotherProgram(name));
    EXPECT_FALSE(AskFromAnotherProgram(window.windowTitle(), 300));
    window.hide();
    EXPECT_FALSE(instance->Server().IsListening());
}

// A start claims its name before its window exists; a second start waits for that
// window, or takes the claim over once the first start has ended.
TEST_F(SingleInstanceTest, ClaimedNameMakesASecondStartWait)
{
    const QString title = QStringLiteral("KIMO 1.0.3.2");
    TSingleInstanceClaim first;
    ASSERT_TRUE(first.TryClaim(title));
    TSingleInstanceClaim second;
    EXPECT_FALSE(second.TryClaim(title));
    EXPECT_EQ(WaitForRunningInstance(title, second, 300), TInstanceWait::TimedOut);
    EXPECT_EQ(WaitForRunningInstance(title, second, 5000, [] { return true; }), TInstanceWait::Stopped);

    // The first start's window appears: the second start brings it forward.
    TSingleInstanceServer server;
    int requests = 0;
    QObject::connect(&server, &TSingleInstanceServer::ActivateRequested, [&] { ++requests; });
    ASSERT_TRUE(server.Listen(title));
    std::future<TInstanceWait> waited =
        std::async(std::launch::async, [&] { return WaitForRunningInstance(title, second, 5000); });
    while (waited.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(waited.get(), TInstanceWait::Activated);
    Serve([&] { return requests == 1; });
    EXPECT_EQ(requests, 1);
    server.Close();

    // The first start ends: the name is free for the second.
    first.Release();
    EXPECT_EQ(WaitForRunningInstance(title, second, 300), TInstanceWait::Claimed);
    EXPECT_TRUE(second.Claimed());
    EXPECT_FALSE(first.TryClaim(title));
}
