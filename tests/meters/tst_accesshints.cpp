// How the access list's numbers are explained: which cells are read otherwise than they look,
// the hex digits written without "0x", and the meter a row names.
#include "texts/LanguageTable.h"
#include "meters/AccessHints.h"

#include <QTest>

class TestAccessHints : public QObject {
    Q_OBJECT
private slots:
    void decimalReading_data();
    void decimalReading();
    void markedCells();
    void hexDigitsWithoutPrefix_data();
    void hexDigitsWithoutPrefix();
    void rowDescription();
    void columnHints();
    void duplicateMeters_data();
    void duplicateMeters();
    void duplicateTexts();
};

Q_DECLARE_METATYPE(AccessRow)
Q_DECLARE_METATYPE(QList<AccessHints::DuplicateMeter>)

namespace {
// Rows of the grid with these Manufacturer IDs and Addresses, every other cell blank.
QList<AccessRow> idRows(const QList<std::pair<QString, QString>> &ids) {
    QList<AccessRow> rows;
    for (const auto &[manufacturer, address] : ids) {
        AccessRow row;
        row[AccessEnable] = QStringLiteral("Y");
        row[AccessManufacturerId] = manufacturer;
        row[AccessAddress] = address;
        rows << row;
    }
    return rows;
}
} // namespace

void TestAccessHints::decimalReading_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint"); // empty: not marked
    const int key = AccessKey1;
    const int lastKey = AccessKey1 + AccessKeyBytes - 1;
    // clang-format off
    QTest::newRow("key 10") << key << "10" << "read as decimal 10 = 0x0A; write 0x10 for hex";
    QTest::newRow("key 16") << lastKey << "16" << "read as decimal 16 = 0x10; write 0x16 for hex";
    QTest::newRow("key 99") << key << "99" << "read as decimal 99 = 0x63; write 0x99 for hex";
    QTest::newRow("key with leading blank and zero") << key << " 011" << "read as decimal 11 = 0x0B; write 0x011 for hex";
    QTest::newRow("key 9 reads alike") << key << "9" << "";
    QTest::newRow("key 05 reads alike") << key << "05" << "";
    QTest::newRow("key 100 cannot be hex") << key << "100" << "";
    QTest::newRow("key with prefix") << key << "0x10" << "";
    QTest::newRow("key with $") << key << "$10" << "";
    QTest::newRow("key with sign") << key << "+10" << "";
    QTest::newRow("key with trailing blank") << key << "10 " << "";
    QTest::newRow("key hex digits") << key << "1A" << "";
    QTest::newRow("key empty") << key << "" << "";
    QTest::newRow("address of 8 digits") << int(AccessAddress) << "11223344" << "read as decimal 11223344 = 0x00AB4130; write 0x11223344 for hex";
    QTest::newRow("address 00000009 reads alike") << int(AccessAddress) << "00000009" << "";
    QTest::newRow("address of 7 digits") << int(AccessAddress) << "1122334" << "";
    QTest::newRow("address of 9 digits") << int(AccessAddress) << "112233445" << "";
    QTest::newRow("address with prefix") << int(AccessAddress) << "0x11223344" << "";
    QTest::newRow("version is not marked") << int(AccessVersion) << "10" << "";
    QTest::newRow("manufacturer is not marked") << int(AccessManufacturerId) << "11223344" << "";
    // clang-format on
}

void TestAccessHints::decimalReading() {
    QFETCH(int, cell);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QCOMPARE(AccessHints::decimalReadingHint(LanguageTable::english(), cell, text), hint);
}

