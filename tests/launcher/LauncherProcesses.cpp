/*
 * Starts and tracks the launcher processes of one test. Every process gets an environment that
 * points at a private runtime folder, and the destructor ends any process still running. Sockets
 * lists the single-instance sockets in that folder. TwoLaunchersUnderX writes a shell script and
 * runs it under xvfb-run, so that both launchers and the window count share one X server. The
 * script's output lines are returned to the test.
 */
#include "LauncherProcesses.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

TLauncherProcesses::TLauncherProcesses(const QString& launcher, const QString& runtime)
    : m_launcher(launcher), m_runtime(runtime)
{
    QDir().mkpath(runtime);
    // Only the owner may read, write or enter the folder, as XDG_RUNTIME_DIR requires.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TLauncherProcesses::~TLauncherProcesses()
{
    for (auto& process : m_processes)
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished();
        }
}

QProcessEnvironment TLauncherProcesses::Environment(QProcessEnvironment env) const
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    return env;
}

QProcess& TLauncherProcesses::Launch(const QProcessEnvironment& env)
{
    // Processes are held through unique_ptr, so the returned reference stays valid while later
    // launches grow the vector.
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess& process = *m_processes.back();
    process.setProcessEnvironment(env);
    process.start(m_launcher, {});
    // EXPECT, not ASSERT: the reference is returned even when the start failed, and the caller's
    // waits then fail instead.
    EXPECT_TRUE(process.waitForStarted(5000)) << process.errorString().toStdString();
    return process;
}

QStringList TLauncherProcesses::Sockets() const
{
    // QDir::System is needed because sockets are not regular files.
    return QDir(m_runtime).entryList({QStringLiteral("kv-instance-*")}, QDir::System | QDir::Files);
}

bool TLauncherProcesses::XToolsAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty();
}

QStringList TLauncherProcesses::TwoLaunchersUnderX(const QProcessEnvironment& env, const QString& scriptPath,
                                                   const QString& ready, const QString& title,
                                                   const QString& closeFile, QString* errors,
                                                   int secondTimeoutS) const
{
    QFile file(scriptPath);
    // In the script, $1 is the launcher, $2 the title and $3 the close file, taken from the
    // arguments given to xvfb-run below. The ready check is tried every 0.05 s up to 600 times,
    // about 30 s, before the first launcher is killed. Creating $3 lets the first editor close so
    // that its exit code can be awaited.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Both launchers and the window count run on the same X server.
    file.write(QStringLiteral(R"sh(export QT_QPA_PLATFORM=xcb
"$1" & first=$!
i=0
until %1; do
  i=$((i + 1)); if [ $i -gt 600 ]; then echo "editor not shown"; kill $first; exit 1; fi
  sleep 0.05
done
timeout %2 "$1"; echo "second=$?"
sleep 0.3
echo "windows=$(xwininfo -root -tree | grep -c "\"$2\"")"
echo "boxes=$(xwininfo -root -tree | grep -c '"Error"')"
: > "$3"
wait $first; echo "first=$?"
)sh")
                   .arg(ready)
                   .arg(secondTimeoutS)
                   .toUtf8());
    file.close();

    QProcess run;
    run.setProcessEnvironment(env);
    // With -a, xvfb-run picks a free server number, so parallel runs do not collide.
    run.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
              {QStringLiteral("-a"), QStringLiteral("/bin/sh"), scriptPath, m_launcher, title, closeFile});
    EXPECT_TRUE(run.waitForFinished(180000));
    if (errors)
        *errors = QString::fromLocal8Bit(run.readAllStandardError());
    // Empty lines are dropped, so the caller can compare the output with the four expected lines
    // exactly.
    return QString::fromLocal8Bit(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
