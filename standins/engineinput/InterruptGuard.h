#pragma once
// What an engine does when the user stops it (SIGINT, SIGTERM or SIGHUP): write
// the fixed 12-line error file, remove outputs that would look complete, and end
// with exit code 130. Everything the handler needs is prepared beforehand; the
// handler itself only calls open, write, unlink and _exit.
#include <QByteArray>
#include <QString>
#include <QStringList>

class TInterruptGuard {
public:
    // The 12 CR LF-terminated lines of the interruption message.
    static QByteArray InterruptMessage(const QString& engineName);

    // Installs the handlers; until Arm() is called an interruption just ends the
    // process with 130.
    static void Install();
    // From now on an interruption writes `message` to `errorPath` and deletes the
    // files of `partialOutputs` first. Call before starting the real work.
    static void Arm(const QString& errorPath, const QByteArray& message, const QStringList& partialOutputs);
    // Writes the interruption file now, as the handler would, and exits.
    [[noreturn]] static void InterruptNow();
};
