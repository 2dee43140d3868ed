/*
 * Shows the PROJECTS table in an upper grid and, below it, the RUNS of whichever project row is
 * current. Both grids are rebuilt by Fill from a query's result. The columns come from the query's
 * field names, so the grids follow whatever the SELECT lists. LoadProjects makes the project named
 * in PROJECTLAST current, or else the first row. That current-cell change is what loads the runs
 * grid.
 */
#include "TfrmOverview.h"

#include "ScenarioDatabase.h"
#include "TInputFile.h"

#include <QHeaderView>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

namespace {

// Rebuilds the table from scratch: one column per result field, titled with the field name, and
// one row per result row, with each value turned into text by ValueAsText.
void Fill(QTableWidget* table, QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    // clear() removes the items and header labels but keeps the row and column counts. That is why
    // the row count is reset to 0 below, before rows are appended.
    table->clear();
    table->setColumnCount(record.count());
    QStringList headers;
    for (int i = 0; i < record.count(); ++i)
        headers << record.fieldName(i);
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(0);
    while (query.next()) {
        const int row = table->rowCount();
        table->insertRow(row);
        // The column count comes from the record read before the loop, so every row gets exactly
        // as many cells as there are header titles.
        for (int i = 0; i < record.count(); ++i)
            table->setItem(row, i, new QTableWidgetItem(ValueAsText(query.value(i))));
    }
    table->resizeColumnsToContents();
}

// Tables made here cannot be edited, select whole rows, and hide the row-number column.
QTableWidget* MakeTable(const QString& name, QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    return table;
}

} // namespace

TfrmOverview::TfrmOverview(const QSqlDatabase& db, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmOverview"));
    // section(' ', 1, 1) takes the second space-separated word of ProductText. Example: "Name 2.1
    // beta" gives "2.1".
    setWindowTitle(QStringLiteral("Kalda-VELDA ") + TInputFile::ProductText().section(QLatin1Char(' '), 1, 1) +
                   QStringLiteral(" - Database: ") + databasePath);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_projects = MakeTable(QStringLiteral("grdProjects"), splitter);
    m_runs = MakeTable(QStringLiteral("grdRuns"), splitter);
    // Index 1 is the runs table, so it gets the larger share of the height.
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    resize(1000, 600);
    // Connected before LoadProjects runs, so the row that LoadProjects selects also loads its
    // runs. Column 0 holds PROJECTID because it comes first in the SELECT.
    connect(m_projects, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && m_projects->item(row, 0))
            LoadRuns(m_projects->item(row, 0)->text().toInt());
    });
    LoadProjects();
}

void TfrmOverview::LoadProjects()
{
    QSqlQuery query = ExecSQL(m_db, QStringLiteral("SELECT PROJECTID, DESCRIPTION, MODIFICATIONDATE FROM PROJECTS "
                                                   "ORDER BY PROJECTID"));
    Fill(m_projects, query);
    // Invalid when PROJECTLAST gives no value. In that case no row matches, and the fallback below
    // selects the first row.
    const QVariant last = SingleValue(m_db, QStringLiteral("SELECT PROJECTID FROM PROJECTLAST"));
    for (int row = 0; row < m_projects->rowCount(); ++row)
        if (last.isValid() && m_projects->item(row, 0)->text() == last.toString())
            m_projects->setCurrentCell(row, 0);
    // Reached when PROJECTLAST names no listed project. An empty PROJECTS table leaves both grids
    // without rows.
    if (m_projects->currentRow() < 0 && m_projects->rowCount() > 0)
        m_projects->setCurrentCell(0, 0);
}

void TfrmOverview::LoadRuns(int projectId)
{
    // projectId is an int turned into digits, so the WHERE clause always holds a plain number.
    QSqlQuery query = ExecSQL(m_db, QStringLiteral("SELECT RUNID, NAME, SELECTEDFOREXECUTION, LOCATIONCODE, "
                                                   "CULTIVATIONSEQUENCECODE, SUBSTANCECODE, TIMSTART, TIMEND, "
                                                   "RESULTSSUMMARY, RESULTSDETAILED, RESULTSREPORT FROM RUNS "
                                                   "WHERE PROJECTID = ") +
                                        QString::number(projectId) + QStringLiteral(" ORDER BY RUNID"));
    Fill(m_runs, query);
}
