/*
 * Names, finds, deletes and inspects the files a run leaves in its run directory. Every name comes
 * from RunFileName, which puts the decimal run ID before the extension, and lookups ignore letter
 * case. Both delete functions first pass CheckRunDirectory, and RemoveFile turns a failed removal
 * into EInOutError. The remaining functions read file contents: the summary's report marker, the
 * error file as stored text and its line count, and the cluster ticket that blocks work on a run
 * still submitted.
 */
#include "engine/RunFiles.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "LineFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString RunStem(int runId) { return Format("%d", {runId}); }

// Every file of the folder whose name equals `name` ignoring case.
QStringList CaseVariants(const QString& runDirectory, const QString& name)
{
    QStringList found;
    const QDir dir(runDirectory);
    // Hidden and system entries are listed too, so none escapes deletion; on a case-sensitive file
    // system "17.out" and "17.OUT" can both exist, and both are returned.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found << dir.filePath(entry);
    return found;
}

void RemoveFile(const QString& path)
{
    QFile file(path);
    // A failed remove only raises while the file is still there, so a file that vanished meanwhile
    // is not an error.
    if (!file.remove() && QFileInfo::exists(path))
        throw EInOutError(Format("Cannot delete file \"%s\": %s", {path, file.errorString()}));
}

bool HasRunFile(const QString& runDirectory, int runId, const QString& extension)
{
    return !FindRunFile(runDirectory, runId, extension).isEmpty();
}

} // namespace

QString RunFileName(int runId, const QString& extension) { return RunStem(runId) + QLatin1Char('.') + extension; }

void CheckRunDirectory(const QString& runDirectory)
{
    // An empty or relative folder would resolve against whatever the current
    // directory happens to be, and deleting "1.*" there is not what anyone wants.
    const QFileInfo info(runDirectory);
    if (runDirectory.isEmpty() || !QDir::isAbsolutePath(runDirectory) || !info.isDir())
        throw EInOutError(Format("The run directory \"%s\" is not an existing absolute folder.", {runDirectory}));
}

void CheckRunDirectoryForWriting(const QString& runDirectory)
{
    CheckRunDirectory(runDirectory);
    CheckFolderNotShared(runDirectory, QStringLiteral("run directory"));
}

QString FindRunFile(const QString& runDirectory, int runId, const QString& extension)
{
    if (runDirectory.isEmpty())
        return {};
    const QString path = FindFileIgnoringCase(runDirectory, RunFileName(runId, extension));
    // A folder named like the run file is treated as absent.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    return path;
}

void DeleteRunOutput(const QString& runDirectory, int runId)
{
    CheckRunDirectory(runDirectory);
    for (const char* extension : {"out", "sum", "log"})
        for (const QString& path : CaseVariants(runDirectory, RunFileName(runId, QString::fromLatin1(extension))))
            RemoveFile(path);
}

int DeleteRunFiles(const QString& runDirectory, int runId)
{
    CheckRunDirectory(runDirectory);
    const QString prefix = RunStem(runId) + QLatin1Char('.');
    const QDir dir(runDirectory);
    int count = 0;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& entry : entries) {
        if (!entry.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // The count rises before the removal, but when RemoveFile throws no count is returned at
        // all.
        ++count;
        RemoveFile(dir.filePath(entry));
    }
    return count;
}

bool HasSummary(const QString& runDirectory, int runId) { return HasRunFile(runDirectory, runId, QStringLiteral("sum")); }
bool HasDetailed(const QString& runDirectory, int runId) { return HasRunFile(runDirectory, runId, QStringLiteral("out")); }
bool HasLog(const QString& runDirectory, int runId) { return HasRunFile(runDirectory, runId, QStringLiteral("LOG")); }
bool HasError(const QString& runDirectory, int runId) { return HasRunFile(runDirectory, runId, QStringLiteral("ERR")); }

bool HasReport(const QString& runDirectory, int runId)
{
    const QString path = FindRunFile(runDirectory, runId, QStringLiteral("sum"));
    return !path.isEmpty() && SummaryHasReport(path);
}

bool SummaryHasReport(const QString& summaryPath)
{
    QFile file(summaryPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TLineFields fields;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Both CR and LF are stripped, so CR LF lines compare the same as LF lines.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        fields.Split(QString::fromUtf8(line));
        // The first four fields must match exactly, letter case included; further fields on the
        // line are ignored.
        if (fields.Field(1) == QLatin1String("*") && fields.Field(2) == QLatin1String("VELDA")
            && fields.Field(3) == QLatin1String("REPORT:") && fields.Field(4) == QLatin1String("Project_Summary"))
            return true;
    }
    return false;
}

int CountLines(const QByteArray& content)
{
    // Traced: "a\r\nb" counts the CR as one line, skips its LF, then adds one for the unterminated
    // "b", giving 2; "a\n\n" gives 2; empty content gives 0.
    int lines = 0;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = content.at(i);
        if (c == '\n') {
            ++lines;
        } else if (c == '\r') {
            ++lines;
            if (i + 1 < n && content.at(i + 1) == '\n')
                ++i;
        }
    }
    if (n > 0 && content.at(n - 1) != '\n' && content.at(n - 1) != '\r')
        ++lines;
    return lines;
}

QString ReadErrorText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(Format("Cannot read file \"%s\": %s", {path, file.errorString()}));
    const QByteArray content = file.readAll();
    QString text;
    text.reserve(content.size());
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Bytes are taken one at a time, so a multi-byte UTF-8 character loses every byte and
        // disappears; control characters other than line breaks are kept.
        const unsigned char c = static_cast<unsigned char>(content.at(i));
        if (c == '\r' || c == '\n') {
            // Any line break becomes CR LF, as the stored text and its viewers expect.
            if (c == '\r' && i + 1 < n && content.at(i + 1) == '\n')
                ++i;
            text += QLatin1String("\r\n");
        } else if (c <= 127) {
            text += QChar(c);
        }
    }
    return text;
}

QString ClusterTicketFileName(int runId) { return RunFileName(runId, QStringLiteral("slurm")); }

QString ClusterTicketOf(const QString& runDirectory, int runId)
{
    // Only a trimmed text of digits, an underscore and digits counts as a ticket; an unreadable
    // file, an empty one or any other content yields empty text, which CheckNotOnCluster lets
    // pass.
    static const QRegularExpression ticket(QStringLiteral("^[0-9]+_[0-9]+$"));
    QFile file(QDir(runDirectory).filePath(ClusterTicketFileName(runId)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll()).trimmed();
    return ticket.match(text).hasMatch() ? text : QString();
}

void CheckNotOnCluster(const QString& runDirectory, int runId)
{
    const QString ticket = ClusterTicketOf(runDirectory, runId);
    if (!ticket.isEmpty())
        throw EKaldaError(QStringLiteral("Run %1 is still on the cluster as job %2; collect it first.").arg(runId).arg(ticket));
}
