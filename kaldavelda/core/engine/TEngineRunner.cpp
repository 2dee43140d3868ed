#include "engine/TEngineRunner.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "engine/RunFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kInterruptedLineCount = 12;

bool IsShellWord(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('_')
            && c != QLatin1Char('-'))
            return false;
    return true;
}

QString ErrorFileName(const QString& inputFileName)
{
    const int dot = inputFileName.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? inputFileName.left(dot) : inputFileName) + QStringLiteral(".err");
}

// The error file's text; an unreadable file still yields a text that says so.
QString ErrorFileText(const QString& path)
{
    try {
        return ReadErrorText(path);
    } catch (const EInOutError& e) {
        return e.Message();
    }
}

} // namespace

TEngineRunner::TEngineRunner(IUserInterface& ui, const QString& engineFolder, const QString& runDirectory)
    : m_engineFolder(engineFolder), m_runDirectory(runDirectory), m_runner(ui)
{
}

void TEngineRunner::SetInputSwitch(TProcessRunner::TInputSwitch inputSwitch)
{
    m_runner.SetInputSwitch(std::move(inputSwitch));
}

QString TEngineRunner::EnginePath() const
{
    const QString name = QString::fromLatin1(EngineName);
    const QString found = FindFileIgnoringCase(m_engineFolder, name);
    const QString path = found.isEmpty() ? QDir(m_engineFolder).filePath(name) : found;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString TEngineRunner::RunScriptLine(const QString& enginePath, const QString& inputFileName)
{
    // The input file name is a run number plus ".vld"; it is quoted only if it
    // ever carries something the shell would read differently.
    const QString input = IsShellWord(inputFileName) ? inputFileName : ShellQuoted(inputFileName);
    return ShellQuoted(enginePath) + QLatin1Char(' ') + input;
}

void TEngineRunner::WriteCommandFile(const QString& path, const QString& enginePath, const QString& inputFileName)
{
    ReplaceTextFile(path, RunScriptLine(enginePath, inputFileName) + QLatin1Char('\n'));
}

QString TEngineRunner::CommandFileName(int runId) { return RunFileName(runId, QStringLiteral("sh")); }

int TEngineRunner::OutcomeFromErrorFile(const QString& errorFilePath)
{
    if (errorFilePath.isEmpty() || !QFileInfo::exists(errorFilePath))
        return eoSuccess;
    QFile file(errorFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return eoEngineError; // present but unreadable: something went wrong, not a success
    const QByteArray content = file.readAll();
    if (content.isEmpty() || CountLines(content) == kInterruptedLineCount)
        return eoInterrupted;
    return eoEngineError;
}

TEngineRunResult TEngineRunner::RunEngine(const QString& inputFileName, int windowType)
{
    Check(windowType >= 0 && windowType <= 2, QStringLiteral("Internal error"));
    Check(IsPlainFileName(inputFileName), QStringLiteral("Internal error"));
    CheckRunDirectoryForWriting(m_runDirectory);

    const QDir runDir(m_runDirectory);
    const QString enginePath = EnginePath();
    // run.sh repeats the last start for whoever wants to redo it by hand; it is
    // not what starts the engine.
    WriteCommandFile(runDir.filePath(QString::fromLatin1(RunScriptName)), enginePath, inputFileName);

    return Judge(m_runner.Run(enginePath, {inputFileName}, m_runDirectory), m_runDirectory, inputFileName);
}

TEngineRunResult TEngineRunner::Judge(const TProcessResult& process, const QString& runDirectory,
                                      const QString& inputFileName)
{
    TEngineRunResult result;
    if (!process.Started()) {
        result.Outcome = eoNotStarted;
        result.StartError = process.StartError;
        return result;
    }

    const QString errorPath = FindFileIgnoringCase(runDirectory, ErrorFileName(inputFileName));
    if (process.Interrupted && (process.End == TProcessResult::TEnd::Crashed || process.ExitCode != 0 ||
                                OutcomeFromErrorFile(errorPath) != eoSuccess)) {
        // We stopped the engine because we were told to stop ourselves: whatever it
        // managed to leave behind, the run was interrupted, not wrong. An engine
        // stopped before it knew its error file ends with an exit code alone.
        result.Outcome = eoInterrupted;
        return result;
    }
    if (process.End == TProcessResult::TEnd::Crashed) {
        // Nothing writes an error file when the engine is killed, so the file
        // alone would call this a success (or repeat an old verdict).
        result.Outcome = eoEngineError;
        result.Signal = process.Signal;
        result.ErrorText = Format("Engine ended abnormally (signal %d, %s).", {process.Signal, SignalName(process.Signal)});
        if (!errorPath.isEmpty()) {
            const QString fileText = ErrorFileText(errorPath);
            if (!fileText.isEmpty())
                result.ErrorText += QStringLiteral("\r\n") + fileText;
        }
        return result;
    }

    result.Outcome = OutcomeFromErrorFile(errorPath);
    if (result.Outcome == eoEngineError)
        result.ErrorText = ErrorFileText(errorPath);
    return result;
}
