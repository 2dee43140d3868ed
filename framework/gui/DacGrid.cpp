/*
 * Maps the grid's one-based rows, with row 0 as the header, onto QTableWidget's zero-based data
 * rows, creating header and cell items when they are first written. Every change of current row
 * the user starts, by mouse press, double click or cursor keys, goes through AskRowChange, which
 * calls OnBeforeRowChange and then checks the row range again. Drags and keyboard search are
 * swallowed so no move can get past the question. A header click runs OnBeforeSort, SortRows and
 * OnAfterSort in that order. SortRows takes every item out, sorts rows on precomputed keys and
 * puts them back.
 */
#include "DacGrid.h"

#include "WholeNumber.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Numbers in cells may be written with either decimal separator.
std::optional<double> CellNumber(const QString& text)
{
    // An empty or blank cell has no number and sorts as empty text.
    std::string s = text.trimmed().toStdString();
    if (s.empty())
        return std::nullopt;
    // Comma becomes point, so "1,5" and "1.5" both read as 1.5; text that does not parse stays a
    // text key.
    std::replace(s.begin(), s.end(), ',', '.');
    double value = 0;
    if (!ParseWhole(s, value))
        return std::nullopt;
    return value;
}

// A row's cell in the sort column, read once per sort rather than on every comparison.
struct TSortKey {
    QString text;
    std::optional<double> number;
};

int CompareKeys(const TSortKey& a, const TSortKey& b)
{
    // Numbers are compared only when both cells are numeric, so "9" sorts before "10"; "10"
    // against "abc" falls back to case-insensitive text.
    if (a.number && b.number)
        return *a.number < *b.number ? -1 : (*a.number > *b.number ? 1 : 0);
    return a.text.compare(b.text, Qt::CaseInsensitive);
}

} // namespace

DacGrid::DacGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting stays off, so rows are reordered only through HeaderClicked and SortRows.
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { HeaderClicked(column); });
    // One data row to start, matching the minimum that SetRowCount keeps.
    setRowCount(1);
}

// rows counts the header: SetRowCount(5) gives 4 data rows, and 0, 1 or 2 all give one.
void DacGrid::SetRowCount(int rows) { setRowCount(std::max(rows, 2) - 1); }

void DacGrid::SetColCount(int columns)
{
    const int old = columnCount();
    setColumnCount(columns);
    // Only columns added now get an empty header item; existing headers keep their text.
    for (int c = old; c < columns; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem());
}

void DacGrid::SetColWidth(int column, int width) { setColumnWidth(column, width); }

QTableWidgetItem* DacGrid::CellItem(int column, int row, bool create)
{
    // Row 0 addresses the header item; with create false a missing item comes back as null.
    if (row == 0) {
        QTableWidgetItem* header = horizontalHeaderItem(column);
        if (!header && create) {
            header = new QTableWidgetItem();
            setHorizontalHeaderItem(column, header);
        }
        return header;
    }
    QTableWidgetItem* cell = item(row - 1, column);
    if (!cell && create) {
        cell = new QTableWidgetItem();
        setItem(row - 1, column, cell);
    }
    return cell;
}

QString DacGrid::Cells(int column, int row) const
{
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    return cell ? cell->text() : QString();
}

void DacGrid::SetCells(int column, int row, const QString& text)
{
    // row may equal rowCount() because data rows are one-based; row 0 writes the header text, and
    // out-of-range calls do nothing.
    if (column < 0 || column >= columnCount() || row < 0 || row > rowCount())
        return;
    CellItem(column, row, true)->setText(text);
}

void DacGrid::SetCellIcon(int column, int row, const QIcon& icon)
{
    // Icons go only on data rows, never on the header.
    if (column < 0 || column >= columnCount() || row < 1 || row > rowCount())
        return;
    CellItem(column, row, true)->setIcon(icon);
}

QIcon DacGrid::CellIcon(int column, int row) const
{
    const QTableWidgetItem* cell = row >= 1 ? item(row - 1, column) : nullptr;
    return cell ? cell->icon() : QIcon();
}

QIcon DacGrid::LockIcon()
{
    // The 16x16 picture is drawn again on every call: a grey shackle arc with two legs over a
    // rounded gold body with a dark keyhole.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    painter.drawLine(QPointF(4, 6), QPointF(4, 8));
    painter.drawLine(QPointF(12, 6), QPointF(12, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 160, 40));
    painter.drawRoundedRect(QRectF(2, 7, 12, 8), 1.5, 1.5);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QRectF(7, 9.5, 2, 2));
    painter.end();
    return QIcon(picture);
}

