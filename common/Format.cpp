/*
 * Turns numbers, dates, yes/no flags and texts into locale-independent strings, and expands
 * printf-like patterns. Real numbers go through GeneralFloatChars, which first tries the shortest
 * round-trip digits from ShortestAsGeneral. If that fails, it rounds with std::to_chars and
 * rewrites the exponent into the "E" style. GeneralFloat, RealText and the field helpers all build
 * on it. Format walks a pattern once and consumes one FormatArg per conversion, in order; any
 * mismatch ends in BadFormat, which throws EConvertError.
 */
#include "Format.h"

#include "Errors.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Fixed-point text for %f in Format. NaN and the infinities get the same words as
// GeneralFloatChars.
QString FixedFloat(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    // "-0.00" reads as zero; do not show a sign on it.
    bool allZero = true;
    // Only the digits decide. For -0.001 with two decimals to_chars gives "-0.00"; every digit is
    // '0', so "0.00" is returned.
    for (QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            allZero = false;
    if (allZero && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

// The general format from the shortest digits that read back as `value`, or 0
// when there are more of them than `digits`. With at most 15 digits this is the
// text rounding to `digits` gives: a normal double's neighbours lie closer
// together than 15-digit decimals do, so no other 15-digit decimal can be nearer
// to the value than the shortest one. Rounding to a precision is several times
// slower, and weather files hold tens of thousands of values with few digits.
int ShortestAsGeneral(double value, int digits, int minExponentDigits, char* out)
{
    char buf[32];
    // Without a precision, scientific to_chars writes the shortest digits that read back exactly,
    // e.g. 1234.5 as "1.2345e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char mantissa[20];
    int count = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            mantissa[count++] = *p;
    // Too many digits returns 0, so the caller rounds instead. A text without an 'e' is refused
    // too.
    if (count > digits || p == res.ptr)
        return 0;
    int exponent = 0;
    // from_chars rejects a leading '+', so it is skipped: "e+03" gives 3 and "e-05" gives -5.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);

    int n = 0;
    if (negative)
        out[n++] = '-';
    // The %g switch to exponent form. 1e-5 (exponent -5) becomes "1E-5", or "1E-0005" with four
    // exponent digits; 1e20 with 15 digits becomes "1E20".
    if (exponent < -4 || exponent >= digits) {
        out[n++] = mantissa[0];
        if (count > 1) {
            out[n++] = '.';
            std::memcpy(out + n, mantissa + 1, size_t(count - 1));
            n += count - 1;
        }
        out[n++] = 'E';
        if (exponent < 0)
            out[n++] = '-';
        char text[8];
        const auto e = std::to_chars(text, text + sizeof text, std::abs(exponent));
        for (int i = int(e.ptr - text); i < minExponentDigits; ++i)
            out[n++] = '0';
        std::memcpy(out + n, text, size_t(e.ptr - text));
        return n + int(e.ptr - text);
    }
    // Exponents -1 to -4 give "0." and -exponent-1 zeros. Mantissa 123 with exponent -3 becomes
    // "0.00123".
    if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = exponent + 1; i < 0; ++i)
            out[n++] = '0';
        std::memcpy(out + n, mantissa, size_t(count));
        return n + count;
    }
    // The whole part takes exponent+1 digits, padded with zeros when the mantissa runs out. 12345
    // with exponent 3 gives "1234" then ".5"; 1e3 gives "1000" with no point.
    for (int i = 0; i <= exponent; ++i)
        out[n++] = i < count ? mantissa[i] : '0';
    if (count > exponent + 1) {
        out[n++] = '.';
        std::memcpy(out + n, mantissa + exponent + 1, size_t(count - exponent - 1));
        n += count - exponent - 1;
    }
    return n;
}

// Always throws, so callers need no return path after it.
[[noreturn]] void BadFormat(const QString& pattern)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
}

} // namespace

// Writes no terminating zero and returns the length.
int GeneralFloatChars(double value, int digits, int minExponentDigits, char* out)
{
    auto copy = [out](const char* text) {
        const size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return int(n);
    };
    if (std::isnan(value))
        return copy("NAN");
    if (std::isinf(value))
        return copy(value < 0 ? "-INF" : "INF");
    if (value == 0.0)
        return copy("0"); // also for negative zero
    // Subnormal values and requests above 15 digits skip the shortest path, since its argument
    // covers only normal doubles. It also falls through when the shortest form is too long:
    // 0.1+0.2 needs 17 digits, so with 15 it rounds to "0.3".
    if (digits <= 15 && std::fabs(value) >= std::numeric_limits<double>::min()) {
        const int n = ShortestAsGeneral(value, digits, minExponentDigits, out);
        if (n > 0)
            return n;
    }
    char buf[64];
    // With a precision, general to_chars acts like %g: trailing zeros are dropped and an exponent
    // looks like "e+20" or "e-05".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    const char* end = res.ptr;
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    int n = int(e - buf);
    std::memcpy(out, buf, size_t(n));
    if (e == end)
        return n;
    out[n++] = 'E';
    const char* exponent = e + 1;
    if (*exponent == '+' || *exponent == '-') {
        if (*exponent == '-')
            out[n++] = '-';
        ++exponent;
    }
    // Leading exponent zeros are skipped but the last digit is kept, so "e-05" ends as "E-5". A
    // '+' sign was already dropped.
    while (exponent < end - 1 && *exponent == '0')
        ++exponent;
    for (int i = int(end - exponent); i < minExponentDigits; ++i)
        out[n++] = '0';
    std::memcpy(out + n, exponent, size_t(end - exponent));
    return n + int(end - exponent);
}

QString GeneralFloat(double value, int digits, int minExponentDigits)
{
    char text[kGeneralFloatBuffer];
    return QString::fromLatin1(text, GeneralFloatChars(value, digits, minExponentDigits, text));
}

