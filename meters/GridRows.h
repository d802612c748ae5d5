#pragma once

#include <QList>
#include <QStringList>

// The cell texts of a grid, by row and then by column. Row 0 and column 0 are the grid's fixed
// header row and column (titles, row numbers); the row operations never touch them.
using GridTexts = QList<QStringList>;

// Removes the contents of data row `row`: every row below it moves up by one (columns 1 to the
// last) and the last row becomes empty. Column 0 keeps its row numbers. A row outside 1 to the
// last row changes nothing.
void deleteGridRow(int row, GridTexts &grid);

// Opens an empty data row at `row`: it and the rows below it move down by one (columns 1 to the
// last); what the last row held is lost. On the last row it only empties that row. A row outside
// 1 to the last row changes nothing.
void insertGridRow(int row, GridTexts &grid);
