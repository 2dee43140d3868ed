/*
 * Builds the project summary grid. The constructor selects the project's runs whose results
 * summary is available, ordered by run. It parses each run's .sum file with ParseProjectSummary
 * and keeps the entries and the result names in the order first met. The titles are the leading
 * keys, the result names, then the trailing keys. Row lays an entry's values under those titles
 * and then writes its results into their columns. The free functions handle multi-key sorting,
 * clipboard text and the report page.
 */
#include "report/ProjectSummary.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "datamodule/RunColumns.h"
#include "engine/RunFiles.h"
#include "UserInterface.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// The columns before the results, and after them.
const char* const kLeadingKeys[] = {SummaryKey::RunId, SummaryKey::ResultText, SummaryKey::Substance};
const char* const kTrailingKeys[] = {SummaryKey::Location,         SummaryKey::ApplicationScheme,
                                     SummaryKey::CropCalendar,     SummaryKey::SoilType,
                                     SummaryKey::MeteoStation,     SummaryKey::IrrigationScheme,
                                     SummaryKey::DepositionScheme, SummaryKey::ReportType};

int CompareCells(const QString& a, const QString& b)
{
    // Two cells are compared as numbers only when both parse after trimming, so "9" sorts before
    // "10". Otherwise they compare as text ignoring case, so "9" against "abc" is a text
    // comparison.
    bool aNumber = false, bNumber = false;
    const double x = a.trimmed().toDouble(&aNumber);
    const double y = b.trimmed().toDouble(&bNumber);
    if (aNumber && bNumber)
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

TProjectSummary::TProjectSummary(const QSqlDatabase& db, qint32 projectId, const QString& runDirectory,
                                 IUserInterface& ui)
{
    // Ordered by run, so the rows come in the same order every time.
    QSqlQuery runs = ExecSQL(db, Format(QStringLiteral("SELECT %s FROM RUNS WHERE %s=%d AND UPPER(%s)=%s ORDER BY %s"),
                                        {RunColumn::RunId, RunColumn::ProjectId, projectId, RunColumn::ResultsSummary,
                                         QuotedSQL(UpperAscii(QLatin1String(ResultState::Available))),
                                         RunColumn::RunId}));
    while (runs.next()) {
        const qint32 runId = runs.value(0).toInt();
        const QString path = FindRunFile(runDirectory, runId, QStringLiteral("sum"));
        // A run without a .sum file is skipped with no message.
        if (path.isEmpty())
            continue;
        const std::optional<TProjectSummaryEntry> entry = ParseProjectSummary(ReadSummaryLines(path));
        if (!entry) {
            ui.ShowError(QLatin1String(kProjectSummaryNotFound));
            continue;
        }
        // One error message is shown for each result dropped past the limit.
        for (int i = 0; i < entry->IgnoredResults; ++i)
            ui.ShowError(QLatin1String(kMoreThanThreeResults));
        for (const auto& [name, value] : entry->Results)
            if (!m_resultNames.contains(name))
                m_resultNames << name;
        m_entries << *entry;
    }
    for (const char* key : kLeadingKeys)
        m_titles << QLatin1String(key);
    m_titles << m_resultNames;
    for (const char* key : kTrailingKeys)
        m_titles << QLatin1String(key);
}

QStringList TProjectSummary::Row(int index) const
{
    const TProjectSummaryEntry& entry = m_entries.at(index);
    QStringList row;
    // value() gives an empty string for keys the entry lacks, so every row has one cell per title.
    for (const QString& title : m_titles)
        row << entry.Values.value(title);
    for (const auto& [name, value] : entry.Results) {
        // The constructor added every result name to the titles, so its column is found.
        const int column = int(m_titles.indexOf(name));
        Check(column >= 0, QStringLiteral("Internal error"));
        row[column] = value;
    }
    return row;
}

QList<TSortKey> SortKeysAfterClick(const QList<TSortKey>& keys, int column, bool shift)
{
    auto found = std::find_if(keys.begin(), keys.end(), [column](const TSortKey& k) { return k.Column == column; });
    if (!shift) {
        // A plain click flips the direction only when the column is already the sole key. For
        // example, {(2,asc)} clicked on 2 gives {(2,desc)}, while {(1,asc),(2,asc)} clicked on 2
        // gives {(2,asc)}.
        const bool again = keys.size() == 1 && found != keys.end();
        return {TSortKey{column, again ? !found->Ascending : true}};
    }
    QList<TSortKey> next = keys;
    // With Shift, a new column is appended ascending, and an existing key flips in place while
    // keeping its rank.
    if (found == keys.end())
        next << TSortKey{column, true};
    else
        next[found - keys.begin()].Ascending = !found->Ascending;
    return next;
}

void SortRows(QList<QStringList>& rows, const QList<TSortKey>& keys)
{
    // A tie on one key falls to the next key. Rows equal on all keys keep their order, and a
    // missing cell reads as empty.
    std::stable_sort(rows.begin(), rows.end(), [&keys](const QStringList& a, const QStringList& b) {
        for (const TSortKey& key : keys) {
            const int order = CompareCells(a.value(key.Column), b.value(key.Column));
            if (order != 0)
                return key.Ascending ? order < 0 : order > 0;
        }
        return false;
    });
}

QString GridClipboardText(const QStringList& titles, const QList<QStringList>& rows)
{
    QString text = titles.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}

TMirandoReport MakeProjectSummaryReport(const QString& projectDescription, const QDate& today,
                                        const TReportTable& table)
{
    const QString title = QStringLiteral("Project summary report of project: ") + projectDescription;
    TMirandoReport report(QStringLiteral("ORBAVELDAProjectSummary"), title);
    report.Title(title);
    report.TextLine(QStringLiteral("Date: ") + ShortDateText(today));
    report.TextLine(QStringLiteral(" "));
    report.GridTable(table, true, 0, false);
    return report;
}
