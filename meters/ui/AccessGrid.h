#pragma once

#include "meters/AccessList.h"

// Where the access list stands in the wM-Bus Access grid. The grid has one fixed row above the
// meters (the column titles) and one fixed column before their cells (the row numbers); every
// other count and position comes from the list.
namespace AccessGrid {

constexpr int TitleRows = 1;     // row 0
constexpr int NumberColumns = 1; // column 0

constexpr int RowCount = TitleRows + AccessMaxRows;
constexpr int ColumnCount = NumberColumns + AccessColumnCount;

// The grid row of the list's meter `index` (from 0), and the grid column of the cell `cell`.
constexpr int row(int index) {
    return TitleRows + index;
}
constexpr int column(int cell) {
    return NumberColumns + cell;
}

constexpr int FirstRow = row(0);
constexpr int LastRow = row(AccessMaxRows - 1);
constexpr int FirstKeyColumn = column(AccessKey1);
constexpr int LastKeyColumn = column(AccessKey1 + AccessKeyBytes - 1);

} // namespace AccessGrid
