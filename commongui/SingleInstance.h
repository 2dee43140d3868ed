#pragma once
// One window per user and title: the window listens on a local socket named after
// its title in the user's private runtime folder, and a second start of the program
// asks it to come to the front instead of opening another one.
//
// Listening side: TSingleInstanceWindow on the window. Asking side:
// ActivateRunningInstance with the same title. The only message is "activate\n",
// answered with "ok\n"; the socket lives in a folder only its owner can enter, and
// peers of another user are dropped as well.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// Full path of the socket for windows titled `title`; empty when this user has no
// private folder to keep it in (then no window is found and none listens).
QString SingleInstanceSocketPath(const QString& title);

// Asks the window titled `title` to come to the front. True when such a window was
// listening (whether or not it answered in time): the caller then ends.
bool ActivateRunningInstance(const QString& title, int connectTimeoutMs = 500, int answerTimeoutMs = 2000);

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
    explicit TSingleInstanceWindow(QWidget* window);
    const TSingleInstanceServer& Server() const { return m_server; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BringToFront();

    QWidget* m_window;
    TSingleInstanceServer m_server;
};
