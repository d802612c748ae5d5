/*
 * Checks how clipboard text becomes table cells: a key of 16 bytes is recognised in several
 * spellings and spread over the key cells of one row, while other text is laid out as a block from
 * the current cell. The first two tests take input and expected result from data rows; the last
 * turns a block into text and back.
 */
#include "meters/AccessClipboard.h"

#include <QtTest>

using namespace AccessClipboard;

// Lets QTest carry a cell list in a data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<AccessClipboard::CellText>)

namespace {
const QString Key = QStringLiteral("000102030405060708090A0B0C0D0EFF");
const QStringList KeyCells = {"0x00", "0x01", "0x02", "0x03", "0x04", "0x05", "0x06", "0x07",
                              "0x08", "0x09", "0x0A", "0x0B", "0x0C", "0x0D", "0x0E", "0xFF"};

// The cells a pasted key must fill: they start at FirstKeyColumn whichever key cell was the
// current one.
QList<CellText> keyRow(int row) {
    QList<CellText> cells;
    for (int k = 0; k < 16; ++k)
        cells << CellText{row, FirstKeyColumn + k, KeyCells[k]};
    return cells;
}
} // namespace

class TestKeyPaste : public QObject {
    Q_OBJECT
private slots:
    void keyText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("32 digits") << Key << true;
        QTest::newRow("lower case") << Key.toLower() << true;
        QTest::newRow("blanks between pairs")
            << QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E FF") << true;
        QTest::newRow("colons") << QStringLiteral("00:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d:0e:ff") << true;
        QTest::newRow("dashes, some pairs joined")
            << QStringLiteral("0001-0203-0405-0607-0809-0A0B-0C0D-0EFF") << true;
        QTest::newRow("blanks around") << QStringLiteral("  ") + Key + QStringLiteral(" \n") << true;
        QTest::newRow("31 digits") << Key.left(31) << false;
        QTest::newRow("34 digits") << Key + QStringLiteral("00") << false;
        // Still 32 digits, but the blank splits the first byte, so counting digits alone would let
        // it through.
        QTest::newRow("separator inside a pair") << QStringLiteral("0 0") + Key.mid(2) << false;
        QTest::newRow("not hex") << QStringLiteral("G0") + Key.mid(2) << false;
        QTest::newRow("prefixed") << QStringLiteral("0x") + Key << false;
        QTest::newRow("empty") << QString() << false;
    }
    void keyText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto key = parseKeyText(text);
        QCOMPARE(key.has_value(), valid);
        // A failed QCOMPARE returns from the test, so the key is read only where there is one.
        if (valid)
            QCOMPARE(keyCellTexts(*key), KeyCells);
    }

    void placement_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<CellText>>("expected");
        // Blanks around a text stay, the line end after the last row adds no row, and the tab
        // after c makes an empty cell in column 4.
        QTest::newRow("block, texts verbatim")
            << QStringLiteral("a\t b \r\nc\t\r\n") << 2 << 3
            << QList<CellText>{{2, 3, "a"}, {2, 4, " b "}, {3, 3, "c"}, {3, 4, ""}};
        // From row 31, column 22, only two rows and two columns are left for the 3 x 3 block, so
        // c, f and the whole third line are dropped.
        QTest::newRow("clipped at row 32 and column 23")
            << QStringLiteral("a\tb\tc\nd\te\tf\ng\th\ti") << 31 << 22
            << QList<CellText>{{31, 22, "a"}, {31, 23, "b"}, {32, 22, "d"}, {32, 23, "e"}};
        QTest::newRow("key into a key cell") << Key + QStringLiteral("\n") << 4 << 11 << keyRow(4);
        QTest::newRow("key into the last key cell") << Key << 32 << LastKeyColumn << keyRow(32);
        QTest::newRow("key text outside the key cells") << Key << 4 << 23 << QList<CellText>{{4, 23, Key}};
        QTest::newRow("short hex into a key cell")
            << QStringLiteral("0x1F") << 4 << 6 << QList<CellText>{{4, 6, "0x1F"}};
        QTest::newRow("key with a second cell is a block")
            << Key + QStringLiteral("\tx") << 4 << 6 << QList<CellText>{{4, 6, Key}, {4, 7, "x"}};
        QTest::newRow("no current cell") << QStringLiteral("a") << -1 << -1 << QList<CellText>{};
        QTest::newRow("empty clipboard") << QString() << 4 << 6 << QList<CellText>{};
    }
    void placement() {
        QFETCH(QString, clipboard);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QList<CellText>, expected);
        QCOMPARE(pastePlacement(clipboard, row, column), expected);
    }

    void copiedTextPastesBack() {
        const QList<QStringList> block = {{"1", "0x2C2D", ""}, {"Y", "", "kitchen"}};
        // The empty last cell leaves a tab before the line break; without it the first row would
        // come back with two cells.
        QCOMPARE(tableText(block), QStringLiteral("1\t0x2C2D\t\nY\t\tkitchen"));
        QCOMPARE(parseTable(tableText(block)), block);
    }
};

QTEST_GUILESS_MAIN(TestKeyPaste)
#include "tst_keypaste.moc"
