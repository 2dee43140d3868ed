#pragma once
// The one small exception hierarchy of the suite. Every failure a user can cause
// or meet travels as one of these, carrying the exact text to show.
#include <QString>
#include <stdexcept>

class EKaldaError : public std::runtime_error {
public:
    explicit EKaldaError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Programming errors. Never compiled out; the text is shown as it stands.
class EAssertion : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

// A value that cannot be converted (absent row, null, malformed number or date).
class EConvertError : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

// File creation, reading or writing failed.
class EInOutError : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

// The database refused a statement; DatabaseText() is the driver's own text,
// NativeCode() the SQLCODE (Firebird) or native code (ODBC).
class EDatabaseError : public EKaldaError {
public:
    EDatabaseError(const QString& message, const QString& databaseText = {}, const QString& nativeCode = {})
        : EKaldaError(message), m_databaseText(databaseText), m_nativeCode(nativeCode) {}
    const QString& DatabaseText() const noexcept { return m_databaseText; }
    const QString& NativeCode() const noexcept { return m_nativeCode; }

private:
    QString m_databaseText;
    QString m_nativeCode;
};

// The operation was abandoned on the user's request after a question; callers
// that end quietly catch this one.
class EAbort : public EKaldaError {
public:
    EAbort() : EKaldaError(QStringLiteral("Operation aborted")) {}
};

// A command-line tool met a question it may only answer Yes when told so.
class EQuestionNeedsYes : public EKaldaError {
public:
    explicit EQuestionNeedsYes(const QString& question)
        : EKaldaError(QStringLiteral("Stopped at a question that needs --yes to go on: \"%1\"").arg(question)) {}
};

// A termination signal (Ctrl-C, SIGTERM, SIGHUP) stopped a long piece of work at
// a safe point. Deliberately not an EKaldaError: the handlers that turn ordinary
// failures into a message and carry on must let it pass to the end of the command.
// State() says what stands at that point (what was and was not done).
class ETerminated : public std::runtime_error {
public:
    ETerminated(int signal, const QString& state)
        : std::runtime_error(state.toStdString()), m_signal(signal), m_state(state) {}
    int Signal() const noexcept { return m_signal; }
    const QString& State() const noexcept { return m_state; }

private:
    int m_signal;
    QString m_state;
};

// Throws an EAssertion with exactly this text when the condition is false.
inline void Check(bool condition, const QString& text)
{
    if (!condition)
        throw EAssertion(text);
}
