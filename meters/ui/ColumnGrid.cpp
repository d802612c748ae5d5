#include "meters/ui/ColumnGrid.h"

#include "meters/ui/CheckBoxDelegate.h"
#include "meters/ui/GridCellItem.h"
#include "meters/ui/GridHeader.h"
#include "meters/ui/TextCellDelegate.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include <utility>

namespace {
// Room beside the longest word of a title, and above and below its lines.
constexpr int TitleWordMargin = 8;
constexpr int TitleLinesMargin = 6;
} // namespace

ColumnGrid::ColumnGrid(int rows, int columns, QWidget *parent) : QTableWidget(rows, columns, parent) {
    // The headers are replaced first because hidden sections, sizes and resize modes are stored in
    // them and would be lost with a later replacement.
    m_titleHeader = new GridHeader(Qt::Horizontal, this);
    m_numberHeader = new GridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_titleHeader);
    setVerticalHeader(m_numberHeader);
    m_titleHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_numberHeader->setSectionResizeMode(QHeaderView::Fixed);
    // A click on a row number selects the row (for Ctrl+C, Delete Row); dragging over the
    // numbers selects several.
    m_numberHeader->setSectionsClickable(true);
    m_checkDelegate = new CheckBoxDelegate(this);
    m_textDelegate = new TextCellDelegate(this);
    setItemDelegate(m_textDelegate);
    connect(m_textDelegate, &TextCellDelegate::textTyped, this, &ColumnGrid::cellTyped);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto *item = new GridCellItem;
            item->setFlags(r == 0 || c == 0 ? Qt::ItemIsEnabled
                                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            setItem(r, c, item);
        }
    }
    // The fixed row and column are shown by the headers, not as cells.
    setRowHidden(0, true);
    setColumnHidden(0, true);
    // The headers draw the texts of these cells, so a change there needs a repaint. A change that
    // starts at cell (0, 0) meets both conditions.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &topLeft) {
        if (topLeft.row() == 0)
            m_titleHeader->viewport()->update();
        if (topLeft.column() == 0) {
            m_numberHeader->viewport()->update();
            if (m_corner)
                m_corner->update();
        }
    });

    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner) {
        m_corner->setEnabled(false); // no "select all" from the corner: it is the title of column 0
        m_corner->installEventFilter(this);
    }

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);
    // Cells the grid makes itself (a paste into a cell without an item) are named too.
    setItemPrototype(new GridCellItem);
}

void ColumnGrid::setCellNameTemplate(const QString &nameTemplate) {
    m_cellNameTemplate = nameTemplate;
}

QString ColumnGrid::cellName(int row, int column) const {
    if (m_cellNameTemplate.isEmpty() || row < 1 || column < 1 || row >= rowCount() || column >= columnCount())
        return {};
    const auto [first, last] = m_titleHeader->mergedRun(column);
    // A merged title stands in the first cell of its run: in a run that starts at column 6, column
    // 10 gets that title followed by 10 - 6 + 1 = 5.
    QString title = cellText(0, first).simplified();
    if (first != last)
        title += u' ' + QString::number(column - first + 1);
    QString number = cellText(row, 0).trimmed();
    if (number.isEmpty())
        number = QString::number(row);
    // Both texts go in with one call, so a %2 inside a title is not taken for the place of the
    // number.
    return m_cellNameTemplate.arg(title, number);
}

void ColumnGrid::mergeHeaderCells(int first, int count) {
    setSpan(0, first, 1, count);
    m_titleHeader->mergeSections(first, count);
}

std::pair<int, int> ColumnGrid::mergedHeaderRun(int column) const {
    return m_titleHeader->mergedRun(column);
}

