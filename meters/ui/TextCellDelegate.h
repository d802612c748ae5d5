#pragma once

#include <QStyledItemDelegate>

// Draws a text cell with narrow margins and without shortening the text with "...", so that the
// short numbers of narrow columns ("0x2C" in a key byte column) stay readable.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int LeftMargin = 2;
    static constexpr int RightMargin = 1;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
