// The single-instance socket shared by the launcher and the editor windows, in one
// process: the asking side blocks, so the listening side is served afterwards.
#include "TestSupport.h"

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QWidget>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qgetenv("XDG_RUNTIME_DIR");
        const QString runtime = scratch.Path(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    void TearDown() override
    {
        if (previous.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", previous);
    }

    // Lets the listening side run until `done` or a second has passed.
    static void Serve(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(1000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    QByteArray previous;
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

    EXPECT_TRUE(ActivateRunningInstance(title, 200, 10));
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
    EXPECT_TRUE(ActivateRunningInstance(title, 200, 10));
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
    EXPECT_TRUE(ActivateRunningInstance(window.windowTitle(), 200, 10));
    Serve([&] { return !window.isMinimized(); });
    EXPECT_FALSE(window.isMinimized());

    window.hide();
    EXPECT_FALSE(instance->Server().IsListening());
    EXPECT_FALSE(QFile::exists(SingleInstanceSocketPath(window.windowTitle())));
}