void ColumnGrid::setCheckBoxColumn(int column) {
    m_checkColumns.append(column);
    setItemDelegateForColumn(column, m_checkDelegate);
    // Typed text never reaches these cells; the box is ticked and unticked instead.
    for (int r = 1; r < rowCount(); ++r)
        item(r, column)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

// Giving an item a new background emits cellChanged too, so a slot on that signal that colours
// cells must guard against calling itself.
void ColumnGrid::setColumnColour(int column, const QColor &colour) {
    for (int r = 1; r < rowCount(); ++r)
        item(r, column)->setBackground(colour);
}

void ColumnGrid::setFixedColumnWidth(int width) {
    // Kept as the lower bound for fitColumnsToTitles, so that the column can shrink back to it
    // when a later title is shorter.
    m_leastFixedColumnWidth = width;
    setColumnWidth(0, width);
    m_numberHeader->setFixedWidth(width);
}

int ColumnGrid::fixedColumnWidth() const {
    return m_numberHeader->width();
}

void ColumnGrid::setRowsHeight(int height) {
    m_numberHeader->setMinimumSectionSize(height);
    m_numberHeader->setDefaultSectionSize(height);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
}

void ColumnGrid::fitColumnsToTitles(const QList<int> &leastWidths) {
    const QFontMetrics metrics(m_titleHeader->font());
    const int last = columnCount() - 1;
    auto titleWidth = [&](int column, int least) {
        const QStringList words = cellText(0, column).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words)
            least = std::max(least, metrics.horizontalAdvance(word) + TitleWordMargin);
        return least;
    };
    const int fixedWidth = titleWidth(0, m_leastFixedColumnWidth);
    setColumnWidth(0, fixedWidth);
    m_numberHeader->setFixedWidth(fixedWidth);
    for (int c = 1; c <= last; ++c) {
        // The last column stretches from the width of its title: it never forces scrolling.
        int width = c == last || c >= leastWidths.size() ? 0 : leastWidths[c];
        const auto [first, runLast] = m_titleHeader->mergedRun(c);
        if (first == runLast)
            width = titleWidth(c, width);
        if (c == last)
            m_lastColumnLeast = width;
        setColumnWidth(c, width);
    }
    m_titleHeader->setStretchLastSection(true);

    // Titles wrap at their blanks; the title row is as high as the most wrapped one.
    int titleHeight = m_numberHeader->defaultSectionSize();
    for (int c = 1; c <= last; ++c) {
        const auto [first, runLast] = m_titleHeader->mergedRun(c);
        if (c != first)
            continue;
        int width = 0;
        for (int i = first; i <= runLast; ++i)
            width += columnWidth(i);
        const QRect text = metrics.boundingRect(QRect(0, 0, width - GridHeader::TextMargin * 2, 10000),
                                                Qt::AlignCenter | Qt::TextWordWrap, cellText(0, c));
        titleHeight = std::max(titleHeight, text.height() + TitleLinesMargin);
    }
    m_titleHeader->setFixedHeight(titleHeight);

    updateLeastWidth();
}

void ColumnGrid::updateLeastWidth() {
    // The widths the header gave, not the ones asked for: a style's least section width (wider
    // with some fonts) may have widened a column.
    const int last = columnCount() - 1;
    int columnsWidth = m_numberHeader->width();
    for (int c = 1; c < last; ++c)
        columnsWidth += columnWidth(c);
    columnsWidth += std::max(m_lastColumnLeast, m_titleHeader->minimumSectionSize());
    // Wide enough for every column and the vertical scroll bar: the grid scrolls sideways only when
    // the user widens a column, or where the screen has not the room.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    m_columnsWidth = columnsWidth + scrollBar + 2 * frameWidth();
    setMinimumWidth(std::min(m_columnsWidth, m_widthLimit));
    updateGeometry();
}

QList<int> ColumnGrid::columnWidths() const {
    QList<int> widths;
    for (int c = 1; c < columnCount(); ++c)
        widths << columnWidth(c);
    return widths;
}

void ColumnGrid::setColumnWidths(const QList<int> &widths) {
    // The last column takes the room that is left, whatever it had.
    for (int c = 1; c < columnCount() - 1 && c - 1 < widths.size(); ++c)
        setColumnWidth(c, widths[c - 1]);
    updateLeastWidth();
}

void ColumnGrid::setWidthLimit(int width) {
    m_widthLimit = std::max(1, width);
    setMinimumWidth(std::min(m_columnsWidth, m_widthLimit));
}

QSize ColumnGrid::sizeHint() const {
    int rowsHeight = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (!isRowHidden(r))
            rowsHeight += rowHeight(r);
    return QSize(m_columnsWidth, m_titleHeader->height() + rowsHeight + 2 * frameWidth());
}

void ColumnGrid::setRowOrder(const QList<int> &rows) {
    // Row 0, the hidden title row, stays first.
    int place = 1;
    for (const int row : rows) {
        if (row < 1 || row >= rowCount())
            continue;
        m_numberHeader->moveSection(m_numberHeader->visualIndex(row), place++);
    }
}

void ColumnGrid::showRowsInOrder() {
    for (int row = 1; row < rowCount(); ++row)
        m_numberHeader->moveSection(m_numberHeader->visualIndex(row), row);
}

