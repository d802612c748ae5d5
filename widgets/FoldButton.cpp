#include "widgets/FoldButton.h"

#include "widgets/WindowStyle.h"

#include <QEvent>
#include <QPainter>

FoldButton::FoldButton(Direction direction, QWidget *parent)
    : QAbstractButton(parent), m_direction(direction) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it (Space or Enter folds); a click does not take the focus from the fields.
    setFocusPolicy(Qt::TabFocus);
    resize(11, 11);
}

bool FoldButton::event(QEvent *event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void FoldButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QColor fill = WindowStyle::WindowColour;
    if (isDown())
        fill = WindowStyle::PressedColour;
    else if (underMouse() || hasFocus())
        fill = WindowStyle::HotColour;
    p.setPen(WindowStyle::TitleGrey);
    p.setBrush(fill);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // A filled triangle: point up to collapse, point down to expand.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(WindowStyle::TitleGrey.darker(150));
    const qreal w = width(), h = height();
    QPolygonF arrow;
    if (m_direction == Collapse)
        arrow << QPointF(w / 2, h * 0.28) << QPointF(w * 0.82, h * 0.70) << QPointF(w * 0.18, h * 0.70);
    else
        arrow << QPointF(w * 0.18, h * 0.30) << QPointF(w * 0.82, h * 0.30) << QPointF(w / 2, h * 0.72);
    p.drawPolygon(arrow);
}