void TestAccessHints::markedCells() {
    AccessRow meter;
    meter[AccessEnable] = QStringLiteral("Y");
    meter[AccessManufacturerId] = QStringLiteral("0x2C2D");
    meter[AccessAddress] = QStringLiteral("11223344");
    meter[AccessKey1 + 2] = QStringLiteral("22");
    AccessRow switchedOff = meter;
    switchedOff[AccessEnable] = QStringLiteral("N");
    switchedOff[AccessAddress] = QStringLiteral("0x1");
    AccessRow afterEnd = meter;
    AccessRow blank;
    // Rows of the list are reported whether switched on or not; the list ends at the blank row.
    const QList<AccessRow> rows{meter, switchedOff, blank, afterEnd};
    const QList<AccessHints::MarkedCell> cells = AccessHints::markedCells(LanguageTable::english(), rows);
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells[0].row, 1);
    QCOMPARE(cells[0].cell, int(AccessAddress));
    QCOMPARE(cells[1].row, 1);
    QCOMPARE(cells[1].cell, AccessKey1 + 2);
    QCOMPARE(cells[2].row, 2);
    QCOMPARE(cells[2].cell, AccessKey1 + 2);

    LanguageTable texts;
    texts.loadDefaults();
    QCOMPARE(AccessHints::markedCellLine(texts, cells[1]),
             QStringLiteral("row 1, Key (Byte 3) \"22\": read as decimal 22 = 0x16; write 0x22 for hex"));
    QCOMPARE(AccessHints::markedCellLine(texts, cells[0]),
             QStringLiteral("row 1, Address \"11223344\": read as decimal 11223344 = 0x00AB4130; "
                            "write 0x11223344 for hex"));
}

// A number cell refused for hex digits without "0x" gets the digits for "write 0xD3"; a text
// the rules read, or one that would not fit as hex either, gets none.
void TestAccessHints::hexDigitsWithoutPrefix_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("key byte D3") << int(AccessKey1) << "D3"
                                 << "D3";
    QTest::newRow("key byte lower case, blanks") << AccessKey1 + 15 << " d3 "
                                                 << "d3";
    QTest::newRow("key byte one letter") << AccessKey1 + 3 << "F"
                                         << "F";
    QTest::newRow("key byte too big as hex") << int(AccessKey1) << "1D3"
                                             << "";
    QTest::newRow("key byte digits only") << int(AccessKey1) << "27"
                                          << "";
    QTest::newRow("key byte with 0x") << int(AccessKey1) << "0xD3"
                                      << "";
    QTest::newRow("key byte not hex") << int(AccessKey1) << "G3"
                                      << "";
    QTest::newRow("manufacturer") << int(AccessManufacturerId) << "2C2D"
                                  << "2C2D";
    QTest::newRow("address") << int(AccessAddress) << "7517573A"
                             << "7517573A";
    QTest::newRow("address 9 digits") << int(AccessAddress) << "17517573A"
                                      << "";
    QTest::newRow("version") << int(AccessVersion) << "1B"
                             << "1B";
    QTest::newRow("device type") << int(AccessDeviceType) << "0E"
                                 << "0E";
    // The largest value of each field's size still fits.
    QTest::newRow("key byte at its maximum") << int(AccessKey1) << "FF"
                                             << "FF";
    QTest::newRow("version at its maximum") << int(AccessVersion) << "FF"
                                            << "FF";
    QTest::newRow("device type at its maximum") << int(AccessDeviceType) << "ff"
                                                << "ff";
    QTest::newRow("manufacturer at its maximum") << int(AccessManufacturerId) << "FFFF"
                                                 << "FFFF";
    QTest::newRow("manufacturer over") << int(AccessManufacturerId) << "1000F"
                                       << "";
    QTest::newRow("address at its maximum") << int(AccessAddress) << "FFFFFFFF"
                                            << "FFFFFFFF";
    QTest::newRow("address over") << int(AccessAddress) << "10000000F"
                                  << "";
    QTest::newRow("mnemonic") << int(AccessMnemonic) << "BEEF"
                              << "";
    QTest::newRow("empty") << int(AccessKey1) << ""
                           << "";
}

void TestAccessHints::hexDigitsWithoutPrefix() {
    QFETCH(int, cell);
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(AccessHints::hexDigitsWithoutPrefix(cell, text), digits);
}

void TestAccessHints::rowDescription() {
    LanguageTable texts;
    texts.loadDefaults();
    AccessRow row;
    QVERIFY(AccessHints::isBlankRow(row));
    row[AccessKeyEnable] = QStringLiteral(" ");
    QVERIFY(AccessHints::isBlankRow(row));
    row[AccessKey1] = QStringLiteral("1");
    QVERIFY(!AccessHints::isBlankRow(row));
    QCOMPARE(AccessHints::rowDescription(texts, row), QString());
    row[AccessManufacturerId] = QStringLiteral("0x2C2D");
    row[AccessAddress] = QStringLiteral(" 0x12345678");
    row[AccessMnemonic] = QStringLiteral("Kitchen");
    QCOMPARE(AccessHints::rowDescription(texts, row),
             QStringLiteral("Manufacturer ID 0x2C2D, Address 0x12345678, \"Kitchen\""));
}

