/*
 * Keeps the plug-in's single last-error text, plus the helpers the exports use to read text
 * arguments from the host and to write text results into the host's buffers. The error is stored
 * as UTF-8 in one function-local static, shared by every export and guarded by no lock.
 */
#include "ExportProtocol.h"

#include "DACErrors.h"
#include "Errors.h"
#include "Format.h"

#include <cstring>
#include <limits>

namespace {

// The function-local static is built on first use, so the text exists before any export runs,
// whatever the order of static initialisation.
QByteArray& LastError()
{
    static QByteArray text;
    return text;
}

} // namespace

void KimoClearLastError() noexcept { LastError().clear(); }

void KimoSetLastError(const QString& text) noexcept
{
    try {
        // Converting may allocate and throw; the fallback points at a fixed literal, so it
        // allocates nothing.
        LastError() = text.toUtf8();
    } catch (...) {
        // Out of memory: a fixed text needs none.
        LastError().setRawData("KIMO_DLL : out of memory", 24);
    }
}

void KimoSetLastError(const std::exception& error) noexcept
{
    try {
        KimoSetLastError(ErrorText(error));
        // An exception whose text is empty still leaves a readable last error, so a failed export
        // never reports an empty error.
        if (LastError().isEmpty())
            KimoSetLastError(QStringLiteral("KIMO_DLL : an error without a message occurred"));
    } catch (...) {
        KimoSetLastError(QStringLiteral("KIMO_DLL : an unknown error occurred"));
    }
}

const QByteArray& KimoLastError() noexcept { return LastError(); }

QString KimoTextIn(const char* text, const char* exportName, const char* argument)
{
    if (!text)
        throw EKaldaError(Format(QStringLiteral("%s : the argument %s is NULL"), {exportName, argument}));
    return QString::fromUtf8(text);
}

void KimoCheckTextOut(char** buffer, const int32_t* size, const char* exportName)
{
    if (!buffer)
        throw EKaldaError(Format(QStringLiteral("%s : the buffer argument is NULL"), {exportName}));
    if (!size)
        throw EKaldaError(Format(QStringLiteral("%s : the size argument is NULL"), {exportName}));
}

bool KimoReturnText(const QByteArray& text, char** buffer, int32_t* size)
{
    // The text plus its terminator must fit in an int32_t, the type of *size.
    if (text.size() >= std::numeric_limits<int32_t>::max())
        throw EKaldaError(QStringLiteral("KIMO_DLL : the result text is too long to be handed over"));
    const int32_t room = *size;
    const int32_t needed = int32_t(text.size()) + 1;
    *size = needed;
    if (room <= 0 || !*buffer)
        return false;
    // Example: "abc" needs 4. With room 3, "ab" and a terminator are written and the result is
    // false; with room 4, the whole text is written and the result is true. In both cases *size
    // becomes 4.
    const int32_t copied = room >= needed ? needed - 1 : room - 1;
    std::memcpy(*buffer, text.constData(), size_t(copied));
    (*buffer)[copied] = '\0';
    return room >= needed;
}
