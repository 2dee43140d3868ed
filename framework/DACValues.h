#pragma once
// The value model shared by record sets, the saver and the object layer: the null
// markers, the field types and the one variant a column value travels in.
#include <QDateTime>
#include <QString>

#include <bit>
#include <cstdint>
#include <limits>
#include <variant>

// Field types of table descriptions. Booleans are stored as text in the database.
enum class DacType : uint8_t { Text, Integer, Float, DateTime, Boolean };

using DacValue = std::variant<QString, qint32, double, QDateTime, bool>;

inline constexpr qint32 DAC_NULL_INTEGER = std::numeric_limits<qint32>::min();
inline constexpr uint64_t DAC_NULL_FLOAT_BITS = 0x0000000000000002ULL;

// The null float is a denormal; it is recognised by its bit pattern, because under
// flush-to-zero arithmetic an == comparison would also match every 0.0.
inline double DacNullFloat() { return std::bit_cast<double>(DAC_NULL_FLOAT_BITS); }
inline bool IsNullFloat(double value) { return std::bit_cast<uint64_t>(value) == DAC_NULL_FLOAT_BITS; }
inline bool IsNullInteger(qint32 value) { return value == DAC_NULL_INTEGER; }
// Dates have no marker of their own: an invalid QDateTime is null.
inline bool IsNullDateTime(const QDateTime& value) { return !value.isValid(); }
// A moment as the stores keep it: to the whole second, so a value read back
// compares equal to the one written.
inline QDateTime ToWholeSeconds(QDateTime moment)
{
    const QTime time = moment.time();
    moment.setTime(QTime(time.hour(), time.minute(), time.second()));
    return moment;
}

// The display text of a null value.
QString DacNullText();
// "<no value given>" for a null, the plain decimal form otherwise (floats: general
// format with up to 15 significant digits and "." as separator).
QString DacFloatToDisplay(double value);
QString DacIntegerToDisplay(qint32 value);

// The null value of a type (an empty text for texts, false for Booleans).
DacValue DacNullValue(DacType type);
bool IsNullValue(const DacValue& value);
// Equality as the saver and the object layer need it: texts case-sensitively,
// floats bit-exact for the null marker and numerically otherwise, two null dates equal.
bool DacValuesEqual(const DacValue& a, const DacValue& b);
