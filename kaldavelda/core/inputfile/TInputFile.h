#pragma once
// Writes the engine input file of one run: header, run characterization, the nine
// sections in their fixed order, and the trailer.
#include "Sleeper.h"
#include "inputfile/TInputContext.h"
#include "inputfile/TSection.h"

#include <memory>
#include <vector>

class TInputFile {
public:
    // Touches nothing on disk; Write does the work.
    TInputFile(int runId, const QString& filePath, const QSqlDatabase& db, IUserInterface& ui, const IClock& clock);
    ~TInputFile();

    // Creates (or overwrites) the file and writes it. Raises EInOutError when the
    // file cannot be written, EConvertError when a required value is missing, and
    // EIncompleteInputFile after writing a file in which something could not be
    // filled in. A file that failed halfway is left as it is.
    void Write();

    const std::vector<std::unique_ptr<TSection>>& Sections() const { return m_sections; }
    int RunId() const { return m_runId; }
    const QString& FilePath() const { return m_filePath; }

    // "Kalda-VELDA 1.1.1 (December 2010)"
    static QString ProductText();
    // "<run directory>/<RunID>.vld"
    static QString FileNameFor(int runId);

private:
    QStringList HeaderLines() const;
    QStringList CharacterizationLines() const;

    int m_runId;
    QString m_filePath;
    TInputContext m_context;
    const IClock& m_clock;
    std::vector<std::unique_ptr<TSection>> m_sections;
};
