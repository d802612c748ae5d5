// What wM-Bus Access says at OK about rows the file or the device would not take: meters switched
// off, and rows standing below the row that ends the list.
#include "meters/AccessValidation.h"
#include "texts/LanguageTable.h"

#include <QRandomGenerator>
#include <QTest>

Q_DECLARE_METATYPE(QList<AccessRow>)

namespace {

// A row as the grid holds it: "Y", "N" or "" in Enable, then the Manufacturer ID; "-" makes a blank row.
AccessRow gridRow(const QString &enable, const QString &manufacturer) {
    AccessRow row;
    if (manufacturer == QLatin1String("-"))
        return row;
    row[AccessEnable] = enable;
    row[AccessManufacturerId] = manufacturer;
    row[AccessAddress] = QStringLiteral("0x12345678");
    row[AccessVersion] = QStringLiteral("1");
    row[AccessDeviceType] = QStringLiteral("7");
    return row;
}

QList<AccessRow> rowsOf(const QStringList &enables, const QString &manufacturer = QStringLiteral("0x2C2D")) {
    QList<AccessRow> rows;
    for (const QString &enable : enables)
        rows << gridRow(enable, enable == QLatin1String("-") ? enable : manufacturer);
    while (rows.size() < AccessMaxRows)
        rows << AccessRow{};
    return rows;
}

// The checks of a file's bytes as they were made before accessFileFailures(): the rows read as
// the image build takes them, then the grid's rules, each failure's row the file's row number.
bool failuresThroughRows(const QByteArray &bytes, QList<AccessFailure> *failures, QString *error) {
    QList<AccessRow> rows;
    QList<int> numbers;
    const bool read = accessListForImage(bytes, &rows, &numbers, error);
    failures->clear();
    for (AccessFailure failure : accessValidationFailures(rows)) {
        failure.row = numbers.value(failure.row - 1, failure.row);
        failures->append(failure);
    }
    return read;
}

// A wMBus_Access.xml of random rows, the same for the same seed: values right and wrong (hex
// without 0x, out of range, blank, spaces), Enable and KeyEnable in every spelling, attributes left
// out, up to 40 rows, now and then a file cut short.
QByteArray randomAccessFile(quint32 seed) {
    QRandomGenerator random(seed);
    const QStringList values = {"0x12",       "D3", "300", "-1", "255", "65535",      "65536", "4294967295",
                                "4294967296", " 7", "",    "0x", "12",  "0xFFFFFFFF", "abc",   "$1"};
    const QStringList switches = {"Y", "y", "N", "n", "", " Y", "YY"};
    QByteArray file = "<COBID>";
    const int rows = random.bounded(41);
    for (int r = 0; r < rows; ++r) {
        file += "<row";
        for (int column = 0; column < AccessColumnCount; ++column) {
            if (random.bounded(40) == 0)
                continue; // left out
            const bool isSwitch = column == AccessEnable || column == AccessKeyEnable;
            QString value = isSwitch ? switches.at(random.bounded(int(switches.size())))
                                     : values.at(random.bounded(int(values.size())));
            if (column == AccessManufacturerId && random.bounded(12) == 0)
                value.clear(); // ends the list
            if (column == AccessMnemonic)
                value = QStringLiteral("m%1").arg(r);
            file += ' ' + accessAttributeNames().at(column).toUtf8() + "=\"" + value.toUtf8() + '"';
        }
        file += "/>";
    }
    file += "</COBID>";
    if (random.bounded(20) == 0)
        file.chop(1 + random.bounded(int(file.size())));
    return file;
}

} // namespace

class TestAccessValidation : public QObject {
    Q_OBJECT
private slots:
    void rowRanges_data() {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << "";
        QTest::newRow("one") << QList<int>{6} << "6";
        QTest::newRow("two apart") << QList<int>{2, 6} << "2, 6";
        QTest::newRow("two in a run") << QList<int>{6, 7} << "6\u20137";
        QTest::newRow("runs and single rows")
            << QList<int>{1, 3, 4, 5, 9, 11, 12} << "1, 3\u20135, 9, 11\u201312";
    }
    void rowRanges() {
        QFETCH(QList<int>, rows);
        QFETCH(QString, text);
        QCOMPARE(::rowRanges(rows), text);
    }

    void switchedOffMeterRows_data() {
        QTest::addColumn<QList<AccessRow>>("rows");
        QTest::addColumn<QList<int>>("expected");
        // Ten supplier rows pasted below five switched-on meters, their Enable never ticked.
        QTest::newRow("rows 6 to 15 never ticked")
            << rowsOf({"Y", "Y", "Y", "Y", "Y", "", "", "", "", "", "", "", "", "", ""})
            << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("N and lower-case n, y is on") << rowsOf({"N", "y", "n", "Y"}) << QList<int>{1, 3};
        QTest::newRow("all on") << rowsOf({"Y", "Y"}) << QList<int>{};
        // A row below the list's end is another matter (rowsBelowListEnd).
        QTest::newRow("below the list's end") << rowsOf({"Y", "-", "N"}) << QList<int>{};
        QTest::newRow("empty list") << rowsOf({}) << QList<int>{};
    }
    void switchedOffMeterRows() {
        QFETCH(QList<AccessRow>, rows);
        QFETCH(QList<int>, expected);
        QCOMPARE(::switchedOffMeterRows(rows), expected);
    }

