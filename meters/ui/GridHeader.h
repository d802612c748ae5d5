#pragma once

#include <QHeaderView>
#include <QList>

// Shows a grid's fixed row 0 (horizontal) or fixed column 0 (vertical) as its header, so that the
// titles and row numbers stay in place while the data scrolls. The texts are the cells' own; a run
// of merged sections is drawn as one cell with the title of its first section.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(Qt::Orientation orientation, QWidget *parent);

    // Room between a title and the sides of its cell.
    static constexpr int TextMargin = 2;

    void mergeSections(int first, int count);
    // The first and last section of the merged run that holds `logicalIndex` (itself when unmerged).
    std::pair<int, int> mergedRun(int logicalIndex) const;
    QString sectionText(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QList<std::pair<int, int>> m_merges; // first, count
};
