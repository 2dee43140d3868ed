#include "SingleInstance.h"

#include "Errors.h"
#include "FileHelpers.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// A request longer than this is not ours.
constexpr qint64 kMaxRequest = 64;
// A peer that connects and stays silent is dropped after this.
constexpr int kSilentPeerMs = 2000;
// A live window answers a local connect at once; a dead socket refuses at once.
constexpr int kProbeMs = 200;

// The runtime folder is private to the user: Qt creates or checks it with mode
// 0700, also its own fall-back under the temporary folder. When Qt refuses both
// (another user took the fall-back's name), the suite's private temporary folder
// stands in; empty when that cannot be had either.
QString PrivateRuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        return folder;
    try {
        return PrivateTempDir();
    } catch (const EInOutError&) {
        return {};
    }
}

bool PeerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

void Drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

QString SingleInstanceSocketPath(const QString& title)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return {};
    // Titles may hold any character and be long; socket paths may not.
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QStringLiteral("/kv-instance-") + QString::fromLatin1(digest.left(16));
}

bool ActivateRunningInstance(const QString& title, int connectTimeoutMs, int answerTimeoutMs)
{
    const QString path = SingleInstanceSocketPath(title);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(kActivate);
    QDeadlineTimer deadline(answerTimeoutMs);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    while (!socket.canReadLine() && !deadline.hasExpired()
           && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    socket.disconnectFromServer();
    return true;
}

TSingleInstanceServer::TSingleInstanceServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstanceServer::AcceptPending);
}

TSingleInstanceServer::~TSingleInstanceServer() { Close(); }

bool TSingleInstanceServer::IsListening() const { return m_server->isListening(); }

bool TSingleInstanceServer::Listen(const QString& title)
{
    if (m_server->isListening() && title == m_title)
        return true;
    Close();
    const QString path = SingleInstanceSocketPath(title);
    if (path.isEmpty())
        return false;
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kProbeMs)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: whatever is left at the path belongs to a program that died.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    m_title = title;
    return true;
}

void TSingleInstanceServer::Close()
{
    if (m_server->isListening())
        m_server->close(); // also removes the socket file
    m_title.clear();
}

void TSingleInstanceServer::AcceptPending()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            Drop(socket);
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        QTimer::singleShot(kSilentPeerMs, socket, [socket] { Drop(socket); });
    }
}

void TSingleInstanceServer::ReadRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequest)
            Drop(socket);
        return;
    }
    const QByteArray request = socket->readLine(kMaxRequest + 1);
    if (request != kActivate) {
        Drop(socket);
        return;
    }
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit ActivateRequested();
}

TSingleInstanceWindow::TSingleInstanceWindow(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    connect(&m_server, &TSingleInstanceServer::ActivateRequested, this, &TSingleInstanceWindow::BringToFront);
    if (window->isVisible())
        m_server.Listen(window->windowTitle());
}

bool TSingleInstanceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show: m_server.Listen(m_window->windowTitle()); break;
        case QEvent::Hide:
            // Minimising hides the window too (spontaneously): it must still be found.
            if (!event->spontaneous())
                m_server.Close();
            break;
        case QEvent::WindowTitleChange:
            if (m_window->isVisible())
                m_server.Listen(m_window->windowTitle());
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TSingleInstanceWindow::BringToFront()
{
    if (m_window->isMinimized()) {
        m_window->showNormal();
        return;
    }
    m_window->raise();
    m_window->activateWindow();
}
