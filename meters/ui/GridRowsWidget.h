#pragma once

#include "meters/GridRows.h"

class QTableWidget;

// The grid row operations on a table widget whose row 0 and column 0 are fixed: the cells' texts
// are taken out, moved by the GUI-free operations and put back.
GridTexts gridTexts(const QTableWidget *grid);
// Sets every cell's text; cells without an item get one.
void setGridTexts(QTableWidget *grid, const GridTexts &texts);

void deleteGridRow(int row, QTableWidget *grid);
void insertGridRow(int row, QTableWidget *grid);
