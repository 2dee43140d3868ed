#pragma once
// Grid rows as clipboard text: the cells of each row from column 0 (the item-ID
// column included) joined with tabs, every row followed by CR LF.
#include <QString>

class DacGrid;

class TStringGridUtils {
public:
    // Rows `fromRow` to `toRow` (row 0 is the header), both inside the grid.
    static QString RowsText(const DacGrid& grid, int fromRow, int toRow);
    static void CopyRowsToClipboard(const DacGrid& grid, int fromRow, int toRow);
};
