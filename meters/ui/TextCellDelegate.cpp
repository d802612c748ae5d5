/*
 * Paints a cell in two passes, first everything but the text through the style, then the text
 * itself, and reports user edits once the model has them.
 */
#include "meters/ui/TextCellDelegate.h"

#include <QApplication>
#include <QPainter>

void TextCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // Left in place, the text would be drawn twice, once shortened by the style.
    cell.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    const bool selected = cell.state & QStyle::State_Selected;
    painter->save();
    // Unshortened text can be wider than its cell; the clip keeps it off the neighbours.
    painter->setClipRect(cell.rect);
    painter->setFont(cell.font);
    painter->setPen(
        cell.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(cell.rect.adjusted(LeftMargin, 0, -RightMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      text);
    painter->restore();
}

void TextCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const {
    QStyledItemDelegate::setModelData(editor, model, index);
    // The text is read back from the model, so receivers get what was stored there.
    emit textTyped(index.row(), index.column(), index.data(Qt::EditRole).toString());
}
