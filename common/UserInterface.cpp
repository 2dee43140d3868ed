/*
 * Provides three ways to show messages: shared helpers that name kinds and answers and format a
 * terminal line, a console interface that answers questions from the "--yes" flag, and a scripted
 * interface for tests. The scripted interface answers from two queues filled beforehand, one for
 * questions and one for dialogs, in the order they were added. Every message and dialog title goes
 * into a transcript that tests read afterwards. Expectations are checked in order, so a test must
 * add them in the same sequence in which the code under test asks.
 */
#include "UserInterface.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

QString MsgKindName(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Error: return QStringLiteral("Error");
    case TMsgKind::Warning: return QStringLiteral("Warning");
    case TMsgKind::Information: return QStringLiteral("Information");
    case TMsgKind::Confirmation: return QStringLiteral("Confirmation");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {};
}

QString AnswerName(TAnswer answer)
{
    switch (answer) {
    case TAnswer::OK: return QStringLiteral("OK");
    case TAnswer::Cancel: return QStringLiteral("Cancel");
    case TAnswer::Yes: return QStringLiteral("Yes");
    case TAnswer::No: return QStringLiteral("No");
    case TAnswer::Ignore: return QStringLiteral("Ignore");
    }
    return {};
}

TAnswer DefaultAnswer(TButtons buttons)
{
    switch (buttons) {
    case TButtons::OK:
    case TButtons::OKCancel: return TAnswer::OK;
    case TButtons::YesNo:
    case TButtons::YesNoCancel: return TAnswer::Yes;
    case TButtons::CancelIgnore: return TAnswer::Cancel;
    }
    // Same fallback for a value outside the enumeration.
    return TAnswer::OK;
}

// Every button set except a lone OK asks the user to choose.
static bool IsQuestion(TButtons buttons) { return buttons != TButtons::OK; }

QString ConsoleLine(TMsgKind kind, const QString& text, TButtons buttons, TAnswer answer)
{
    QString shown = text;
    // Carriage returns become newlines, so a multi-part message still reads as separate lines on a
    // terminal.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString line = MsgKindName(kind) + QStringLiteral(": ") + shown;
    if (IsQuestion(buttons))
        line += QStringLiteral(" [") + AnswerName(answer) + QLatin1Char(']');
    return line;
}

TConsoleUserInterface::TConsoleUserInterface(bool answerYes, TSink sink)
    : m_answerYes(answerYes), m_sink(std::move(sink))
{
    // With no sink given, each line goes to standard error and is flushed at once, so it appears
    // before any later output.
    if (!m_sink)
        m_sink = [](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            std::fflush(stderr);
        };
}

TAnswer TConsoleUserInterface::Message(TMsgKind kind, const QString& text, TButtons buttons)
{
    // A plain notice needs no decision, so it is written and answered OK, whatever "--yes" says.
    if (!IsQuestion(buttons)) {
        m_sink(ConsoleLine(kind, text, buttons, TAnswer::OK));
        return TAnswer::OK;
    }
    const bool yesNo = buttons == TButtons::YesNo || buttons == TButtons::YesNoCancel;
    const TAnswer go = buttons == TButtons::CancelIgnore ? TAnswer::Ignore : TAnswer::OK;
    // With "--yes", YesNo gives Yes, CancelIgnore gives Ignore and OKCancel gives OK. Without it,
    // YesNo and YesNoCancel give No, and the others give Cancel.
    const TAnswer answer = m_answerYes ? (yesNo ? TAnswer::Yes : go) : (yesNo ? TAnswer::No : TAnswer::Cancel);
    m_sink(ConsoleLine(kind, text, buttons, answer));
    // The line showing the refused answer is written first, then the command stops. Carriage
    // returns become spaces and simplified collapses the whitespace, so the exception carries the
    // question as a single line.
    if (!m_answerYes) {
        QString question = text;
        question.replace(QLatin1Char('\r'), QLatin1Char(' '));
        throw EQuestionNeedsYes(question.simplified());
    }
    return answer;
}

void TConsoleUserInterface::ProcessEvents()
{
    // Without an application object there is no event loop to run, so nothing happens. User input
    // is excluded, so only repaints and timers are processed.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// By default any mismatch throws EAssertion; tests can replace OnFailure to route it elsewhere.
TScriptedUserInterface::TScriptedUserInterface()
    : OnFailure([](const QString& text) { throw EAssertion(text); })
{
}

void TScriptedUserInterface::Expect(TMsgKind kind, const QString& text, TAnswer answer)
{
    m_answers.push_back({kind, text, answer});
}

void TScriptedUserInterface::ExpectAny(TAnswer answer) { m_answers.push_back({std::nullopt, std::nullopt, answer}); }

void TScriptedUserInterface::ExpectDialog(const QString& result) { m_dialogs.push_back(result); }

TAnswer TScriptedUserInterface::Message(TMsgKind kind, const QString& text, TButtons buttons)
{
    // Plain notices are recorded too, and run WhileShown, even though they take no answer.
    m_transcript << MsgKindName(kind) + QStringLiteral(": ") + text;
    if (WhileShown)
        WhileShown();
    if (!IsQuestion(buttons))
        return TAnswer::OK;
    if (m_answers.empty()) {
        OnFailure(QStringLiteral("Unexpected question: ") + text);
        // Reached only when OnFailure returns instead of throwing; the question then gets the
        // answer Enter would give.
        return DefaultAnswer(buttons);
    }
    const Expected expected = m_answers.front();
    m_answers.pop_front();
    // A mismatch is reported, but the queued answer is still returned and the expectation stays
    // consumed, so later questions stay in step.
    if (expected.kind && *expected.kind != kind)
        OnFailure(QStringLiteral("Question of kind %1 expected, got %2: %3")
                      .arg(MsgKindName(*expected.kind), MsgKindName(kind), text));
    if (expected.text && *expected.text != text)
        OnFailure(QStringLiteral("Question text differs.\nExpected: %1\nActual:   %2").arg(*expected.text, text));
    return expected.answer;
}

QString TScriptedUserInterface::NextDialog(const QString& title)
{
    m_transcript << QStringLiteral("Dialog: ") + title;
    // An unexpected dialog returns empty text, which callers read as a cancel, if OnFailure does
    // not throw.
    if (m_dialogs.empty()) {
        OnFailure(QStringLiteral("Unexpected dialog: ") + title);
        return {};
    }
    const QString result = m_dialogs.front();
    m_dialogs.pop_front();
    return result;
}

QString TScriptedUserInterface::OpenFileName(const QString& title, const QString&, const QString&)
{
    return NextDialog(title);
}

QString TScriptedUserInterface::SaveFileName(const QString& title, const QString&, const QString&)
{
    return NextDialog(title);
}

QString TScriptedUserInterface::DirectoryName(const QString& title, const QString&) { return NextDialog(title); }

QStringList TScriptedUserInterface::Texts() const
{
    QStringList texts;
    for (const QString& line : m_transcript) {
        if (line.startsWith(QLatin1String("Dialog: ")))
            continue;
        // Cuts at the first ": ", which always follows the kind name, so "Warning: Disk: full"
        // gives "Disk: full".
        texts << line.mid(line.indexOf(QLatin1String(": ")) + 2);
    }
    return texts;
}
