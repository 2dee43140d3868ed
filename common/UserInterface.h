#pragma once
// The one seam between program logic and the person in front of it: message boxes,
// file dialogs, the busy cursor and letting the window repaint during long work.
// Logic never talks to widgets; it asks this service.
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

enum class TMsgKind { Error, Warning, Information, Confirmation };
enum class TButtons { OK, OKCancel, YesNo, YesNoCancel, CancelIgnore };
enum class TAnswer { OK, Cancel, Yes, No, Ignore };

QString MsgKindName(TMsgKind kind);
QString AnswerName(TAnswer answer);
TAnswer DefaultAnswer(TButtons buttons); // the button a dialog gives on Enter
// A message as text for a terminal: "Kind: text" with each carriage return as a
// newline, and " [Answer]" for a question.
QString ConsoleLine(TMsgKind kind, const QString& text, TButtons buttons, TAnswer answer);

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    virtual TAnswer Message(TMsgKind kind, const QString& text, TButtons buttons) = 0;
    // Empty text when the user cancels.
    virtual QString OpenFileName(const QString& title, const QString& directory, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& title, const QString& directory, const QString& filter) = 0;
    virtual QString DirectoryName(const QString& title, const QString& directory) = 0;
    // Busy cursor, counted: every BeginBusy has its EndBusy.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // Let the window repaint without taking user input.
    virtual void ProcessEvents() = 0;

    void ShowError(const QString& text) { Message(TMsgKind::Error, text, TButtons::OK); }
    void ShowWarning(const QString& text) { Message(TMsgKind::Warning, text, TButtons::OK); }
    void ShowInformation(const QString& text) { Message(TMsgKind::Information, text, TButtons::OK); }
};

// RAII busy cursor.
class TBusyCursor {
public:
    explicit TBusyCursor(IUserInterface& ui) : m_ui(ui) { m_ui.BeginBusy(); }
    ~TBusyCursor() { m_ui.EndBusy(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    IUserInterface& m_ui;
};

// For command-line tools: messages go to standard error. A tool run with "--yes"
// answers every question Yes (or OK); without it a question takes its safe answer
// (No, Cancel) and the command stops with EQuestionNeedsYes, so a script never
// deletes, upgrades or stamps anything on a guess, and is told which question
// wanted an answer.
class TConsoleUserInterface : public IUserInterface {
public:
    using TSink = std::function<void(const QString& line)>;
    explicit TConsoleUserInterface(bool answerYes = false, TSink sink = {});
    TAnswer Message(TMsgKind kind, const QString& text, TButtons buttons) override;
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString DirectoryName(const QString&, const QString&) override { return {}; }
    void BeginBusy() override {}
    void EndBusy() override {}
    void ProcessEvents() override;

private:
    bool m_answerYes;
    TSink m_sink;
};

// For tests: answers questions from a queue of expectations (kind and exact text)
// and records every message. A question nobody expected, or one whose text differs,
// is reported through OnFailure (tests route it to the test framework).
class TScriptedUserInterface : public IUserInterface {
public:
    TScriptedUserInterface();

    // The next question must have this kind and exactly this text.
    void Expect(TMsgKind kind, const QString& text, TAnswer answer);
    // The next question may have any kind and text.
    void ExpectAny(TAnswer answer);
    // The next file or directory dialog returns this (empty = cancel).
    void ExpectDialog(const QString& result);

    TAnswer Message(TMsgKind kind, const QString& text, TButtons buttons) override;
    QString OpenFileName(const QString& title, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& directory, const QString& filter) override;
    QString DirectoryName(const QString& title, const QString& directory) override;
    void BeginBusy() override { ++m_busy; }
    void EndBusy() override { --m_busy; }
    void ProcessEvents() override { ++m_pumps; }

    // "Kind: text" per message, in order; dialogs as "Dialog: title".
    const QStringList& Transcript() const { return m_transcript; }
    QStringList Texts() const; // the message texts alone
    void ClearTranscript() { m_transcript.clear(); }
    bool AllConsumed() const { return m_answers.empty() && m_dialogs.empty(); }
    int BusyDepth() const { return m_busy; }
    int Pumps() const { return m_pumps; }

    std::function<void(const QString&)> OnFailure;
    // Runs while each message is "on screen": lets a test do what a real message box
    // does to the window behind it (take its focus, for one).
    std::function<void()> WhileShown;

private:
    struct Expected {
        std::optional<TMsgKind> kind;
        std::optional<QString> text;
        TAnswer answer;
    };
    QString NextDialog(const QString& title);

    std::deque<Expected> m_answers;
    std::deque<QString> m_dialogs;
    QStringList m_transcript;
    int m_busy = 0;
    int m_pumps = 0;
};
