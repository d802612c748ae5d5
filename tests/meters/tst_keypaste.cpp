#include "meters/AccessClipboard.h"

#include <QtTest>

using namespace AccessClipboard;

Q_DECLARE_METATYPE(QList<AccessClipboard::CellText>)

namespace {
const QString Key = QStringLiteral("000102030405060708090A0B0C0D0EFF");
const QStringList KeyCells = {"0x00", "0x01", "0x02", "0x03", "0x04", "0x05", "0x06", "0x07",
                              "0x08", "0x09", "0x0A", "0x0B", "0x0C", "0x0D", "0x0E", "0xFF"};

QList<CellText> keyRow(int row) {
    QList<CellText> cells;
    for (int k = 0; k < 16; ++k)
        cells << CellText{row, FirstKeyColumn + k, KeyCells[k]};
    return cells;
}

// A whole key ticks Key En of its row, after the line's own cells.
QList<CellText> keyRowSwitchedOn(int row) {
    return keyRow(row) + QList<CellText>{{row, KeyEnableColumn, "Y"}};
}

// A supplier's row (ids, the key as one cell, the name) pasted into Manufacturer ID of `row`: the
// cells it fills, then the boxes it ticks.
QList<CellText> supplierRow(int row, const QString &address, const QString &name) {
    return QList<CellText>{{row, 2, "0x2C2D"}, {row, 3, address}, {row, 4, "0x1B"}, {row, 5, "0x16"}} + keyRow(row) +
           QList<CellText>{{row, 23, name}, {row, EnableColumn, "Y"}, {row, KeyEnableColumn, "Y"}};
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
        QTest::newRow("separator inside a pair") << QStringLiteral("0 0") + Key.mid(2) << false;
        QTest::newRow("not hex") << QStringLiteral("G0") + Key.mid(2) << false;
        // The form many supplier lists use; "0x" belongs to the whole key, not to each byte.
        QTest::newRow("0x before the key") << QStringLiteral("0x") + Key << true;
        QTest::newRow("0X before the key, blanks around") << QStringLiteral(" 0X") + Key + QStringLiteral(" ") << true;
        QTest::newRow("0x before every byte") << QStringLiteral("0x00 0x01") + Key.mid(4) << false;
        QTest::newRow("empty") << QString() << false;
    }
    void keyText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto key = parseKeyText(text);
        QCOMPARE(key.has_value(), valid);
        if (valid)
            QCOMPARE(keyCellTexts(*key), KeyCells);
    }

    // What a paste (or a typed text, placed the same way) puts where; a refused paste places nothing.
    void placement_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<CellText>>("expected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("block, texts verbatim")
            << QStringLiteral("a\t b \r\nc\t\r\n") << 2 << 3
            << QList<CellText>{{2, 3, "a"}, {2, 4, " b "}, {3, 3, "c"}, {3, 4, ""}} << false;
        QTest::newRow("block reaching row 32 and column 23")
            << QStringLiteral("Y\tb\nn\te") << 31 << 22
            << QList<CellText>{{31, 22, "Y"}, {31, 23, "b"}, {32, 22, "N"}, {32, 23, "e"}} << false;
        QTest::newRow("a column past the last: nothing")
            << QStringLiteral("a\tb\tc") << 31 << 22 << QList<CellText>{} << true;
        QTest::newRow("a row past row 32: nothing")
            << QStringLiteral("a\nb\nc") << 31 << 22 << QList<CellText>{} << true;
        QTest::newRow("blanks past the grid lose nothing")
            << QStringLiteral("a\t \t\n\t") << 32 << 23 << QList<CellText>{{32, 23, "a"}} << false;
        QTest::newRow("key into a key cell")
            << Key + QStringLiteral("\n") << 4 << 11 << keyRowSwitchedOn(4) << false;
        QTest::newRow("key into the last key cell")
            << Key << 32 << LastKeyColumn << keyRowSwitchedOn(32) << false;
        QTest::newRow("0x key into a key cell")
            << QStringLiteral("0x") + Key << 4 << 6 << keyRowSwitchedOn(4) << false;
        QTest::newRow("key text outside the key cells")
            << Key << 4 << 23 << QList<CellText>{{4, 23, Key}} << false;
        QTest::newRow("short hex into a key cell")
            << QStringLiteral("0x1F") << 4 << 6 << QList<CellText>{{4, 6, "0x1F"}} << false;
        QTest::newRow("typed byte stays as typed")
            << QStringLiteral("27") << 4 << 7 << QList<CellText>{{4, 7, "27"}} << false;
        // A supplier's row: ids, the key as one cell, the name. The key fills Key1 to Key16, the
        // name passes Key En by and lands in Mnemonic; the letters become the manufacturer's code.
        // The row is switched on and its key too, as the CSV import does.
        QTest::newRow("supplier row from Manufacturer ID")
            << QStringLiteral("KAM\t0x12345678\t0x1B\t0x16\t") + Key + QStringLiteral("\tkitchen\n") << 5 << 2
            << supplierRow(5, "0x12345678", "kitchen") << false;
        // Ten of them at once, below five meters: every one switched on.
        QString tenRows;
        QList<CellText> tenPlaced;
        for (int i = 0; i < 10; ++i) {
            const QString address = QStringLiteral("0x4102%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            tenRows += QStringLiteral("KAM\t%1\t0x1B\t0x16\t%2\tflat %3\r\n").arg(address, Key).arg(i + 1);
            tenPlaced += supplierRow(6 + i, address, QStringLiteral("flat %1").arg(i + 1));
        }
        QTest::newRow("ten supplier rows") << tenRows << 6 << 2 << tenPlaced << false;
        // A line that sets the boxes keeps them; an empty box takes the default, as in an import.
        QTest::newRow("switches the line sets")
            << QStringLiteral("N\tKAM\t0x12345678\t1\t7\t") + Key +
                   QStringLiteral("\tn\r\n\tKAM\t0x1\t1\t7\n")
            << 5 << 1
            << (QList<CellText>{
                    {5, 1, "N"}, {5, 2, "0x2C2D"}, {5, 3, "0x12345678"}, {5, 4, "1"}, {5, 5, "7"}} +
                keyRow(5) +
                QList<CellText>{
                    {5, 22, "N"}, {6, 1, "Y"}, {6, 2, "0x2C2D"}, {6, 3, "0x1"}, {6, 4, "1"}, {6, 5, "7"}})
            << false;
        // Ids without an address, or an address alone, name no meter: the row stays as it is.
        QTest::newRow("a Manufacturer ID alone switches nothing on")
            << QStringLiteral("KAM\t\t1") << 5 << 2
            << QList<CellText>{{5, 2, "0x2C2D"}, {5, 3, ""}, {5, 4, "1"}} << false;
        QTest::newRow("typed letters switch nothing on")
            << QStringLiteral("kam") << 5 << 2 << QList<CellText>{{5, 2, "0x2C2D"}} << false;
        QTest::newRow("a switch stays in its check box")
            << Key + QStringLiteral("\ty\tkitchen") << 4 << 6
            << (keyRow(4) + QList<CellText>{{4, 22, "Y"}, {4, 23, "kitchen"}}) << false;
        QTest::newRow("a key switched off by its line")
            << Key + QStringLiteral("\tN") << 4 << 6 << (keyRow(4) + QList<CellText>{{4, 22, "N"}}) << false;
        QTest::newRow("a key after other texts in the key cells stays one text")
            << QStringLiteral("0x01\t") + Key << 4 << 6 << QList<CellText>{{4, 6, "0x01"}, {4, 7, Key}} << false;
        QTest::newRow("supplier row pasted into Key En: nothing")
            << QStringLiteral("KAM\t0x12345678\t0x1B\t0x16\t") + Key + QStringLiteral("\tkitchen") << 5 << 22
            << QList<CellText>{} << true;
        QTest::newRow("no current cell") << QStringLiteral("a") << -1 << -1 << QList<CellText>{} << false;
        QTest::newRow("empty clipboard") << QString() << 4 << 6 << QList<CellText>{} << false;
    }
    void placement() {
        QFETCH(QString, clipboard);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QList<CellText>, expected);
        QFETCH(bool, refused);
        QList<CellText> cells{{1, 1, "left over"}};
        const std::optional<TextId> refusal = pastePlacement(clipboard, row, column, &cells);
        QCOMPARE(refusal.has_value(), refused);
        if (refused)
            QCOMPARE(*refusal, TextId::AccessPasteDoesNotFit);
        QCOMPARE(cells, expected);
    }

    void copiedTextPastesBack() {
        const QList<QStringList> block = {{"1", "0x2C2D", ""}, {"Y", "", "kitchen"}};
        QCOMPARE(tableText(block), QStringLiteral("1\t0x2C2D\t\nY\t\tkitchen"));
        QCOMPARE(parseTable(tableText(block)), block);
    }
};

QTEST_GUILESS_MAIN(TestKeyPaste)
#include "tst_keypaste.moc"
