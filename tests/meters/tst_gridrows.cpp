#include "meters/GridRows.h"

#include <QtTest>

// Grids of `rows` rows and 4 columns: column 0 holds the row number, the data cells "r.c".
static GridTexts numberedGrid(int rows) {
    GridTexts grid;
    for (int r = 0; r < rows; ++r) {
        QStringList line{r == 0 ? QStringLiteral("N") : QString::number(r)};
        for (int c = 1; c < 4; ++c)
            line << (r == 0 ? QStringLiteral("T%1").arg(c) : QStringLiteral("%1.%2").arg(r).arg(c));
        grid << line;
    }
    return grid;
}

// The data cells of a row as "r.c" texts of the row they came from; 0 for an empty row.
static QList<int> origins(const GridTexts &grid) {
    QList<int> result;
    for (qsizetype r = 1; r < grid.size(); ++r) {
        const QString first = grid[r][1];
        result << (first.isEmpty() ? 0 : first.section(QLatin1Char('.'), 0, 0).toInt());
    }
    return result;
}

class TestGridRows : public QObject {
    Q_OBJECT
private slots:
    void rowOperations_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("expected"); // origin of data rows 1 to 6
        QTest::newRow("delete row 3") << false << 3 << QList<int>{1, 2, 4, 5, 6, 0};
        QTest::newRow("delete row 1") << false << 1 << QList<int>{2, 3, 4, 5, 6, 0};
        QTest::newRow("delete last row") << false << 6 << QList<int>{1, 2, 3, 4, 5, 0};
        QTest::newRow("insert row 3 drops the last") << true << 3 << QList<int>{1, 2, 0, 3, 4, 5};
        QTest::newRow("insert on the last row empties it") << true << 6 << QList<int>{1, 2, 3, 4, 5, 0};
        QTest::newRow("delete the title row: nothing") << false << 0 << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("insert past the end: nothing") << true << 7 << QList<int>{1, 2, 3, 4, 5, 6};
    }
    void rowOperations() {
        QFETCH(bool, insert);
        QFETCH(int, row);
        QFETCH(QList<int>, expected);
        GridTexts grid = numberedGrid(7);
        const GridTexts before = grid;
        if (insert)
            insertGridRow(row, grid);
        else
            deleteGridRow(row, grid);
        QCOMPARE(origins(grid), expected);
        QCOMPARE(grid[0], before[0]); // titles stay
        for (int r = 1; r < 7; ++r) {
            QCOMPARE(grid[r][0], QString::number(r)); // row numbers stay
            // Whole rows move: every data cell of a row comes from the same row.
            const int from = expected[r - 1];
            for (int c = 1; c < 4; ++c)
                QCOMPARE(grid[r][c], from == 0 ? QString() : QStringLiteral("%1.%2").arg(from).arg(c));
        }
    }
};

QTEST_GUILESS_MAIN(TestGridRows)
#include "tst_gridrows.moc"
