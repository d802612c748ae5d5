/*
 * Paints both row icons with one helper; the callers choose only the sign's colour and whether the
 * upright stroke turns a minus into a plus.
 */
#include "meters/ui/RowGlyphs.h"

#include <QPainter>
#include <QPixmap>

namespace RowGlyphs {

namespace {

// A 48 x 48 picture: three table rows and a round sign at the bottom right.
QIcon tableWithSign(const QColor &colour, bool plus) {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(100, 100, 100), 2));
    p.setBrush(Qt::white);
    // The row tops are at 6, 17 and 28, so the last row ends at 39, where the column line stops
    // too.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(4, 6 + i * 11, 30, 11));
    p.drawLine(QPointF(14, 6), QPointF(14, 39));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF centre(35, 35);
    p.drawEllipse(centre, 12, 12);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(6, 0), centre + QPointF(6, 0));
    if (plus)
        p.drawLine(centre - QPointF(0, 6), centre + QPointF(0, 6));
    // Painting ends before the pixmap is handed to the icon, because a pixmap should not be copied
    // while a painter is active on it.
    p.end();
    return QIcon(picture);
}

} // namespace

QIcon deleteRow() {
    return tableWithSign(QColor(200, 40, 40), false);
}
QIcon insertRow() {
    return tableWithSign(QColor(40, 150, 60), true);
}

} // namespace RowGlyphs
