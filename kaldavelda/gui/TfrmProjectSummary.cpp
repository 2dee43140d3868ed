/*
 * Shows one row per run of a project, taken from TProjectSummary. The grid is filled once, through
 * a queued call after the first show, so the window and its "wait" label appear before the work
 * starts. Clicking a column title sorts on it: the event filter records whether Shift was held,
 * SortKeysAfterClick updates m_sortKeys, and the cell texts are sorted and written back in place.
 * Copy to Clipboard and the browser report both read the grid's current texts, so they follow the
 * current sort order. Every button action runs through Guard, which shows errors as
 * ApplicationErrorText.
 */
#include "TfrmProjectSummary.h"

#include "Format.h"
#include "Sleeper.h"
#include "SlotGuard.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"
#include "database/ApplicationErrorText.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmProjectSummary::TfrmProjectSummary(const QSqlDatabase& db, qint32 projectId, const QString& projectDescription,
                                       const QString& runDirectory, IUserInterface& ui, IShellOpener& opener,
                                       const IClock& clock, QWidget* parent)
    : QDialog(parent), m_db(db), m_projectId(projectId), m_description(projectDescription),
      m_runDirectory(runDirectory), m_ui(ui), m_opener(opener), m_clock(clock)
{
    setObjectName(QStringLiteral("frmProjectSummary"));
    setWindowTitle(Format("%s - Overview of results of ORBA runs in project", {ProductVersionText()}) +
                   QStringLiteral(": ") + projectDescription);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // Makes a button in the top row whose click runs `work` through Guard. The lambda captures
    // `work` by value, so it outlives the constructor.
    auto button = [&](const char* name, const char* caption, std::function<void()> work) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, work] { Guard(work); });
        buttons->addWidget(b);
        return b;
    };
    button("btnCopyToClipboard", "Copy to Clipboard", [this] { CopyToClipboard(); });
    button("btnShowInBrowser", "Show in Internet Browser", [this] { ShowInBrowser(); });
    buttons->addStretch();
    button("btnClose", "&Close", [this] { accept(); });
    layout->addLayout(buttons);

    m_wait = new QLabel(QStringLiteral("Wait for the grid to be displayed..."), this);
    m_wait->setObjectName(QStringLiteral("lblWait"));
    layout->addWidget(m_wait);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("grdSummary"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setToolTip(
        QStringLiteral("Click on column header to sort on that column and <Shift> click for two or more columns"));
    m_grid->setToolTip(m_grid->horizontalHeader()->toolTip());
    // The click's own modifiers tell whether Shift was held: the title click signal
    // does not carry them.
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    // sectionClicked fires after the mouse release, by which time the filter has stored that
    // release's modifiers. Shift-click therefore adds a key instead of replacing the keys.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        Guard([this, column] { SortOnColumn(column, m_clickModifiers.testFlag(Qt::ShiftModifier)); });
    });
    layout->addWidget(m_grid, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sbStatus"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    resize(1000, 500);
}

void TfrmProjectSummary::Guard(const std::function<void()>& work)
{
    // Any exception from `work` is shown to the user as an error text that may draw on the
    // database, instead of escaping into Qt's event loop.
    GuardedCall(work, [this](const std::exception& e) { m_ui.ShowError(ApplicationErrorText(e, m_db)); });
}

void TfrmProjectSummary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag is set before queueing, so a second show before the queued fill runs does not queue
    // another fill.
    if (!m_filled) {
        m_filled = true;
        // Queued so that showEvent returns and the window, with its wait label, paints before the
        // slow fill begins.
        QMetaObject::invokeMethod(this, [this] { Guard([this] { FillGrid(); }); }, Qt::QueuedConnection);
    }
}

bool TfrmProjectSummary::eventFilter(QObject* watched, QEvent* event)
{
    // Both press and release are recorded, so the modifiers read in the sectionClicked handler
    // belong to the click that caused it.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        m_clickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    return QDialog::eventFilter(watched, event);
}

void TfrmProjectSummary::FillGrid()
{
    // Also set here so that a direct call marks the grid filled and a later first show does not
    // fill it twice.
    m_filled = true;
    m_wait->show();
    // The busy cursor lasts until FillGrid returns, including through an exception from the
    // summary.
    TBusyCursor busy(m_ui);
    const TProjectSummary summary(m_db, m_projectId, m_runDirectory, m_ui);
    m_grid->clear();
    // The column count is taken from the summary's titles. Rows are then added one at a time
    // below.
    m_grid->setColumnCount(int(summary.Titles().size()));
    m_grid->setHorizontalHeaderLabels(summary.Titles());
    m_grid->setRowCount(0);
    for (int r = 0; r < summary.RowCount(); ++r) {
        const QStringList row = summary.Row(r);
        m_grid->insertRow(r);
        for (int c = 0; c < row.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(row[c]));
        m_grid->resizeColumnsToContents();
        // Events are processed after each row, so other queued events and user input can run while
        // the grid is still filling.
        m_ui.ProcessEvents(); // the user sees the rows come in
    }
    m_grid->resizeColumnsToContents();
    m_wait->hide();
    m_status->showMessage(Format("Runs found: %d", {summary.RowCount()}));
    // With no runs, the grid has titles but no rows, the status reads "Runs found: 0", and a
    // warning follows.
    if (summary.RowCount() == 0)
        m_ui.ShowWarning(QLatin1String(kNoValidProjectOutput));
}

QStringList TfrmProjectSummary::Titles() const
{
    QStringList titles;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        titles << m_grid->horizontalHeaderItem(c)->text();
    return titles;
}

QList<QStringList> TfrmProjectSummary::Rows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_grid->columnCount(); ++c)
            row << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

void TfrmProjectSummary::SetRows(const QList<QStringList>& rows)
{
    // Writes the texts into the grid's existing items in place. The row and column counts stay as
    // they are, and items are not moved or recreated.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m_grid->item(r, c)->setText(rows[r][c]);
}

void TfrmProjectSummary::SortOnColumn(int column, bool shift)
{
    // The keys from earlier clicks are kept in m_sortKeys, so a Shift-click extends the previous
    // order rather than starting over.
    m_sortKeys = SortKeysAfterClick(m_sortKeys, column, shift);
    // The cell texts are sorted as a copy and written back, leaving the grid's items where they
    // are.
    QList<QStringList> rows = Rows();
    SortRows(rows, m_sortKeys);
    SetRows(rows);
    // The header can show only one indicator, so it shows the first key's column and direction.
    const TSortKey& first = m_sortKeys.first();
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(first.Column, first.Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmProjectSummary::CopyToClipboard()
{
    // The text is built from the titles and the rows in their current, possibly sorted, order.
    QApplication::clipboard()->setText(GridClipboardText(Titles(), Rows()));
}

void TfrmProjectSummary::ShowInBrowser()
{
    TReportTable table;
    // A hidden column gets width 0, so the report still has one width per column.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        table.ColumnWidths << (m_grid->isColumnHidden(c) ? 0 : m_grid->columnWidth(c));
    // The title row comes first, followed by the data rows in their current grid order.
    table.Rows << Titles() << Rows();
    TMirandoReport report = MakeProjectSummaryReport(m_description, m_clock.Today(), table);
    // The report is finished before it is shown.
    report.Finish();
    report.Show(m_opener, m_ui);
}
