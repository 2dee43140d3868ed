#pragma once
// Starts outside programs (the engines, the graph exporter) as child processes and
// waits for them on the user-interface thread without freezing the window.
//
// The child gets the program and its arguments directly (no shell), its own
// working directory, nice 19, no standard input, standard output and error on the
// null device, and none of our descriptors: the embedded database engine keeps
// its database and lock files open, and a child must never hold those.
#include <QString>
#include <QStringList>

#include <functional>

class IUserInterface;

// How a child process ended.
struct TProcessResult {
    enum class TEnd { NotStarted, Exited, Crashed };

    TEnd End = TEnd::NotStarted;
    int ExitCode = -1;  // TEnd::Exited
    int Signal = 0;     // TEnd::Crashed: the signal that ended it
    QString StartError; // TEnd::NotStarted: why
    // A termination signal reached us while the child ran; the child was asked to
    // stop (SIGTERM) and, when it did not within the grace time, killed.
    bool Interrupted = false;

    bool Started() const { return End != TEnd::NotStarted; }
};

class QProcess;

// Gives a child the treatment described above (no input, output and error on the
// null device, nice `niceness`, none of our descriptors, our termination signals
// unblocked). For callers that run several children at once; call before start.
void ConfigureChildProcess(QProcess& process, int niceness);

// "SIGSEGV" for 11; "signal 77" when the number has no name.
QString SignalName(int signal);

// A text as one word for POSIX sh: single quotes around, an inner quote as '\''.
QString ShellQuoted(const QString& text);

class TProcessRunner {
public:
    // Called with false just before the child starts and with true once it has
    // ended, also when starting fails: a window disables its input controls here.
    using TInputSwitch = std::function<void(bool enabled)>;

    explicit TProcessRunner(IUserInterface& ui);

    void SetInputSwitch(TInputSwitch inputSwitch) { m_inputSwitch = std::move(inputSwitch); }
    // Niceness of the child; 19 (idle) unless a caller has a reason to differ.
    void SetNiceness(int niceness) { m_niceness = niceness; }

    // Starts `program` with `arguments` in `workingDirectory` and returns when it
    // has ended. Meanwhile the busy cursor shows and the application keeps
    // processing paint and timer events, but no user input. A termination signal
    // of ours (see TTerminationSignals) ends the child too.
    TProcessResult Run(const QString& program, const QStringList& arguments, const QString& workingDirectory);

private:
    IUserInterface& m_ui;
    TInputSwitch m_inputSwitch;
    int m_niceness = 19;
};

// How long a child may take to stop after SIGTERM before it is killed.
constexpr int kChildStopGraceMs = 5000;
