#pragma once
// The string grid of the editing windows: a header row and data rows below it,
// addressed the way the windows think of them, row 0 being the header and data
// row r the r-th row of the table. Whole rows are selected; a change of the
// selected row that the user starts (mouse, cursor keys) is asked for first and
// may be refused; clicking a column header sorts the rows, announced before and
// after so the selection can be kept.
#include <QTableWidget>

#include <functional>

class QKeyEvent;

class DacGrid : public QTableWidget {
public:
    explicit DacGrid(QWidget* parent = nullptr);

    // --- rows and cells (row 0 is the header) ------------------------------------
    int RowCount() const { return rowCount() + 1; }
    // At least two: the header and one data row.
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }
    void SetColCount(int columns);
    void SetColWidth(int column, int width);
    QString Cells(int column, int row) const;
    void SetCells(int column, int row, const QString& text);
    // A picture in a cell (a lock on a predefined row); a null icon removes it.
    void SetCellIcon(int column, int row, const QIcon& icon);
    QIcon CellIcon(int column, int row) const;
    // The picture of a row that may not be changed (a predefined record).
    static QIcon LockIcon();
    // The header texts, column 0 first.
    QStringList ColumnTitles() const;

    // --- selection ---------------------------------------------------------------------
    // The selected data row; 0 when there is none.
    int Row() const;
    // Selects and shows the row without asking anybody.
    void SelectRow(int row);
    // Moves to the row as the user's own move would: asks OnBeforeRowChange first.
    bool MoveToRow(int row);

    // --- sorting -----------------------------------------------------------------------
    // -1 until a sort happened.
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    // Sorts the data rows by the texts of one column: as numbers when both cells
    // read as numbers, otherwise as texts without regard to case. Asks nobody.
    void SortRows(int column, Qt::SortOrder order);
    // A click on a column header: OnBeforeSort may refuse; the same column again
    // turns the order round.
    void HeaderClicked(int column);

    // The grid's hint text, as the hint handler gives it.
    QString HintText() const { return OnHint ? OnHint() : QString(); }

    // --- events (empty = detached) ----------------------------------------------------------
    std::function<void(int oldRow, int newRow, bool& allow)> OnBeforeRowChange;
    std::function<void(int column, bool& allow)> OnBeforeSort;
    std::function<void(int column)> OnAfterSort;
    std::function<void(QKeyEvent* event)> OnKeyReleased;
    std::function<QString()> OnHint;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Typing letters does not jump between rows: every move of the selection is asked for.
    void keyboardSearch(const QString&) override {}
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool AskRowChange(int newRow);
    QTableWidgetItem* CellItem(int column, int row, bool create);

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