    void switchedOffText() {
        const LanguageTable &english = LanguageTable::english();
        QCOMPARE(switchedOffRowsText(english, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
                 QStringLiteral(
                     "Rows 6\u201315 hold a meter but are switched off: the device will not accept them."));
        QCOMPARE(switchedOffRowsText(english, {3}),
                 QStringLiteral("Row 3 holds a meter but is switched off: the device will not accept it."));
    }

    void rowsBelowListEnd_data() {
        QTest::addColumn<QList<AccessRow>>("rows");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<bool>("endRowBlank");
        QTest::addColumn<QList<int>>("below");
        QTest::newRow("rows 1 to 3, row 5 after an empty row 4")
            << rowsOf({"Y", "Y", "Y", "-", "Y"}) << true << 4 << true << QList<int>{5};
        QTest::newRow("several below, gaps among them")
            << rowsOf({"Y", "-", "-", "Y", "-", "Y", "Y"}) << true << 2 << true << QList<int>{4, 6, 7};
        QTest::newRow("no gap") << rowsOf({"Y", "Y", "Y"}) << false << 0 << true << QList<int>{};
        QTest::newRow("empty list") << rowsOf({}) << false << 0 << true << QList<int>{};
        QTest::newRow("a full list") << rowsOf(QStringList(AccessMaxRows, QStringLiteral("Y"))) << false << 0
                                     << true << QList<int>{};
        QList<AccessRow> nameOnly = rowsOf({"Y", "Y", "-", "Y"});
        nameOnly[2][AccessMnemonic] = QStringLiteral("kitchen");
        QTest::newRow("the end row holds a name but no Manufacturer ID")
            << nameOnly << true << 3 << false << QList<int>{4};
        QList<AccessRow> tickedOnly = rowsOf({"Y", "-"});
        tickedOnly[1][AccessEnable] = QStringLiteral("Y");
        // Row 2 ends the list and holds a ticked box, but nothing stands below it.
        QTest::newRow("a ticked box alone ends the list") << tickedOnly << false << 0 << true << QList<int>{};
        tickedOnly[1] = AccessRow{};
        tickedOnly[3][AccessKeyEnable] = QStringLiteral("N");
        QTest::newRow("a box set below the end is a value")
            << tickedOnly << true << 2 << true << QList<int>{4};
    }
    void rowsBelowListEnd() {
        QFETCH(QList<AccessRow>, rows);
        QFETCH(bool, found);
        QFETCH(int, endRow);
        QFETCH(bool, endRowBlank);
        QFETCH(QList<int>, below);
        const auto result = ::rowsBelowListEnd(rows);
        QCOMPARE(result.has_value(), found);
        if (!found)
            return;
        QCOMPARE(result->endRow, endRow);
        QCOMPARE(result->endRowBlank, endRowBlank);
        QCOMPARE(result->rows, below);
    }

    void rowsBelowListEndTexts() {
        const LanguageTable &english = LanguageTable::english();
        QCOMPARE(rowsBelowListEndText(english, {4, true, {5}}),
                 QStringLiteral(
                     "Row 5 holds values but stands below the empty row 4. The list ends at the first row "
                     "without a Manufacturer ID: it would not be saved."));
        QCOMPARE(rowsBelowListEndText(english, {2, true, {4, 5, 6, 9}}),
                 QStringLiteral(
                     "Rows 4\u20136, 9 hold values but stand below the empty row 2. The list ends at the "
                     "first row without a Manufacturer ID: they would not be saved."));
        QCOMPARE(rowsBelowListEndText(english, {3, false, {4}}),
                 QStringLiteral(
                     "Row 3 holds values but no Manufacturer ID, so the list ends there: the rows below "
                     "it would not be saved. Give it a Manufacturer ID or empty it."));
    }

    // The checks of a file's bytes find what the grid's rules find in the rows read from it, with the
    // same reading error, whatever the file holds.
    void fileFailuresAsThroughRows_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty list") << QByteArray("<COBID></COBID>");
        QTest::newRow("no XML") << QByteArray("<COBID><row Enable=\"Y\"");
        QTest::newRow("switched-on row without its values")
            << QByteArray("<COBID><row Enable=\"Y\" ManufacturerID=\"D3\"/><row Enable=\"Y\"/></COBID>");
        QTest::newRow("switched-off row without its values, then a wrong one")
            << QByteArray("<COBID><row Enable=\"N\"/><row Enable=\"y\" ManufacturerID=\"70000\"/></COBID>");
        for (quint32 seed = 1; seed <= 400; ++seed)
            QTest::addRow("random %u", seed) << randomAccessFile(seed);
    }
    void fileFailuresAsThroughRows() {
        QFETCH(QByteArray, bytes);
        QList<AccessFailure> expected;
        QString expectedError;
        const bool expectedRead = failuresThroughRows(bytes, &expected, &expectedError);
        QList<AccessFailure> failures{AccessFailure(99, TextId::AccessErrorAddress)}; // replaced
        QString error;
        QCOMPARE(accessFileFailures(bytes, &failures, &error), expectedRead);
        QCOMPARE(failures, expected);
        if (!expectedRead)
            QCOMPARE(error, expectedError);
    }

    // Moving up keeps every row that holds a value, in order; the blank ones go to the end.
    void blankRowsMoveToTheEnd() {
        QList<AccessRow> rows = rowsOf({"Y", "-", "-", "Y", "-", "N"});
        rows[3][AccessMnemonic] = QStringLiteral("row 4");
        rows[5][AccessMnemonic] = QStringLiteral("row 6");
        const QList<AccessRow> moved = blankRowsMovedToTheEnd(rows);
        QCOMPARE(moved.size(), rows.size());
        QCOMPARE(moved[0], rows[0]);
        QCOMPARE(moved[1], rows[3]);
        QCOMPARE(moved[2], rows[5]);
        for (qsizetype i = 3; i < moved.size(); ++i)
            QCOMPARE(moved[i], AccessRow{});
        QCOMPARE(::rowsBelowListEnd(moved), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestAccessValidation)
#include "tst_accessvalidation.moc"
