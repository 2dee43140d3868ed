#pragma once
// One window per user and title: the window listens on a local socket named after
// its title in the user's private runtime folder, and a second start of the program
// asks it to come to the front instead of opening another one.
//
// Listening side: TSingleInstanceWindow on the window. Asking side:
// ActivateRunningInstance with the same title. The messages are "activate\n" and
// "ping\n" (is anybody there, without coming to the front), each answered with
// "ok\n"; the socket lives in a folder only its owner can enter, and peers of
// another user are dropped as well.
//
// A program whose window takes a while to appear claims the name first
// (TSingleInstanceClaim): a second start then knows that the first one is on its
// way and waits for its window instead of starting another.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

// Full path of the socket for windows titled `title`; empty when this user has no
// private folder to keep it in (then no window is found and none listens).
QString SingleInstanceSocketPath(const QString& title);

// Asks the window titled `title` to come to the front. True only when such a
// window answered: a socket that takes the connection and stays silent belongs to
// no window of ours (or to one that hangs), and the caller starts as usual.
bool ActivateRunningInstance(const QString& title, int connectTimeoutMs = 500, int answerTimeoutMs = 2000);

// The claim of one name for a whole program run, kept in a lock file beside the
// socket; the kernel drops it when the holder dies.
class TSingleInstanceClaim {
public:
    TSingleInstanceClaim();
    ~TSingleInstanceClaim();
    TSingleInstanceClaim(const TSingleInstanceClaim&) = delete;
    TSingleInstanceClaim& operator=(const TSingleInstanceClaim&) = delete;

    // True when this process holds the name now (also when it already did). With
    // no private folder for the claim there is no one to share it with: true.
    bool TryClaim(const QString& title);
    bool Claimed() const;
    void Release();

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

// How a start ends that found the name claimed.
enum class TInstanceWait { Activated, Claimed, TimedOut, Stopped };

// For a start that could not claim `title`: asks the running window to come to
// the front as soon as it listens, or takes the claim over when its holder ends
// first. `stop` is asked between attempts (a termination signal). Gives up after
// `timeoutMs`.
TInstanceWait WaitForRunningInstance(const QString& title, TSingleInstanceClaim& claim, int timeoutMs,
                                     const std::function<bool()>& stop = {});

// Serves the socket of one title and reports each valid request.
class TSingleInstanceServer : public QObject {
    Q_OBJECT

public:
    explicit TSingleInstanceServer(QObject* parent = nullptr);
    ~TSingleInstanceServer() override;

    // Listens under `title`, replacing the name it listened under before. A socket
    // left behind by a program that died is removed; one that a running window
    // still serves is left alone and the result is false.
    bool Listen(const QString& title);
    void Close();
    bool IsListening() const;
    const QString& Title() const { return m_title; }

signals:
    void ActivateRequested();

private:
    void AcceptPending();
    void ReadRequest(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    QString m_title;
};

// Binds a server to a top-level window: listens under the window's title while it
// is shown, follows title changes, and restores or raises the window on request.
class TSingleInstanceWindow : public QObject {
    Q_OBJECT

public:
    // With a `fixedName` the window listens under that name whatever its title
    // becomes, so a title that changes while it runs does not hide it.
    explicit TSingleInstanceWindow(QWidget* window, const QString& fixedName = {});
    const TSingleInstanceServer& Server() const { return m_server; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BringToFront();
    QString Name() const;

    QWidget* m_window;
    QString m_fixedName;
    TSingleInstanceServer m_server;
};
