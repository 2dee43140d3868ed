#pragma once
// The rules every export of the plug-in follows: one process-wide last error,
// texts handed back in the caller's buffer (never more than it holds), and no
// exception ever leaving an export.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

void KimoClearLastError() noexcept;
void KimoSetLastError(const QString& text) noexcept;
const QByteArray& KimoLastError() noexcept;

// The failure text of any exception: the message of ours, what() of others.
void KimoSetLastError(const std::exception& error) noexcept;

// A text argument from the host; NULL raises, naming the export and the argument.
QString KimoTextIn(const char* text, const char* exportName, const char* argument);

// The pointers of a text result must exist (checked before any work is done).
void KimoCheckTextOut(char** buffer, const int32_t* size, const char* exportName);

// Hands `text` back: with room for it and its terminator, copied whole and true;
// otherwise the first *size - 1 bytes and a terminator, and false. *size becomes
// the room the whole text needs in both cases. A size of 0 or less or a NULL
// buffer only asks for that room: nothing is written.
bool KimoReturnText(const QByteArray& text, char** buffer, int32_t* size);

// Runs `body`; any exception becomes the last error and `failed` the result.
template <class R, class F>
R KimoGuarded(R failed, F&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& error) {
        KimoSetLastError(error);
    } catch (...) {
        KimoSetLastError(QStringLiteral("KIMO_DLL : an unknown error occurred"));
    }
    return failed;
}
