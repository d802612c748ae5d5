#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// A grid column whose cells hold "Y" or "N": shown as a centred check box, ticked for "Y".
// Clicking the box or pressing Space writes "Y" when it was not ticked, else "N"; an empty cell
// shows unticked and stays empty until it is touched. A click is a press and a release on the same
// box without Shift or Ctrl: a range selection started, extended or ended on a box ticks nothing.
class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static bool isTicked(const QString &text) { return text == QLatin1String("Y"); }
    static QString toggled(const QString &text) {
        return isTicked(text) ? QStringLiteral("N") : QStringLiteral("Y");
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The box inside a cell.
    static QRect boxRect(const QStyleOptionViewItem &option);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // The box the left button went down on without Shift or Ctrl; invalid otherwise.
    QPersistentModelIndex m_pressed;
};
