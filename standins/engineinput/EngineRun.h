#pragma once
// What every stand-in engine run shares: its output files (text written with CR
// LF, the error report, the log), the removal of an earlier run's outputs and the
// outcomes the test controls ask for instead of a real run.
#include "StandInControls.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A text file written line by line with CR LF; raises EInOutError on failure.
class TTextOut {
public:
    explicit TTextOut(const QString& path);
    ~TTextOut();
    void Line(const QString& text);
    void Close();
    TTextOut(const TTextOut&) = delete;
    TTextOut& operator=(const TTextOut&) = delete;

private:
    void Flush();
    QFile m_file;
    QByteArray m_buffer;
};

// The run's log: free text, flushed line by line so that an interrupted run
// leaves what it did. A log that cannot be created is silently skipped.
class TEngineLog {
public:
    explicit TEngineLog(const QString& path);
    void Line(const QString& text);
    void Lines(const QString& lead, const QStringList& texts);

private:
    QFile m_file;
    bool m_ok = false;
};

// "* <ENGINE> error report", one "ERROR: " line per text, a closing line; never 12
// lines in all (12 lines mean an interruption to the scenario manager). Padded
// with further error lines up to `minimumBytes`.
QByteArray ErrorReport(const QString& engineName, const QStringList& errors, int minimumBytes);
void WriteBytesFile(const QString& path, const QByteArray& bytes);

// Removes every letter-case variant of a file name in a folder.
void RemoveIgnoringCase(const QDir& dir, const QString& name);

void SleepMs(int ms);

// Writes the error report of an engine error and logs it; exit code 0 so that
// callers read the file (1 when it cannot be written).
int EngineError(const QString& engineName, const QString& errorPath, const QStringList& errors,
                const TStandInControls& controls, TEngineLog& log);

// The outcomes the test controls ask for in place of a run (error, the 12-line
// file, an empty error file, crash, hang, interruption), after the asked delay:
// the exit code when the run ends here, nothing when the real run goes on.
std::optional<int> TestControlOutcome(const QString& engineName, const QString& errorPath,
                                      const TStandInControls& controls, TEngineLog& log);

// The start every engine run shares: the input file (argument 1; a bare name is
// taken in the working directory), the removal of an earlier run's outputs, the
// interruption guard, the log and the test controls.
class TEngineRun {
public:
    // `outputExtensions`: what a run of this engine leaves next to its input
    // besides ".err" and ".log" (".sum", ...), removed before it starts and on an
    // interruption; `marker`: the success marker ("velda.ok").
    TEngineRun(const char* engineName, const char* controlPrefix, const char* marker,
               const QStringList& outputExtensions);

    // The exit code when the run cannot start (no argument, unreadable input);
    // nothing when it can.
    std::optional<int> Start(int argc, char** argv, const TInputKeys& keys, const QString& programLine);

    QString EngineName() const { return m_engine; }
    const QDir& Dir() const { return m_dir; }
    const QString& Stem() const { return m_stem; }
    // The stem's file with this extension (".sum").
    QString Path(const char* extension) const;
    QString ErrorPath() const { return Path(".err"); }
    QString MarkerPath() const;
    const TEngineInput& Input() const { return m_input; }
    const TStandInControls& Controls() const { return m_controls; }
    TEngineLog& Log() { return *m_log; }

    // The engine error of EngineError.
    int Error(const QStringList& errors) { return EngineError(m_engine, ErrorPath(), errors, m_controls, *m_log); }

private:
    QString m_engine, m_prefix, m_marker;
    QStringList m_outputs;
    QDir m_dir;
    QString m_stem;
    TEngineInput m_input;
    TStandInControls m_controls;
    std::unique_ptr<TEngineLog> m_log;
};
