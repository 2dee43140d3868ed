#include "SingleInstance.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "LockFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kPing = QByteArrayLiteral("ping\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// A request longer than this is not ours.
constexpr qint64 kMaxRequest = 64;
// A peer that connects and stays silent is dropped after this.
constexpr int kSilentPeerMs = 2000;
// A live window answers a local connect at once; a dead socket refuses at once.
constexpr int kProbeMs = 200;
// A live window answers a ping from its event loop; one busy for longer than this
// loses its name to a new window (it could not have been brought forward either).
constexpr int kPingAnswerMs = 1000;
// Between two attempts of a start waiting for the window of a claimed name.
constexpr int kWaitStepMs = 100;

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

QString NamePath(const QString& prefix, const QString& title)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return {};
    // Titles may hold any character and be long; socket paths may not.
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + prefix + QString::fromLatin1(digest.left(16));
}

// The socket paths that servers of this process listen on.
QSet<QString>& ListenedHere()
{
    static QSet<QString> paths;
    return paths;
}

// Sends one request and waits for the answer line; true only when it came.
bool Ask(const QString& path, const QByteArray& request, int connectTimeoutMs, int answerTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(request);
    QDeadlineTimer deadline(answerTimeoutMs);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    while (!socket.canReadLine() && !deadline.hasExpired()
           && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    const bool answered = socket.canReadLine() && socket.readLine(kMaxRequest) == kAnswer;
    socket.abort();
    return answered;
}

} // namespace

QString SingleInstanceSocketPath(const QString& title) { return NamePath(QStringLiteral("/kv-instance-"), title); }

bool ActivateRunningInstance(const QString& title, int connectTimeoutMs, int answerTimeoutMs)
{
    const QString path = SingleInstanceSocketPath(title);
    return !path.isEmpty() && Ask(path, kActivate, connectTimeoutMs, answerTimeoutMs);
}

struct TSingleInstanceClaim::TImpl {
    std::unique_ptr<TLockFile> file;
    bool unshared = false; // no private folder: nobody to share the name with
};

TSingleInstanceClaim::TSingleInstanceClaim() : m_impl(std::make_unique<TImpl>()) {}

TSingleInstanceClaim::~TSingleInstanceClaim() = default;

bool TSingleInstanceClaim::TryClaim(const QString& title)
{
    if (Claimed())
        return true;
    const QString path = NamePath(QStringLiteral("/kv-claim-"), title);
    if (path.isEmpty()) {
        m_impl->unshared = true;
        return true;
    }
    if (!m_impl->file || m_impl->file->Path() != path)
        m_impl->file = std::make_unique<TLockFile>(path);
    int error = 0;
    if (m_impl->file->TryLock(&error))
        return true;
    // A claim file that cannot be used at all (a full disk) claims nothing: the
    // start goes on as it would without the claim.
    if (error != 0) {
        m_impl->unshared = true;
        return true;
    }
    return false;
}

bool TSingleInstanceClaim::Claimed() const { return m_impl->unshared || (m_impl->file && m_impl->file->Locked()); }

void TSingleInstanceClaim::Release()
{
    m_impl->unshared = false;
    m_impl->file.reset();
}

TInstanceWait WaitForRunningInstance(const QString& title, TSingleInstanceClaim& claim, int timeoutMs,
                                     const std::function<bool()>& stop)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (stop && stop())
            return TInstanceWait::Stopped;
        if (ActivateRunningInstance(title))
            return TInstanceWait::Activated;
        if (claim.TryClaim(title))
            return TInstanceWait::Claimed;
        if (deadline.hasExpired())
            return TInstanceWait::TimedOut;
        QThread::msleep(kWaitStepMs);
    }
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
    // A window of ours answers; a socket that only takes connections does not
    // count as one. A window of this very process could not answer while we wait.
    if (ListenedHere().contains(path) || Ask(path, kPing, kProbeMs, kPingAnswerMs))
        return false;
    // Nobody answers: whatever is left at the path belongs to a program that died
    // or is none of ours.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    ListenedHere().insert(path);
    m_title = title;
    return true;
}

void TSingleInstanceServer::Close()
{
    if (m_server->isListening()) {
        ListenedHere().remove(m_server->fullServerName());
        m_server->close(); // also removes the socket file
    }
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
    if (request != kActivate && request != kPing) {
        Drop(socket);
        return;
    }
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    if (request == kActivate)
        emit ActivateRequested();
}

TSingleInstanceWindow::TSingleInstanceWindow(QWidget* window, const QString& fixedName)
    : QObject(window), m_window(window), m_fixedName(fixedName)
{
    window->installEventFilter(this);
    connect(&m_server, &TSingleInstanceServer::ActivateRequested, this, &TSingleInstanceWindow::BringToFront);
    if (window->isVisible())
        m_server.Listen(Name());
}

QString TSingleInstanceWindow::Name() const { return m_fixedName.isEmpty() ? m_window->windowTitle() : m_fixedName; }

bool TSingleInstanceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show: m_server.Listen(Name()); break;
        case QEvent::Hide:
            // Minimising hides the window too (spontaneously): it must still be found.
            if (!event->spontaneous())
                m_server.Close();
            break;
        case QEvent::WindowTitleChange:
            if (m_window->isVisible() && m_fixedName.isEmpty())
                m_server.Listen(Name());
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