QStringList DacGrid::ColumnTitles() const
{
    QStringList titles;
    for (int c = 0; c < columnCount(); ++c)
        titles << Cells(c, 0);
    return titles;
}

int DacGrid::Row() const
{
    const int current = currentRow();
    // Qt's -1 for no current row becomes 0; otherwise the row is shifted up by one.
    return current < 0 ? 0 : current + 1;
}

void DacGrid::SelectRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    // The current column is kept and clamped to the last column; with no current column the first
    // one is used.
    const int column = std::max(currentColumn(), 0);
    setCurrentCell(row - 1, std::min(column, std::max(columnCount() - 1, 0)),
                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (QTableWidgetItem* cell = item(row - 1, 0))
        scrollToItem(cell);
}

bool DacGrid::AskRowChange(int newRow)
{
    const int oldRow = Row();
    if (newRow == oldRow)
        return true;
    bool allow = true;
    // The handler may set allow to false; it is called with both rows in the grid's one-based
    // numbering.
    if (OnBeforeRowChange)
        OnBeforeRowChange(oldRow, newRow, allow);
    // Answering the question may have rebuilt the rows (an insert given up).
    return allow && newRow >= 1 && newRow < RowCount();
}

bool DacGrid::MoveToRow(int row)
{
    // RowCount includes the header, so the data rows are 1 to RowCount()-1.
    if (row < 1 || row >= RowCount())
        return false;
    if (!AskRowChange(row))
        return false;
    SelectRow(row);
    return true;
}

void DacGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // Only a press on a different row is taken over; a press on the current row gets Qt's normal
    // handling.
    if (target.isValid() && target.row() != currentRow()) {
        // The question is a modal window: the press is taken here, and the view
        // never sees a press whose release went to the question.
        event->accept();
        if (AskRowChange(target.row() + 1)) {
            // The clicked cell becomes current only after the change was allowed; a refusal leaves
            // selection and cursor where they were.
            setCurrentCell(target.row(), target.column(), QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        }
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void DacGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // A double click on another row is handled like a press, so it is asked for too.
    if (target.isValid() && target.row() != currentRow()) {
        mousePressEvent(event);
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void DacGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with a button down would move the selection past the question.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

QModelIndex DacGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Qt works out where the key would go; a refused move returns the current index, so the cursor
    // stays.
    const QModelIndex target = QTableWidget::moveCursor(action, modifiers);
    if (target.isValid() && target.row() != currentRow() && !AskRowChange(target.row() + 1))
        return currentIndex();
    return target;
}

void DacGrid::keyReleaseEvent(QKeyEvent* event)
{
    // The base class handles the key first, so the handler sees the grid after any move.
    QTableWidget::keyReleaseEvent(event);
    if (OnKeyReleased)
        OnKeyReleased(event);
}

bool DacGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && OnHint) {
        // Returning true keeps Qt from showing a tooltip of its own; without OnHint the default
        // handling runs.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), OnHint(), viewport());
        return true;
    }
    return QTableWidget::viewportEvent(event);
}

void DacGrid::HeaderClicked(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    bool allow = true;
    if (OnBeforeSort)
        OnBeforeSort(column, allow);
    if (!allow)
        return;
    // Only a second click on a column sorted ascending turns the order round; a new column, or one
    // sorted descending, sorts ascending.
    const Qt::SortOrder order = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                            : Qt::AscendingOrder;
    SortRows(column, order);
    if (OnAfterSort)
        OnAfterSort(column);
}

void DacGrid::SortRows(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    // Sort state and header indicator are set before the rows move, so OnAfterSort reads the new
    // column and order.
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    const int rows = rowCount();
    const int columns = columnCount();
    struct TTakenRow {
        TSortKey key;
        std::vector<QTableWidgetItem*> cells;
    };
    std::vector<TTakenRow> taken(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        TTakenRow& row = taken[std::size_t(r)];
        row.cells.resize(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.cells[std::size_t(c)] = takeItem(r, c);
        // A row without an item in the sort column keeps an empty text and no number.
        if (const QTableWidgetItem* cell = row.cells[std::size_t(column)])
            row.key = {cell->text(), CellNumber(cell->text())};
    }
    // The stable sort keeps rows with equal keys in their previous order, so ties keep the order
    // of an earlier sort.
    std::stable_sort(taken.begin(), taken.end(), [order](const TTakenRow& a, const TTakenRow& b) {
        const int c = CompareKeys(a.key, b.key);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // Items return at their new row in the same column; empty cells stay empty.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (QTableWidgetItem* cell = taken[std::size_t(r)].cells[std::size_t(c)])
                setItem(r, c, cell);
}
