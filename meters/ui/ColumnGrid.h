#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>

class CheckBoxDelegate;
class GridHeader;
class TextCellDelegate;
class QAbstractButton;

// A grid of texts whose row 0 and column 0 are fixed: their cells hold the column titles and the
// row numbers and are shown as the grid's headers, so they stay in place while the data scrolls.
// Data cells are edited in place; check-box columns show "Y" as a ticked box. Columns can be
// resized by dragging the title row; cells are selected singly or as a range, rows by their number.
class ColumnGrid : public QTableWidget {
    Q_OBJECT
public:
    ColumnGrid(int rows, int columns, QWidget *parent);

    // Merges the title cells of row 0 from `first` over `count` columns into one title.
    void mergeHeaderCells(int first, int count);
    std::pair<int, int> mergedHeaderRun(int column) const;
    void setCheckBoxColumn(int column);
    bool isCheckBoxColumn(int column) const { return m_checkColumns.contains(column); }
    // Background of the column's data cells.
    void setColumnColour(int column, const QColor &colour);
    // Column 0 is shown as the row title column of this width.
    void setFixedColumnWidth(int width);
    int fixedColumnWidth() const;
    void setRowsHeight(int height);
    // Column widths (index 1 up): each at least the given width, and widened where the longest word
    // of its title would not fit (merged titles excepted); column 0 likewise from the width set by
    // setFixedColumnWidth. The last column takes the space left
    // (at least its title's width), and the grid is at least as wide as all columns (up to the
    // width limit), so it scrolls sideways only when the user widens columns or the screen is too
    // narrow. The title row gets the height of the most wrapped title, at least that of a row.
    void fitColumnsToTitles(const QList<int> &leastWidths);
    // The widths of columns 1 up, as the user left them; setting them keeps the last column's
    // stretch and the least width that shows every column.
    [[nodiscard]] QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);
    // The most the least width may be: the room the screen has for the grid.
    void setWidthLimit(int width);

    // Every column and every row, without scrolling.
    QSize sizeHint() const override;

    // What a screen reader says for a data cell: `nameTemplate` with the column's title as %1 (in
    // a merged title, followed by the column's place in it: "Key 5") and the row's number as %2.
    void setCellNameTemplate(const QString &nameTemplate);
    // Empty for the title row and the number column, and before a template is set.
    QString cellName(int row, int column) const;

    // Shows the data rows in the order `rows` (grid rows, each once; rows left out follow in their
    // own order). Only the view changes: a row keeps its index, its cells and its number, so every
    // reading of the grid stays in its own order.
    void setRowOrder(const QList<int> &rows);
    // Shows the rows in their own order again; whether they are shown so.
    void showRowsInOrder();
    [[nodiscard]] bool rowsInOrder() const;

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);

    // Where Tab goes when the editor that is being committed closes: a typed text that filled cells
    // to the right of its own (a whole key in Key 1 fills Key 1 to 16) goes on after them. Only for
    // that one closing; another way of leaving the editor forgets it.
    void setNextCellAfterEdit(int row, int column);

    // The data cells from the top-left to the bottom-right selected cell, row by row; cells in
    // that block that are not selected give empty texts. Top-left cell in *row, *column.
    QList<QStringList> selectedBlock(int *row = nullptr, int *column = nullptr) const;

signals:
    void copyRequested();
    void pasteRequested();
    // The user typed `text` into a cell (not a text set by setCellText); it is in the cell already.
    void cellTyped(int row, int column, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab moves from cell to cell; from the last cell on (Shift+Tab: the first) it leaves the grid,
    // so that the keyboard reaches the controls around it.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
protected slots:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The least width from the columns' widths now, up to the limit.
    void updateLeastWidth();

    GridHeader *m_titleHeader = nullptr;
    GridHeader *m_numberHeader = nullptr;
    QAbstractButton *m_corner = nullptr;
    CheckBoxDelegate *m_checkDelegate = nullptr;
    TextCellDelegate *m_textDelegate = nullptr;
    QList<int> m_checkColumns;
    int m_leastFixedColumnWidth = 0;
    // The last column's least width (its title's), the width all columns need, and its limit.
    int m_lastColumnLeast = 0;
    int m_columnsWidth = 0;
    int m_widthLimit = QWIDGETSIZE_MAX;
    QString m_cellNameTemplate;
    QPersistentModelIndex m_nextAfterEdit;
};