// 3.0 gives "3" and then "3.0", while 2.5 stays "2.5". 5000000000 parses but lies outside qint32,
// and "1E15" does not parse, so both stay bare.
QString RealText(double value)
{
    QString text = GeneralFloat(value);
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok && whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max())
        text += QStringLiteral(".0");
    return text;
}

// Text at or beyond the width still gets one space, so adjacent fields never run together.
QString PadRight(const QString& text, int width)
{
    if (text.size() < width)
        return text + QString(width - text.size(), QLatin1Char(' '));
    return text + QLatin1Char(' ');
}

// Short text is padded in front, but text already filling the width gets one space after it, as in
// PadRight.
QString PadLeft(const QString& text, int width)
{
    if (text.size() < width)
        return QString(width - text.size(), QLatin1Char(' ')) + text;
    return text + QLatin1Char(' ');
}

QString IntField(qint64 value, int width) { return PadRight(QString::number(value), width); }

QString RealField(double value, int width) { return PadRight(RealText(value), width); }

QString YesNoField(bool value, int width) { return PadRight(YesNoText(value), width); }

QString EnglishMonthShort(int month)
{
    Check(month >= 1 && month <= 12, QStringLiteral("Invalid month %1").arg(month));
    return QString::fromLatin1(kMonths[month - 1]);
}

// An invalid date throws, unlike ShortDateText, which returns empty text.
QString DateText(const QDate& date)
{
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Invalid date"));
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(EnglishMonthShort(date.month()))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString DateField(const QDate& date, int width) { return PadRight(DateText(date), width); }

QString ShortDateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// With four exponent digits, 1e-5 is written "1E-0005".
QString RealFieldRight(double value, int width) { return PadLeft(GeneralFloat(value, 15, 4), width); }

QString IntFieldRight(qint64 value, int width) { return PadLeft(QString::number(value), width); }

QString YesNoText(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// " yes " and "Yes" both count; "Y" does not.
bool IsYes(const QString& text) { return UpperAscii(text.trimmed()) == QLatin1String("YES"); }

// Each single quote is doubled: it's becomes 'it''s'.
QString QuotedSQL(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString UpperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// Rejects empty names, "." and "..", forward or backward slashes and control characters, so the
// name stays one component of its folder.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !HasControlCharacter(name);
}

bool HasControlCharacter(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

// Each control or C1 character becomes two lower-case hex digits, e.g. a tab becomes \x09.
QString InputForMessage(const QString& text, int limit)
{
    QString shown;
    const qsizetype n = std::min<qsizetype>(text.size(), limit);
    shown.reserve(n + 24);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // Control characters, and the C1 range some terminals also obey.
        if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0))
            shown += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            shown += text.at(i);
    }
    // Cut text ends with the full length. With 200 characters and the default limit, 80 characters
    // are followed by "... (200 characters)".
    if (text.size() > limit)
        shown += QStringLiteral("... (%1 characters)").arg(text.size());
    return shown;
}

// Arguments left over after the pattern ends are ignored without error.
QString Format(const QString& pattern, const std::vector<FormatArg>& args)
{
    QString out;
    auto arg = args.begin();
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n)
            BadFormat(pattern);
        if (pattern[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        bool left = false;
        if (pattern[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        // Precision stays -1 when no '.' is given, which the conversions below read as their
        // default.
        int width = 0;
        while (i < n && pattern[i].isDigit())
            width = width * 10 + pattern[i++].digitValue();
        int precision = -1;
        if (i < n && pattern[i] == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < n && pattern[i].isDigit())
                precision = precision * 10 + pattern[i++].digitValue();
        }
        // A pattern ending inside a conversion, or needing more arguments than given, is refused.
        // The letter's case is ignored, so %D works as %d.
        if (i >= n || arg == args.end())
            BadFormat(pattern);
        const char kind = char(pattern[i].toLower().unicode());
        const auto& v = arg->Value();
        ++arg;
        QString piece;
        switch (kind) {
        case 's':
            if (!std::holds_alternative<QString>(v))
                BadFormat(pattern);
            piece = std::get<QString>(v);
            // For text, precision is a maximum length: %.3s of "abcdef" gives "abc".
            if (precision >= 0)
                piece.truncate(precision);
            break;
        case 'd':
        case 'x': {
            if (!std::holds_alternative<qint64>(v))
                BadFormat(pattern);
            const qint64 number = std::get<qint64>(v);
            // Digits come from the magnitude and the sign is added after zero-padding, so %.3d of
            // -5 is "-005". Hex reads the bits as unsigned, so -1 gives sixteen Fs.
            QString digits = kind == 'd' ? QString::number(number < 0 ? -number : number)
                                         : QString::number(quint64(number), 16).toUpper();
            if (precision > digits.size())
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            piece = (kind == 'd' && number < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'f':
        case 'g': {
            double number = 0;
            // %f and %g also accept an integer argument; a text is refused.
            if (std::holds_alternative<double>(v))
                number = std::get<double>(v);
            else if (std::holds_alternative<qint64>(v))
                number = double(std::get<qint64>(v));
            else
                BadFormat(pattern);
            // %f defaults to two decimals; %g uses 15 digits when the precision is missing or
            // zero.
            piece = kind == 'f' ? FixedFloat(number, precision < 0 ? 2 : precision)
                                : GeneralFloat(number, precision <= 0 ? 15 : precision);
            break;
        }
        default:
            BadFormat(pattern);
        }
        // Width pads with spaces and never truncates. %-6s of "ab" gives "ab" and four spaces;
        // %5.1f of 3.14159 gives "  3.1".
        if (piece.size() < width) {
            const QString pad(width - piece.size(), QLatin1Char(' '));
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}
