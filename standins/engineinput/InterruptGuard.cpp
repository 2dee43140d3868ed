/*
 * Turns SIGINT, SIGTERM and SIGHUP into the interruption outcome. Arm copies the error-file path,
 * the report text and up to eight partial-output paths into fixed buffers ahead of time. The
 * handler then unlinks those paths, writes the report and exits with 130, using only system calls.
 * Install must run before any signal is caught; until Arm the handler exits without touching
 * files. InterruptNow takes the same path on demand.
 */
#include "InterruptGuard.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxPaths = 8;
constexpr int kPathSize = 4096;
constexpr int kMessageSize = 2048;

// Prepared outside the handler: fixed buffers, no allocation inside.
char g_errorPath[kPathSize];
char g_message[kMessageSize];
size_t g_messageLength = 0;
char g_partial[kMaxPaths][kPathSize];
int g_partialCount = 0;
volatile sig_atomic_t g_armed = 0;

void CopyPath(char* target, const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    // Paths longer than 4095 bytes are cut, always leaving room for the terminating NUL.
    const size_t n = std::min<size_t>(size_t(bytes.size()), kPathSize - 1);
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

extern "C" void OnInterrupt(int)
{
    // When unarmed, the handler only exits.
    if (g_armed) {
        for (int i = 0; i < g_partialCount; ++i)
            ::unlink(g_partial[i]);
        const int fd = ::open(g_errorPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            size_t done = 0;
            // write may write less than asked, so the loop retries the rest; on an error or zero
            // bytes it gives up.
            while (done < g_messageLength) {
                const ssize_t n = ::write(fd, g_message + done, g_messageLength - done);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
            ::close(fd);
        }
    }
    ::_exit(130);
}

} // namespace

QByteArray TInterruptGuard::InterruptMessage(const QString& engineName)
{
    const QByteArray name = engineName.toLatin1();
    const QByteArray rule(72, '*');
    // Twelve lines in all, the count ErrorReport keeps its own reports away from.
    const QList<QByteArray> lines = {
        rule,
        "*",
        "* " + name + " run interrupted by user (^C from keyboard)",
        "*",
        "* The run was stopped before it had finished.",
        "* Summary, detailed output and marker files were not written",
        "* or have been removed; results of this run are not available.",
        "*",
        "* Start the calculation again to obtain results.",
        "*",
        "* End of " + name + " interruption report",
        rule,
    };
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

void TInterruptGuard::Install()
{
    // The mask blocks all three signals while the handler runs, so a second signal cannot
    // interrupt it halfway.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void TInterruptGuard::Arm(const QString& errorPath, const QByteArray& message, const QStringList& partialOutputs)
{
    // Disarmed while the buffers are rewritten, so a signal in between exits without using
    // half-copied paths.
    g_armed = 0;
    CopyPath(g_errorPath, errorPath);
    // The message is cut at 2048 bytes; its length is kept, so no NUL is needed.
    g_messageLength = std::min<size_t>(size_t(message.size()), kMessageSize);
    std::memcpy(g_message, message.constData(), g_messageLength);
    g_partialCount = 0;
    for (const QString& path : partialOutputs)
        if (g_partialCount < kMaxPaths)
            CopyPath(g_partial[g_partialCount++], path);
    g_armed = 1;
}

void TInterruptGuard::InterruptNow()
{
    OnInterrupt(SIGINT);
    ::_exit(130); // not reached
}
