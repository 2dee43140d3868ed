#pragma once
// Number, date and text formatting shared by every writer of the suite. All output
// here is independent of the process locale: numbers use ".", months are English.
#include <QDate>
#include <QString>
#include <vector>
#include <variant>

// One argument of Format: a text, an integer or a real.
class FormatArg {
public:
    FormatArg(const QString& s) : m_value(s) {}
    FormatArg(const char* s) : m_value(QString::fromUtf8(s)) {}
    FormatArg(int v) : m_value(qint64(v)) {}
    FormatArg(long v) : m_value(qint64(v)) {}
    FormatArg(long long v) : m_value(qint64(v)) {}
    FormatArg(unsigned v) : m_value(qint64(v)) {}
    FormatArg(unsigned long v) : m_value(qint64(v)) {}
    FormatArg(double v) : m_value(v) {}
    const std::variant<QString, qint64, double>& Value() const { return m_value; }

private:
    std::variant<QString, qint64, double> m_value;
};

// printf-style patterns: %s text, %d integer (%.2d pads with zeros), %x upper-case
// hexadecimal, %f fixed with two decimals unless a precision is given, %g general
// format with up to 15 significant digits, %% a percent sign. A number before the
// letter is the minimum width, right-aligned; a leading '-' left-aligns.
// A pattern that does not fit its arguments raises EConvertError.
QString Format(const QString& pattern, const std::vector<FormatArg>& args);

// Shortest general form with at most `digits` significant digits; "E" exponent
// without "+" or leading zeros (1E-5, 1E15), padded to at least `minExponentDigits`.
QString GeneralFloat(double value, int digits = 15, int minExponentDigits = 1);
// The same text written into `out` (at least kGeneralFloatBuffer bytes), for writers
// of many numbers; returns its length.
inline constexpr int kGeneralFloatBuffer = 64;
int GeneralFloatChars(double value, int digits, int minExponentDigits, char* out);

// The general form with ".0" appended when the text reads as a whole 32-bit integer.
QString RealText(double value);

QString PadRight(const QString& text, int width);
QString PadLeft(const QString& text, int width);
QString IntField(qint64 value, int width);
QString RealField(double value, int width);
QString YesNoField(bool value, int width);
QString DateText(const QDate& date);            // 05-Mar-1990
QString DateField(const QDate& date, int width);
QString RealFieldRight(double value, int width); // general, at least 4 exponent digits
QString IntFieldRight(qint64 value, int width);
QString EnglishMonthShort(int month);           // 1 -> "Jan"
QString ShortDateText(const QDate& date);       // dd/mm/yyyy

// Yes/no texts as stored in the databases.
QString YesNoText(bool value);
bool IsYes(const QString& text); // "YES" in any letter case, blanks ignored

// SQL text literal: single quotes around, inner quotes doubled.
QString QuotedSQL(const QString& text);

// ASCII-only upper case, for code comparisons that must not depend on the locale.
QString UpperAscii(const QString& text);

// A code that becomes a file name must be a plain name in one folder.
bool IsPlainFileName(const QString& name);

// True when the text holds a control character (below code 32, or 127).
bool HasControlCharacter(const QString& text);

// Outside input (a line of a file, a code) as a message may quote it: control
// characters written as \xNN (a terminal would obey them), and a long value cut
// to `limit` characters with "..." and its full length after it.
QString InputForMessage(const QString& text, int limit = 80);
