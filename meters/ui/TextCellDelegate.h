#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Draws a text cell with narrow margins and without shortening the text with "...", so that the
// short numbers of narrow columns ("0x2C" in a key byte column) stay readable.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int LeftMargin = 2;
    static constexpr int RightMargin = 1;

    // The text a cell keeps of what was typed into column `column`; none: the text as typed.
    using TypedTextForm = std::function<QString(int column, const QString &text)>;
    void setTypedTextForm(TypedTextForm form) { m_typedTextForm = std::move(form); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TypedTextForm m_typedTextForm;
};
