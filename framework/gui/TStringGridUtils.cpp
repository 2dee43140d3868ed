/*
 * Builds tab-separated clipboard text from a range of grid rows and puts it on the system
 * clipboard. CopyRowsToClipboard only passes the text from RowsText to the clipboard, so
 * RowsText's row-range checks guard both.
 */
#include "TStringGridUtils.h"

#include "DacGrid.h"

#include "DACErrors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

QString TStringGridUtils::RowsText(const DacGrid& grid, int fromRow, int toRow)
{
    // Both bounds are checked before any cell is read, and a single row (toRow == fromRow) is
    // allowed; in a grid of 5 rows, 1..4 passes but 2..5 fails on toRow.
    DAC_ASSERT(fromRow >= 0 && fromRow < grid.RowCount(),
               Format(QStringLiteral("TStringGridUtils.RowsText : Illegal row index (%d)"), {fromRow}));
    DAC_ASSERT(toRow >= fromRow && toRow < grid.RowCount(),
               Format(QStringLiteral("TStringGridUtils.RowsText : Illegal row index (%d)"), {toRow}));
    // A snapshot of the cells first: the text stays whole even if the grid changes
    // while the clipboard takes it.
    QString text;
    for (int row = fromRow; row <= toRow; ++row) {
        QStringList cells;
        for (int column = 0; column < grid.ColCount(); ++column)
            cells << grid.Cells(column, row);
        // A row with cells "7" and "Rice" becomes "7\tRice\r\n"; the last row also ends in CR LF.
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

void TStringGridUtils::CopyRowsToClipboard(const DacGrid& grid, int fromRow, int toRow)
{
    const QString text = RowsText(grid, fromRow, toRow);
    QGuiApplication::clipboard()->setText(text);
}
