#include "meters/AccessFinder.h"

#include <QtTest>

// Finding a meter in the grid: which rows a search shows, and the order a column shows them in.
class TestAccessFinder : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void sortedOrder_data();
    void sortedOrder();
};

namespace {

AccessRow meterRow(const QString &manufacturer, const QString &address, const QString &mnemonic,
                   const QString &version = QStringLiteral("1")) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = manufacturer;
    row[AccessAddress] = address;
    row[AccessVersion] = version;
    row[AccessDeviceType] = QStringLiteral("7");
    row[AccessKeyEnable] = QStringLiteral("N");
    row[AccessMnemonic] = mnemonic;
    return row;
}

} // namespace

void TestAccessFinder::matches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match");
    QTest::newRow("empty shows all") << QString() << true;
    QTest::newRow("blanks show all") << QStringLiteral("  ") << true;
    QTest::newRow("mnemonic, other case") << QStringLiteral("flat 12") << true;
    QTest::newRow("manufacturer as typed") << QStringLiteral("2c2d") << true;
    QTest::newRow("manufacturer letters") << QStringLiteral("kam") << true;
    QTest::newRow("address as typed") << QStringLiteral("0x4102") << true;
    QTest::newRow("printed id") << QStringLiteral("41020012") << true;
    QTest::newRow("part of the printed id") << QStringLiteral("20012") << true;
    QTest::newRow("trimmed") << QStringLiteral(" KAM ") << true;
    QTest::newRow("version is not searched") << QStringLiteral("0x1B") << false;
    QTest::newRow("device type is not searched") << QStringLiteral("0x16") << false;
    QTest::newRow("another meter") << QStringLiteral("EFE") << false;
}

void TestAccessFinder::matches() {
    QFETCH(QString, text);
    QFETCH(bool, match);
    AccessRow row = meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x41020012"),
                             QStringLiteral("Flat 12"), QStringLiteral("0x1B"));
    row[AccessDeviceType] = QStringLiteral("0x16");
    QCOMPARE(AccessFinder::matches(row, text), match);
    // A blank row shows only while nothing is searched.
    QCOMPARE(AccessFinder::matches(AccessRow{}, text), text.trimmed().isEmpty());
}

void TestAccessFinder::sortedOrder_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<QList<int>>("order");
    // Rows: 0 KAM 0x300 "b", 1 blank, 2 EFE 0x100 "A", 3 KAM 256 "c" (the same address as row 2),
    // 4 text "x?" no address, 5 blank.
    QTest::newRow("address: numbers by value, equal in the list's order, texts after, blanks last")
        << int(AccessAddress) << QList<int>{2, 3, 0, 4, 1, 5};
    QTest::newRow("manufacturer: codes by value (the letters' order)")
        << int(AccessManufacturerId) << QList<int>{2, 0, 3, 4, 1, 5};
    QTest::newRow("mnemonic: letters without regard to case")
        << int(AccessMnemonic) << QList<int>{2, 0, 3, 4, 1, 5};
    QTest::newRow("no such column: the list's order") << -1 << QList<int>{0, 2, 3, 4, 1, 5};
}

void TestAccessFinder::sortedOrder() {
    QFETCH(int, cell);
    QFETCH(QList<int>, order);
    AccessRow text = meterRow(QStringLiteral("x?"), QString(), QStringLiteral("x"));
    const QList<AccessRow> rows{
        meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x300"), QStringLiteral("b")),
        AccessRow{},
        meterRow(QStringLiteral("0x14C5"), QStringLiteral("0x100"), QStringLiteral("A")),
        meterRow(QStringLiteral("0x2C2D"), QStringLiteral("256"), QStringLiteral("c")),
        text,
        AccessRow{}};
    QCOMPARE(AccessFinder::sortedOrder(rows, cell), order);
}

QTEST_GUILESS_MAIN(TestAccessFinder)
#include "tst_accessfinder.moc"
