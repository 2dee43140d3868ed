#pragma once
// Exceptions of the data-access framework. Every message is the exact text a user
// or a host program gets to see, typically "Class.Operation: text".
#include "Errors.h"
#include "Format.h"

#include <QString>
#include <exception>

// Any failure raised by the framework itself.
class DacError : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

// A refusal the user can cause (a locked record, a missing value, a duplicate code).
// Callers that only want to know whether an action is allowed catch exactly this type.
class EDACStateValueError : public DacError {
public:
    using DacError::DacError;
};

// A programming error. Never compiled out: hosts turn it into a last-error text.
class EAssertionFailed : public DacError {
public:
    using DacError::DacError;
};

// "Class.Operation: text", the prefix every framework message starts with.
inline QString DacMessage(const QString& className, const QString& operation, const QString& text)
{
    return Format(QStringLiteral("%s.%s: %s"), {className, operation, text});
}

// The message is only built when the condition fails.
#define DAC_ASSERT(cond, text)                                                                                         \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            throw EAssertionFailed(text);                                                                              \
    } while (0)

// The class name of an exception as it is reported in connection failures
// ("ErrorClass = ..."): the most derived class we know.
QString ErrorClassName(const std::exception& error);
// The text of any exception: Message() for ours, what() otherwise.
QString ErrorText(const std::exception& error);
