#include "meters/ui/GridRowsWidget.h"

#include <QTableWidget>

GridTexts gridTexts(const QTableWidget *grid) {
    GridTexts texts;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item = grid->item(r, c);
            row << (item ? item->text() : QString());
        }
        texts << row;
    }
    return texts;
}

void setGridTexts(QTableWidget *grid, const GridTexts &texts) {
    for (int r = 0; r < grid->rowCount() && r < texts.size(); ++r) {
        for (int c = 0; c < grid->columnCount() && c < texts[r].size(); ++c) {
            if (QTableWidgetItem *item = grid->item(r, c)) {
                if (item->text() != texts[r][c])
                    item->setText(texts[r][c]);
            } else {
                grid->setItem(r, c, new QTableWidgetItem(texts[r][c]));
            }
        }
    }
}

void deleteGridRow(int row, QTableWidget *grid) {
    GridTexts texts = gridTexts(grid);
    deleteGridRow(row, texts);
    setGridTexts(grid, texts);
}

void insertGridRow(int row, QTableWidget *grid) {
    GridTexts texts = gridTexts(grid);
    insertGridRow(row, texts);
    setGridTexts(grid, texts);
}
