#pragma once
// KIMO_GUI processes of one test: each started with the test's environment in a
// private runtime folder (where the single-instance sockets live), all stopped
// when the test ends, and the two-launcher run under an X server.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TLauncherProcesses {
public:
    // Makes `runtime` a folder only this user may enter.
    TLauncherProcesses(const QString& launcher, const QString& runtime);
    // Waits up to 10 s for each process still running, then kills it.
    ~TLauncherProcesses();

    const QString& Runtime() const { return m_runtime; }
    // `env` with the offscreen platform and the runtime folder.
    QProcessEnvironment Environment(QProcessEnvironment env) const;
    QProcess& Launch(const QProcessEnvironment& env);
    // The single-instance sockets in the runtime folder.
    QStringList Sockets() const;

    // Under xvfb-run with `env`: a first launcher; once the shell condition
    // `ready` holds, a second one that must end within `secondTimeoutS`; the number
    // of windows titled `title` and of error boxes; then `closeFile` is made and the
    // first awaited. The output's lines: "second=<exit code>", "windows=<count>",
    // "boxes=<count>", "first=<exit code>".
    // xvfb-run and xwininfo (scripts/install-deps.sh installs them).
    static bool XToolsAvailable();
    QStringList TwoLaunchersUnderX(const QProcessEnvironment& env, const QString& scriptPath, const QString& ready,
                                   const QString& title, const QString& closeFile, QString* errors = nullptr,
                                   int secondTimeoutS = 5) const;

private:
    QString m_launcher;
    QString m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
