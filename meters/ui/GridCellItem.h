#pragma once

#include <QTableWidgetItem>

// A cell of a ColumnGrid. Its accessible text (the name a screen reader says) is not stored but
// asked of the grid each time, so that it follows the column titles and the language wherever they
// change; the cell's own text, which the name no longer carries, is its accessible description.
class GridCellItem : public QTableWidgetItem {
public:
    GridCellItem() = default;

    QVariant data(int role) const override;
    QTableWidgetItem *clone() const override;
};
