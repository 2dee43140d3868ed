#pragma once
// The checksum the substances plug-in gives its hosts: the table-driven, reflected
// CRC-32 of the zip standard (polynomial 0xEDB88320, register started at
// 0xFFFFFFFF) WITHOUT the final inversion. Hosts store these texts next to their
// results and compare them later, so the register value and its text form are
// fixed for good: "abc" gives $CADBBE3D.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The register after feeding `bytes` into a register started at `start`.
quint32 CRC32Update(quint32 start, const char* bytes, qsizetype length);
// The un-inverted register over the bytes (the standard CRC-32 is its complement).
quint32 CRC32Register(const QByteArray& bytes);
// "$" and the register over the UTF-8 bytes of the text in upper-case hexadecimal
// without leading zeros. An empty text is a programming error (EAssertion).
QString CalcCRC32FromString(const QString& text);
