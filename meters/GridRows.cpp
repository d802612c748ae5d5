#include "meters/GridRows.h"

namespace {

bool isDataRow(int row, const GridTexts &grid) {
    return row >= 1 && row < grid.size();
}

// Columns 1 to the last of `to` take the texts of `from`; column 0 stays.
void copyDataCells(const QStringList &from, QStringList &to) {
    for (qsizetype column = 1; column < to.size(); ++column)
        to[column] = column < from.size() ? from[column] : QString();
}

void clearDataCells(QStringList &row) {
    for (qsizetype column = 1; column < row.size(); ++column)
        row[column].clear();
}

} // namespace

void deleteGridRow(int row, GridTexts &grid) {
    if (!isDataRow(row, grid))
        return;
    const int last = int(grid.size()) - 1;
    for (int r = row; r < last; ++r)
        copyDataCells(grid[r + 1], grid[r]);
    clearDataCells(grid[last]);
}

void insertGridRow(int row, GridTexts &grid) {
    if (!isDataRow(row, grid))
        return;
    const int last = int(grid.size()) - 1;
    for (int r = last - 1; r >= row; --r)
        copyDataCells(grid[r], grid[r + 1]);
    clearDataCells(grid[row]);
}
