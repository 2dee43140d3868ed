/*
 * Reads summary files as lines and finds named blocks. A block opens with a line whose first words
 * are "* VELDA REPORT: name" and closes with "* End of VELDA REPORT: name", compared word by word
 * after SplitLineFields. ParseProjectSummary reads the key/value lines of the project summary
 * block into results, limited to kMaxSummaryResults, and known keys.
 */
#include "report/SummaryBlocks.h"

#include "FileHelpers.h"
#include "LineFields.h"

#include <QRegularExpression>

namespace {

// The known keys of a project summary, as they head their grid columns.
const char* const kKnownKeys[] = {SummaryKey::ReportType,   SummaryKey::ResultText,        SummaryKey::RunId,
                                  SummaryKey::Location,     SummaryKey::MeteoStation,      SummaryKey::SoilType,
                                  SummaryKey::CropCalendar, SummaryKey::Substance,         SummaryKey::ApplicationScheme,
                                  SummaryKey::IrrigationScheme, SummaryKey::DepositionScheme};

bool StartsWithWords(const QString& line, const QStringList& words)
{
    // Words are compared exactly, case included, and further words after them are allowed.
    const QStringList fields = SplitLineFields(line);
    if (fields.size() < words.size())
        return false;
    for (int i = 0; i < words.size(); ++i)
        if (fields[i] != words[i])
            return false;
    return true;
}

bool IsBlockStart(const QString& line, const QString& name)
{
    return StartsWithWords(line, {QStringLiteral("*"), QStringLiteral("VELDA"), QStringLiteral("REPORT:"), name});
}

bool IsBlockEnd(const QString& line, const QString& name)
{
    return StartsWithWords(line, {QStringLiteral("*"), QStringLiteral("End"), QStringLiteral("of"),
                                  QStringLiteral("VELDA"), QStringLiteral("REPORT:"), name});
}

// Where the n-th blank-separated word (counted from 1) begins; -1 if there is none.
int WordStart(const QString& line, int n)
{
    // A word starts at a non-blank that opens the line or follows a space; only ' ' separates. In
    // "* KEY some value", word 3 starts at index 6.
    int word = 0;
    for (int i = 0; i < line.size(); ++i)
        if (line[i] != QLatin1Char(' ') && (i == 0 || line[i - 1] == QLatin1Char(' ')) && ++word == n)
            return i;
    return -1;
}

} // namespace

QStringList ReadSummaryLines(const QString& path)
{
    // CR LF is tried first, so it counts as one line end and not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = ReadTextFileWhole(path).split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end closes the last line, it opens none
    return lines;
}

int FindReportBlock(const QStringList& lines, const QString& name, int from)
{
    // A negative start is treated as 0.
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        if (IsBlockStart(lines[i], name))
            return i;
    return -1;
}

QStringList ReportBlockLines(const QStringList& lines, int start, const QString& name)
{
    QStringList block;
    // The block includes its start and end lines, and runs to the file's end when no end line
    // follows. An end line can never be the start line itself.
    for (int i = start; i < lines.size(); ++i) {
        block << lines[i];
        if (i > start && IsBlockEnd(lines[i], name))
            break;
    }
    return block;
}

std::optional<TProjectSummaryEntry> ParseProjectSummary(const QStringList& lines)
{
    const QString name = QLatin1String(ReportBlock::ProjectSummary);
    const int start = FindReportBlock(lines, name);
    if (start < 0)
        return std::nullopt;
    const QString resultPrefix = QLatin1String(SummaryKey::ResultPrefix);
    TProjectSummaryEntry entry;
    // Reading stops at the block's end line; an entry is returned even when that line is missing.
    for (int i = start + 1; i < lines.size() && !IsBlockEnd(lines[i], name); ++i) {
        const QString& line = lines[i];
        // Lines with fewer than three words are skipped. The value is the rest of the line from
        // the third word, inner blanks kept.
        const int valueStart = WordStart(line, 3);
        if (valueStart < 0)
            continue;
        const QString key = SplitLineFields(line).at(1).toUpper();
        const QString value = line.mid(valueStart);
        // RESULT_TEXT is kept out of the results and handled with the known keys.
        if (key.startsWith(resultPrefix) && key != QLatin1String(SummaryKey::ResultText)) {
            // Results past the limit are only counted, and the constructor of TProjectSummary
            // shows one message for each.
            if (entry.Results.size() < kMaxSummaryResults)
                entry.Results.append({key.mid(resultPrefix.size()), value});
            else
                ++entry.IgnoredResults;
            continue;
        }
        // Unknown keys are dropped, and a repeated known key keeps its last value.
        for (const char* known : kKnownKeys)
            if (key == QLatin1String(known))
                entry.Values[key] = value;
    }
    return entry;
}