void TestAccessHints::columnHints() {
    QVERIFY(AccessHints::columnHint(LanguageTable::english(), AccessManufacturerId)
                .contains(QLatin1String("0x2C2D")));
    QVERIFY(AccessHints::columnHint(LanguageTable::english(), AccessAddress)
                .contains(QLatin1String("0x12345678 for meter id 12345678")));
    QVERIFY(AccessHints::columnHint(LanguageTable::english(), AccessVersion).contains(QLatin1String("0x1B")));
    QVERIFY(
        AccessHints::columnHint(LanguageTable::english(), AccessDeviceType).contains(QLatin1String("0x07")));
    for (int k = 0; k < AccessKeyBytes; ++k)
        QVERIFY(AccessHints::columnHint(LanguageTable::english(), AccessKey1 + k)
                    .contains(QLatin1String("0x00 to 0xFF")));
    for (int c : {int(AccessEnable), int(AccessKeyEnable), int(AccessMnemonic)})
        QVERIFY(AccessHints::columnHint(LanguageTable::english(), c).isEmpty());
}

// A meter is the same when its Manufacturer ID and Address read as the same numbers, however written.
void TestAccessHints::duplicateMeters_data() {
    QTest::addColumn<QList<AccessRow>>("rows");
    QTest::addColumn<QList<AccessHints::DuplicateMeter>>("expected");
    using D = AccessHints::DuplicateMeter;
    // clang-format off
    QTest::newRow("all different") << idRows({{"0x2C2D", "0x1"}, {"0x2C2D", "0x2"}, {"0x2C2E", "0x1"}}) << QList<D>{};
    QTest::newRow("twice") << idRows({{"0x2C2D", "0x12345678"}, {"0x1", "0x1"}, {"0x2C2D", "0x12345678"}})
        << QList<D>{{{1, 3}, "0x2C2D", "0x12345678"}};
    QTest::newRow("written otherwise") << idRows({{"0x2C2D", "0x10"}, {"11309", "16"}, {"$2C2D", " 0x10"}})
        << QList<D>{{{1, 2, 3}, "0x2C2D", "0x10"}};
    QTest::newRow("two meters twice") << idRows({{"1", "2"}, {"3", "4"}, {"3", "4"}, {"1", "2"}})
        << QList<D>{{{1, 4}, "1", "2"}, {{2, 3}, "3", "4"}};
    // The list ends at the first blank Manufacturer ID: rows after it are not the device's.
    QTest::newRow("after the end") << idRows({{"1", "2"}, {"", "2"}, {"1", "2"}}) << QList<D>{};
    // Ids the rules refuse are their failures, not duplicates.
    QTest::newRow("refused ids") << idRows({{"x", "2"}, {"x", "2"}, {"0x10000", "1"}, {"0x10000", "1"}}) << QList<D>{};
    // clang-format on
}

void TestAccessHints::duplicateMeters() {
    QFETCH(QList<AccessRow>, rows);
    QFETCH(QList<AccessHints::DuplicateMeter>, expected);
    QCOMPARE(AccessHints::duplicateMeters(rows), expected);
}

void TestAccessHints::duplicateTexts() {
    LanguageTable texts;
    texts.loadDefaults();
    const AccessHints::DuplicateMeter meter{
        {2, 5, 9}, QStringLiteral(" 0x2C2D"), QStringLiteral("0x12345678")};
    QCOMPARE(AccessHints::duplicateMeterLine(texts, meter),
             QStringLiteral("rows 2, 5, 9: Manufacturer ID 0x2C2D, Address 0x12345678"));
    QCOMPARE(AccessHints::duplicateMeterHint(texts, meter, 5),
             QStringLiteral("The same meter (Manufacturer ID and Address) as row 2, 9"));
}

QTEST_GUILESS_MAIN(TestAccessHints)
#include "tst_accesshints.moc"
