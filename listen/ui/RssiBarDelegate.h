#pragma once

#include <QStyledItemDelegate>

// Draws an RSSI cell as a bar behind its text: empty at -110 dBm, full at -40 dBm (the value in
// Qt::UserRole; a cell without one, a receiver's level of unknown unit, is text alone).
class RssiBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
