/*
 * Gives the null value of each framework type, tests values for null, compares values with nulls
 * treated alike, and names and words exceptions for reports.
 */
#include "DACValues.h"

#include "DACErrors.h"
#include "Format.h"

#include <typeinfo>

QString DacNullText() { return QStringLiteral("<no value given>"); }

QString DacFloatToDisplay(double value) { return IsNullFloat(value) ? DacNullText() : GeneralFloat(value); }

QString DacIntegerToDisplay(qint32 value) { return IsNullInteger(value) ? DacNullText() : QString::number(value); }

DacValue DacNullValue(DacType type)
{
    switch (type) {
    case DacType::Text: return QString();
    case DacType::Integer: return DAC_NULL_INTEGER;
    case DacType::Float: return DacNullFloat();
    case DacType::DateTime: return QDateTime();
    case DacType::Boolean: return false;
    }
    // Reached only for a type value outside the listed ones.
    return QString();
}

bool IsNullValue(const DacValue& value)
{
    if (auto i = std::get_if<qint32>(&value))
        return IsNullInteger(*i);
    if (auto f = std::get_if<double>(&value))
        return IsNullFloat(*f);
    if (auto d = std::get_if<QDateTime>(&value))
        return IsNullDateTime(*d);
    // Text and Boolean values have no null: an empty string or false is an ordinary value here.
    return false;
}

bool DacValuesEqual(const DacValue& a, const DacValue& b)
{
    // Values of different alternatives never match, not even two nulls of different types.
    if (a.index() != b.index())
        return false;
    if (auto x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        // Two null floats are equal and a null never equals a number, whatever plain == would give
        // on them.
        if (IsNullFloat(*x) || IsNullFloat(y))
            return IsNullFloat(*x) && IsNullFloat(y);
        return *x == y;
    }
    if (auto x = std::get_if<QDateTime>(&a)) {
        const QDateTime& y = std::get<QDateTime>(b);
        // Two invalid date-times are equal; an invalid one never equals a valid one.
        if (!x->isValid() || !y.isValid())
            return x->isValid() == y.isValid();
        return *x == y;
    }
    return a == b;
}

QString ErrorText(const std::exception& error)
{
    if (auto ours = dynamic_cast<const EKaldaError*>(&error))
        return ours->Message();
    return QString::fromLocal8Bit(error.what());
}

// For example, an EDACStateValueError is also a DacError and an EKaldaError, so testing DacError
// first would report it as DacError.
QString ErrorClassName(const std::exception& error)
{
    // Most derived first.
    if (dynamic_cast<const EDACStateValueError*>(&error))
        return QStringLiteral("EDACStateValueError");
    if (dynamic_cast<const EAssertionFailed*>(&error))
        return QStringLiteral("EAssertionFailed");
    if (dynamic_cast<const DacError*>(&error))
        return QStringLiteral("DacError");
    if (dynamic_cast<const EDatabaseError*>(&error))
        return QStringLiteral("EDatabaseError");
    if (dynamic_cast<const EAssertion*>(&error))
        return QStringLiteral("EAssertion");
    if (dynamic_cast<const EConvertError*>(&error))
        return QStringLiteral("EConvertError");
    if (dynamic_cast<const EInOutError*>(&error))
        return QStringLiteral("EInOutError");
    if (dynamic_cast<const EKaldaError*>(&error))
        return QStringLiteral("EKaldaError");
    // Any exception outside this hierarchy, such as one from the standard library.
    return QStringLiteral("Exception");
}
