#include "listen/ui/RssiBarDelegate.h"

#include <QPainter>

void RssiBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    const QVariant dbm = index.data(Qt::UserRole);
    if (dbm.isValid()) {
        const double share = qBound(0.0, (dbm.toDouble() + 110.0) / 70.0, 1.0);
        QRect bar = option.rect.adjusted(2, 3, -2, -3);
        bar.setWidth(int(bar.width() * share));
        painter->fillRect(bar, share > 0.4 ? QColor(150, 215, 150) : QColor(240, 200, 120));
    }
    QStyledItemDelegate::paint(painter, option, index);
}
