#pragma once
// The project summary: one row per calculated run of a project with the key results
// and scenario names of its Project_Summary block, and what can be done with the
// grid (sorting, the clipboard, the report page).
#include "report/SummaryBlocks.h"
#include "TMirandoReport.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class IUserInterface;

inline constexpr char kProjectSummaryNotFound[] = "Internal error, project summary not found";
inline constexpr char kNoValidProjectOutput[] = "No valid output found for project summary report";

class TProjectSummary {
public:
    // Reads the summary files of the project's runs whose summary output is
    // available (errors of single files go to `ui`, that run is left out).
    TProjectSummary(const QSqlDatabase& db, qint32 projectId, const QString& runDirectory, IUserInterface& ui);

    // RUN_ID, RESULT_TEXT, SUBSTANCE, the result names in the order first met, then
    // the scenario names and REPORT_TYPE.
    const QStringList& Titles() const { return m_titles; }
    // The result names among the titles.
    const QStringList& ResultNames() const { return m_resultNames; }
    int RowCount() const { return int(m_entries.size()); }
    QStringList Row(int index) const;

private:
    QStringList m_titles;
    QStringList m_resultNames;
    QList<TProjectSummaryEntry> m_entries;
};

// A grid's sort order: columns with their direction, the first deciding first.
struct TSortKey {
    int Column = 0;
    bool Ascending = true;
    bool operator==(const TSortKey&) const = default;
};
// The order after a click on the title of `column`: a plain click sorts on that
// column alone (again: the other way round); with Shift it is added as a further
// key (again: that key the other way round).
QList<TSortKey> SortKeysAfterClick(const QList<TSortKey>& keys, int column, bool shift);
// Stable; two cells that both read as numbers compare as numbers, others as text.
void SortRows(QList<QStringList>& rows, const QList<TSortKey>& keys);

// The grid as the clipboard takes it: cells separated by tabs, every row ended by
// CR LF, the titles first.
QString GridClipboardText(const QStringList& titles, const QList<QStringList>& rows);

// The report page of the grid (`table` holds the titles as its first row).
TMirandoReport MakeProjectSummaryReport(const QString& projectDescription, const QDate& today,
                                        const TReportTable& table);
