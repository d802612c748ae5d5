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
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // The user's edit of a cell went into the model (not a text set by the program).
    void textTyped(int row, int column, const QString &text) const;
};