bool ColumnGrid::rowsInOrder() const {
    for (int row = 1; row < rowCount(); ++row)
        if (m_numberHeader->visualIndex(row) != row)
            return false;
    return true;
}

QString ColumnGrid::cellText(int row, int column) const {
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void ColumnGrid::setCellText(int row, int column, const QString &text) {
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(text);
}

void ColumnGrid::setNextCellAfterEdit(int row, int column) {
    m_nextAfterEdit = QPersistentModelIndex(model()->index(row, column));
}

void ColumnGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    const QPersistentModelIndex next = std::exchange(m_nextAfterEdit, QPersistentModelIndex());
    if (hint != QAbstractItemDelegate::EditNextItem || !next.isValid()) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    setCurrentIndex(next);
    // As Tab does: the next cell opens for typing, unless it is a check box.
    if (next.flags() & Qt::ItemIsEditable)
        edit(next);
}

QList<QStringList> ColumnGrid::selectedBlock(int *row, int *column) const {
    // The bounds start inverted, so without a selection bottom stays less than top and the check
    // after the loop sees it. Clipping to 1 leaves out the fixed cells: a range over rows 0 to 3
    // counts from row 1.
    int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
    for (const QTableWidgetSelectionRange &range : selectedRanges()) {
        top = std::min(top, std::max(1, range.topRow()));
        left = std::min(left, std::max(1, range.leftColumn()));
        bottom = std::max(bottom, range.bottomRow());
        right = std::max(right, range.rightColumn());
    }
    if (bottom < top || right < left) {
        // Nothing selected: the current cell alone.
        top = bottom = currentRow();
        left = right = currentColumn();
        // Without a current data cell the block is empty, and *row and *column are not written.
        if (top < 1 || left < 1)
            return {};
    }
    if (row)
        *row = top;
    if (column)
        *column = left;
    QList<QStringList> block;
    for (int r = top; r <= bottom; ++r) {
        QStringList line;
        for (int c = left; c <= right; ++c) {
            const QTableWidgetItem *cell = item(r, c);
            // Unselected cells become empty texts, so the columns of the block stay aligned. An
            // unselected current cell is taken only when there is no selection at all.
            const bool taken = cell && (cell->isSelected() || (r == currentRow() && c == currentColumn() &&
                                                               selectedRanges().isEmpty()));
            line << (taken ? cell->text() : QString());
        }
        block << line;
    }
    return block;
}

void ColumnGrid::keyPressEvent(QKeyEvent *event) {
    // Caught before the base class, which would put only the current cell's text on the clipboard.
    if (event == QKeySequence::Copy) {
        emit copyRequested();
        event->accept();
        return;
    }
    if (event == QKeySequence::Paste) {
        emit pasteRequested();
        event->accept();
        return;
    }
    // Escape is the dialog's (Cancel), never the start of an edit.
    if (event->key() == Qt::Key_Escape && state() != EditingState) {
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool ColumnGrid::focusNextPrevChild(bool next) {
    // The first and last row shown, in the order shown (rows may be hidden or moved).
    int firstShown = -1;
    int lastShown = -1;
    for (int place = 1; place < rowCount(); ++place) {
        const int row = m_numberHeader->logicalIndex(place);
        if (isRowHidden(row))
            continue;
        if (firstShown < 0)
            firstShown = row;
        lastShown = row;
    }
    const bool atEnd = lastShown < 0 ? true
                       : next        ? currentRow() == lastShown && currentColumn() == columnCount() - 1
                              : (currentRow() == firstShown || currentRow() <= 0) && currentColumn() <= 1;
    if (atEnd && state() != EditingState)
        return QWidget::focusNextPrevChild(next);
    return QTableWidget::focusNextPrevChild(next);
}

bool ColumnGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_corner && event->type() == QEvent::Paint) {
        // The corner is the title cell of column 0.
        QPainter painter(m_corner);
        QStyleOptionHeader option;
        // Copied from the title header so that the corner looks like a title; the rect that comes
        // with it is the header's and has to be replaced.
        option.initFrom(m_titleHeader);
        option.state |= QStyle::State_Enabled;
        option.rect = m_corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, m_titleHeader);
        painter.setPen(m_titleHeader->palette().color(QPalette::ButtonText));
        painter.setFont(m_titleHeader->font());
        painter.drawText(option.rect, Qt::AlignCenter, cellText(0, 0));
        // True ends the event here, so the button does not paint itself over the title.
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}
