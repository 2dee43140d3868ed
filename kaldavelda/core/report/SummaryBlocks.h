#pragma once
// The report blocks of a run's summary file. A block starts with the line
// "* VELDA REPORT: <name>" and ends with "* End of VELDA REPORT: <name>", both read
// as blank-separated words; inside the Project_Summary block every line of three or
// more words is a key line: "* <key> <value...>".
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace ReportBlock {
inline constexpr char Header[] = "Header";
inline constexpr char Leaching[] = "Leaching";
inline constexpr char ProjectSummary[] = "Project_Summary";
} // namespace ReportBlock

// The lines of a summary file, whatever its line ends; EInOutError when unreadable.
QStringList ReadSummaryLines(const QString& path);

// The index of the first start line of block `name` at or after `from`; -1 if none.
int FindReportBlock(const QStringList& lines, const QString& name, int from = 0);
// The block that starts at `start`, up to and including its end line; a block
// without an end line runs to the end of the file.
QStringList ReportBlockLines(const QStringList& lines, int start, const QString& name);

// The keys of the project summary, as compared (upper case).
namespace SummaryKey {
inline constexpr char RunId[] = "RUN_ID";
inline constexpr char ResultText[] = "RESULT_TEXT";
inline constexpr char Substance[] = "SUBSTANCE";
inline constexpr char Location[] = "LOCATION";
inline constexpr char ApplicationScheme[] = "APPLICATION_SCHEME";
inline constexpr char CropCalendar[] = "CROP_CALENDAR";
inline constexpr char SoilType[] = "SOIL_TYPE";
inline constexpr char MeteoStation[] = "METEO_STATION";
inline constexpr char IrrigationScheme[] = "IRRIGATION_SCHEME";
inline constexpr char DepositionScheme[] = "DEPOSITION_SCHEME";
inline constexpr char ReportType[] = "REPORT_TYPE";
inline constexpr char ResultPrefix[] = "RESULT_";
} // namespace SummaryKey

inline constexpr int kMaxSummaryResults = 3;
inline constexpr char kMoreThanThreeResults[] = "More than 3 results, ignoring";

// What one run's Project_Summary block says.
struct TProjectSummaryEntry {
    QMap<QString, QString> Values;          // known key -> value
    QList<QPair<QString, QString>> Results; // result name -> value, in file order, at most three
    int IgnoredResults = 0;                 // results beyond the third
};

// The run's Project_Summary block; nothing when the file has none.
std::optional<TProjectSummaryEntry> ParseProjectSummary(const QStringList& lines);
