/*
 * Draws header sections with texts read from the model's cells in row 0 or column 0 instead of its
 * header data. Merged runs are kept in a list; paintSection looks up the run of a section there
 * and draws that section's slice of the shared cell.
 */
#include "meters/ui/GridHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
}

void GridHeader::mergeSections(int first, int count) {
    m_merges.append({first, count});
    viewport()->update();
}

// A run stored as first 6 and count 16 gives {6, 21} for sections 6 to 21. If runs overlap, the
// one added first wins.
std::pair<int, int> GridHeader::mergedRun(int logicalIndex) const {
    for (const auto &[first, count] : m_merges)
        if (logicalIndex >= first && logicalIndex < first + count)
            return {first, first + count - 1};
    return {logicalIndex, logicalIndex};
}

QString GridHeader::sectionText(int logicalIndex) const {
    if (!model())
        return {};
    const QModelIndex cell =
        orientation() == Qt::Horizontal ? model()->index(0, logicalIndex) : model()->index(logicalIndex, 0);
    return cell.data(Qt::DisplayRole).toString();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    const auto [first, last] = mergedRun(logicalIndex);
    QRect cell = rect;
    if (first != last) {
        // The whole merged cell, of which this section paints its own part.
        const int start = sectionViewportPosition(first);
        const int end = sectionViewportPosition(last) + sectionSize(last);
        if (orientation() == Qt::Horizontal)
            cell = QRect(start, rect.top(), end - start, rect.height());
        else
            cell = QRect(rect.left(), start, rect.width(), end - start);
    }
    painter->save();
    // Each section draws the whole merged cell with its centred title, and the clip keeps only its
    // own slice. Without it, a section would paint over its neighbours in the run.
    painter->setClipRect(rect);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = cell;
    option.section = logicalIndex;
    option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(cell.adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignCenter | Qt::TextWordWrap,
                      sectionText(first));
    painter->restore();
}
