#include "meters/ui/CheckBoxDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
QStyle *styleOf(const QStyleOptionViewItem &option) {
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

QRect CheckBoxDelegate::boxRect(const QStyleOptionViewItem &option) {
    QStyle *style = styleOf(option);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

void CheckBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const bool ticked = isTicked(cell.text);
    cell.text.clear(); // the box stands for the text
    QStyle *style = styleOf(option);
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    QStyleOptionButton box;
    box.rect = boxRect(option);
    box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool CheckBoxDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index) {
    const auto plainLeftOnBox = [&option](const QMouseEvent *mouse) {
        return mouse->button() == Qt::LeftButton && !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
               boxRect(option).contains(mouse->position().toPoint());
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Not taken: the grid still makes the cell current and may start a selection from it.
        m_pressed = plainLeftOnBox(static_cast<QMouseEvent *>(event)) ? QPersistentModelIndex(index)
                                                                       : QPersistentModelIndex();
        return false;
    case QEvent::MouseButtonRelease: {
        const bool sameBox = m_pressed.isValid() && m_pressed == index;
        m_pressed = QPersistentModelIndex();
        if (!sameBox || !plainLeftOnBox(static_cast<QMouseEvent *>(event)))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click: swallowed so that no editor opens; its release
        // toggles again like any click.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = plainLeftOnBox(mouse) ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return boxRect(option).contains(mouse->position().toPoint());
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    return model->setData(index, toggled(index.data(Qt::EditRole).toString()), Qt::EditRole);
}
