/*
 * Builds the reflected CRC-32 lookup table at compile time and runs a register over the bytes one
 * at a time. CalcCRC32FromString starts that register at all ones, feeds it the text's UTF-8 bytes
 * and formats the register as it stands, with no final inversion.
 */
#include "CRC32.h"

#include "Errors.h"

#include <array>

namespace {

constexpr std::array<quint32, 256> MakeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x77073096u && kTable[2] == 0xEE0E612Cu, "not the zip CRC-32 table");

} // namespace

quint32 CRC32Update(quint32 start, const char* bytes, qsizetype length)
{
    quint32 crc = start;
    for (qsizetype i = 0; i < length; ++i)
        crc = kTable[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFFu] ^ (crc >> 8);
    return crc;
}

quint32 CRC32Register(const QByteArray& bytes) { return CRC32Update(0xFFFFFFFFu, bytes.constData(), bytes.size()); }

QString CalcCRC32FromString(const QString& text)
{
    Check(!text.isEmpty(), QStringLiteral("CalcCRC32FromString : cannot calculate CRC32 from empty string"));
    return QLatin1Char('$') + QString::number(CRC32Register(text.toUtf8()), 16).toUpper();
}
