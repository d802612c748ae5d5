/*
 * Answers the accessible name from the grid and the accessible description from the cell's text,
 * leaving other roles to QTableWidgetItem.
 */
#include "meters/ui/GridCellItem.h"

#include "meters/ui/ColumnGrid.h"

QVariant GridCellItem::data(int role) const {
    if (role == Qt::AccessibleTextRole) {
        if (const auto *grid = qobject_cast<const ColumnGrid *>(tableWidget())) {
            // An empty name falls through to the stored value.
            if (const QString name = grid->cellName(row(), column()); !name.isEmpty())
                return name;
        }
    }
    if (role == Qt::AccessibleDescriptionRole) {
        if (const QVariant own = QTableWidgetItem::data(role); own.isValid())
            return own;
        return text();
    }
    return QTableWidgetItem::data(role);
}

QTableWidgetItem *GridCellItem::clone() const {
    return new GridCellItem(*this);
}
