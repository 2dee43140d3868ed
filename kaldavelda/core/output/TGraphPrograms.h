#pragma once
// The outside graph programs: the viewer XYVelda, started and left alone, and the
// batch exporter sdwin32, run to its end. Both work in the run directory on the
// command file written there.
#include "ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <functional>

inline constexpr char kGraphViewerProgram[] = "XYVelda";
inline constexpr char kGraphExporterProgram[] = "sdwin32";
inline constexpr char kDefaultExportFileName[] = "KALDAVELDAExport.txt";

class TGraphPrograms {
public:
    // `viewerFolder`: the graph tool folder of the machine settings; `exporterFolder`:
    // the program's own folder.
    TGraphPrograms(const QString& viewerFolder, const QString& exporterFolder);

    // How a detached program is started (QProcess::startDetached unless replaced);
    // false when it could not be.
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDirectory)>
        StartDetached;

    QString ViewerPath() const;
    QString ExporterPath() const;

    // Starts the viewer on the command file and returns at once. Raises EKaldaError
    // "Could not start <program>" when it cannot be started.
    void ShowGraph(const QString& commandFilePath, const QString& runDirectory) const;

    // Rewrites run.sh with the exporter's command line, then runs the exporter on
    // the command file in the run directory and waits for it. Raises EKaldaError
    // "Could not start <program>" when it cannot be started; its exit code is
    // returned, not judged.
    int Export(const QString& commandFileName, const QString& targetFile, const QString& runDirectory,
               TProcessRunner& runner) const;

    // The exporter's line in run.sh.
    QString ExportScriptLine(const QString& commandFileName, const QString& targetFile) const;

private:
    QString m_viewerFolder;
    QString m_exporterFolder;
};
