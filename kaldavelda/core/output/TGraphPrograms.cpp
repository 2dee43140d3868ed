/*
 * Finds and starts the two outside graph programs, each by an absolute, cleaned path built from
 * its configured folder. ShowGraph hands the viewer to the replaceable StartDetached hook and
 * returns at once. Export first rewrites the run script in the run directory with the command line
 * it is about to run, then runs the exporter through the given TProcessRunner and waits. If either
 * program cannot start, the same EKaldaError is raised.
 */
#include "output/TGraphPrograms.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "engine/TEngineRunner.h"

#include <QDir>
#include <QProcess>

namespace {

// These are the arguments of ExportScriptLine without the shell quoting: command file "a.xy" and
// target "b.txt" give a.xy -o b.txt -xy.
QStringList ExporterArguments(const QString& commandFileName, const QString& targetFile)
{
    return {commandFileName, QStringLiteral("-o"), targetFile, QStringLiteral("-xy")};
}

[[noreturn]] void CouldNotStart(const QString& program)
{
    throw EKaldaError(QStringLiteral("Could not start ") + program);
}

} // namespace

TGraphPrograms::TGraphPrograms(const QString& viewerFolder, const QString& exporterFolder)
    : m_viewerFolder(viewerFolder), m_exporterFolder(exporterFolder)
{
    StartDetached = [](const QString& program, const QStringList& arguments, const QString& workingDirectory) {
        return QProcess::startDetached(program, arguments, workingDirectory);
    };
}

QString TGraphPrograms::ViewerPath() const
{
    // Always by absolute path: a bare name would be looked up along PATH.
    return QDir::cleanPath(QDir(m_viewerFolder).absoluteFilePath(QLatin1String(kGraphViewerProgram)));
}

QString TGraphPrograms::ExporterPath() const
{
    return QDir::cleanPath(QDir(m_exporterFolder).absoluteFilePath(QLatin1String(kGraphExporterProgram)));
}

void TGraphPrograms::ShowGraph(const QString& commandFilePath, const QString& runDirectory) const
{
    const QString viewer = ViewerPath();
    // An empty viewer folder is refused before anything starts, because an empty QDir path
    // resolves against the current directory.
    if (m_viewerFolder.isEmpty() || !StartDetached(viewer, {QStringLiteral("-c"), commandFilePath}, runDirectory))
        CouldNotStart(viewer);
}

QString TGraphPrograms::ExportScriptLine(const QString& commandFileName, const QString& targetFile) const
{
    // Only the program path and the target file are quoted; the command file name is written as it
    // is.
    return ShellQuoted(ExporterPath()) + QLatin1Char(' ') + commandFileName + QStringLiteral(" -o ") +
           ShellQuoted(targetFile) + QStringLiteral(" -xy");
}

int TGraphPrograms::Export(const QString& commandFileName, const QString& targetFile, const QString& runDirectory,
                           TProcessRunner& runner) const
{
    // The script is written before the run, so it holds the new line even when the exporter then
    // fails to start.
    ReplaceTextFile(QDir(runDirectory).filePath(QString::fromLatin1(TEngineRunner::RunScriptName)),
                  ExportScriptLine(commandFileName, targetFile) + QLatin1Char('\n'));
    const TProcessResult result =
        runner.Run(ExporterPath(), ExporterArguments(commandFileName, targetFile), runDirectory);
    if (!result.Started())
        CouldNotStart(ExporterPath());
    return result.ExitCode;
}
