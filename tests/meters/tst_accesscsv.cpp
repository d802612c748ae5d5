#include "meters/AccessCsv.h"

#include "meters/AccessList.h"
#include "wmbus/MeterIdentity.h"

#include <QStringEncoder>
#include <QtTest>

// The access list as a CSV file: reading what spreadsheets write, the import's checks, writing
// what reading takes back.
class TestAccessCsv : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void refuse_data();
    void refuse();
    void combineKeepsAndChecks();
    void roundTrip();
    void switchesLeftEmptyStayOff_data();
    void switchesLeftEmptyStayOff();
    void formulasNeutralised_data();
    void formulasNeutralised();
    void manufacturerLetters_data();
    void manufacturerLetters();
};

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray Header("Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n");

// "line N: ..." problems of reading `bytes`, then of combining its meters into an empty list.
QStringList problemsOf(const QByteArray &bytes) {
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    if (!AccessCsv::readMeters(bytes, &meters, &problems))
        return problems;
    QList<AccessRow> rows;
    (void)AccessCsv::combine({}, meters, LanguageTable::english(), &rows, &problems);
    return problems;
}

QByteArray meterLines(int count) {
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "Y,0x2C2D," + QByteArray::number(i + 1) + ",1,7,,N,\r\n";
    return lines;
}

} // namespace

void TestAccessCsv::read_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");          // where the first meter starts
    QTest::addColumn<QStringList>("first"); // its Enable, ManufacturerID, Address, Version, DeviceType
    QTest::addColumn<QString>("keyByte1");  // and the first key cell
    QTest::addColumn<QString>("keyEnable");
    QTest::addColumn<QString>("mnemonic");
    // clang-format off
    QTest::newRow("comma, as written, lower-case switch") << Header + "y,0x2C2D,0x12345678,1,7,00112233445566778899AABBCCDDEEFF,Y,Flat 1\r\n"
        << 2 << QStringList{"Y", "0x2C2D", "0x12345678", "1", "7"} << "0x00" << "Y" << "Flat 1";
    QTest::newRow("semicolon, BOM, quoted mnemonic with separator, quote and line break")
        << Bom + "ManufacturerID;Address;Version;DeviceType;Key;Mnemonic\r\n"
                 "KAM;12345678;1;7;00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff;\"Flat 1; \"\"kitchen\"\"\nleft\"\r\n"
        << 2 << QStringList{"Y", "0x2C2D", "12345678", "1", "7"} << "0x00" << "Y" << "Flat 1; \"kitchen\"\nleft";
    QTest::newRow("columns in another order, blanks in names, lower-case letters, no key")
        << QByteArray("Mnemonic,Device Type,version,ADDRESS,Manufacturer ID\n\n\"  hall \",7,1,0x1,kam\n")
        << 3 << QStringList{"Y", "0x2C2D", "0x1", "1", "7"} << "" << "N" << "  hall ";
    QTest::newRow("Windows-1252 without BOM") << QByteArray("ManufacturerID;Address;Version;DeviceType;Mnemonic\r\n"
                                                           "KAM;1;1;7;K\xfc" "che \x80\r\n")
        << 2 << QStringList{"Y", "0x2C2D", "1", "1", "7"} << "" << "N" << QString::fromUtf8("Küche €");
    QTest::newRow("UTF-8 without BOM, CR line ends, key with blanks")
        << QByteArray("ManufacturerID,Address,Version,DeviceType,Key,Mnemonic\r"
                      "KAM,1,1,7, 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ,K\xc3\xbc" "che\r")
        << 2 << QStringList{"Y", "0x2C2D", "1", "1", "7"} << "0x00" << "Y" << QString::fromUtf8("Küche");
    QTest::newRow("key after 0x, as supplier lists write it") << Header + "Y,KAM,1,1,7,0x00112233445566778899AABBCCDDEEFF,,\r\n"
        << 2 << QStringList{"Y", "0x2C2D", "1", "1", "7"} << "0x00" << "Y" << "";
    QTest::newRow("tab, as a text export") << QByteArray("ManufacturerID\tAddress\tVersion\tDeviceType\tEnable\n"
                                                         "0x2C2D\t1\t1\t7\tN\n")
        << 2 << QStringList{"N", "0x2C2D", "1", "1", "7"} << "" << "N" << "";
    // A quote opens a quoted cell only at the cell's start; inside a cell it is text, and the
    // separator after it still ends the cell.
    QTest::newRow("quote inside an unquoted cell") << QByteArray("Mnemonic,ManufacturerID,Address,Version,DeviceType\r\n"
                                                                 "pipe 1/2\" left,KAM,1,1,7\r\n")
        << 2 << QStringList{"Y", "0x2C2D", "1", "1", "7"} << "" << "N" << "pipe 1/2\" left";
    // clang-format on
}

void TestAccessCsv::read() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QStringList, first);
    QFETCH(QString, keyByte1);
    QFETCH(QString, keyEnable);
    QFETCH(QString, mnemonic);
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    QVERIFY2(AccessCsv::readMeters(file, &meters, &problems), qPrintable(problems.join(u'\n')));
    QCOMPARE(meters.size(), 1);
    const AccessCsv::Meter &m = meters.first();
    QCOMPARE(m.line, line);
    QCOMPARE((QStringList{m.row[AccessEnable], m.row[AccessManufacturerId], m.row[AccessAddress],
                          m.row[AccessVersion], m.row[AccessDeviceType]}),
             first);
    QCOMPARE(m.row[AccessKey1], keyByte1);
    if (!keyByte1.isEmpty())
        QCOMPARE(m.row[AccessKey1 + AccessKeyBytes - 1], QStringLiteral("0xFF"));
    QCOMPARE(m.row[AccessKeyEnable], keyEnable);
    QCOMPARE(m.row[AccessMnemonic], mnemonic);
}

void TestAccessCsv::refuse_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("problems");
    const QByteArray h = "ManufacturerID;Address;Version;DeviceType;Key;KeyEnable\r\n";
    // clang-format off
    QTest::newRow("empty file") << QByteArray("\r\n")
        << QStringList{"no header row: name the columns Enable, ManufacturerID, Address, Version, DeviceType, Key, KeyEnable, Mnemonic"};
    QTest::newRow("missing and unknown columns") << QByteArray("ManufacturerID,Adress,Version,Type\r\n")
        << QStringList{"line 1: unknown column \"Adress\"; the columns are Enable, ManufacturerID, Address, Version, DeviceType, Key, KeyEnable, Mnemonic",
                       "line 1: unknown column \"Type\"; the columns are Enable, ManufacturerID, Address, Version, DeviceType, Key, KeyEnable, Mnemonic",
                       "line 1: no column Address", "line 1: no column DeviceType"};
    QTest::newRow("bad key, with its line") << h + "KAM;1;1;7;00112233;Y\r\nKAM;2;1;7;00112233445566778899AABBCCDDEEFG;Y\r\n"
        << QStringList{"line 2: Key is not 32 hexadecimal digits", "line 3: Key is not 32 hexadecimal digits"};
    QTest::newRow("key switched on but not given") << h + "\r\nKAM;1;1;7;;Y\r\n"
        << QStringList{"line 3: KeyEnable is Y but there is no Key"};
    QTest::newRow("version and device type out of range: the dialog's messages, file line and list row")
        << h + "KAM;1;0x100;7;;N\r\n\r\nKAM;2;1;256;;N\r\n"
        << QStringList{"line 2: Error row 1!! Version must be between 0x00 and 0xFF",
                       "line 4: Error row 2!! Device Type must be between 0x00 and 0xFF"};
    QTest::newRow("address out of range: the dialog's message, file line and list row")
        << h + "KAM;1;1;7;;N\r\n\"KAM\";\"0x100000000\";1;7;;N\r\n"
        << QStringList{"line 3: Error row 2!! Address must be between 0x00000000 and 0xFFFFFFFF"};
    QTest::newRow("no manufacturer") << h + "KAM;1;1;7;;N\r\n;2;1;7;;N\r\n"
        << QStringList{"line 3: ManufacturerID is empty"};
    QTest::newRow("duplicate meter, written differently") << h + "KAM;0x10;1;7;;N\r\n0x2C2D;16;0x01;7;;N\r\nKAM;16;1;8;;N\r\n"
        << QStringList{"line 3: the same meter as line 2"};
    QTest::newRow("switches that are not Y or N") << QByteArray("Enable,KeyEnable,ManufacturerID,Address,Version,DeviceType\r\nTRUE,1,KAM,1,1,7\r\n")
        << QStringList{"line 2: Enable must be Y or N, not \"TRUE\"", "line 2: KeyEnable must be Y or N, not \"1\""};
    QTest::newRow("more fields than columns") << h + "KAM;1;1;7;;N;extra\r\n"
        << QStringList{"line 2: more fields than the header row names"};
    QTest::newRow("33 meters") << Header + meterLines(33)
        << QStringList{"the file holds 33 meters; the list takes at most 32"};
    // Everything after an unclosed quote would be one Mnemonic, and the meters in it lost.
    QTest::newRow("unclosed quote, named where it opens") << Header + "Y,KAM,1,1,7,,N,first\r\nY,KAM,2,1,7,,N,\"open\r\nY,KAM,3,1,7,,N,\r\n"
        << QStringList{"line 3: a quote opens a cell here and is never closed"};
    QTest::newRow("Mnemonic over 256 characters") << Header + "Y,KAM,1,1,7,,N," + QByteArray(257, 'm') + "\r\n"
        << QStringList{"line 2: Mnemonic is longer than 256 characters"};
    QTest::newRow("NUL in a Mnemonic, with the file's line") << Header + "\r\nY,KAM,1,1,7,,N,a" + QByteArray(1, '\0') + "b\r\n"
        << QStringList{"line 3: Mnemonic holds the character U+0000, which the file cannot store"};
    QTest::newRow("UTF-16 without byte order mark: no NUL printed")
        << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(QString::fromLatin1(Header + "Y,KAM,1,1,7,,N,\r\n")))
        << QStringList{"the file looks like UTF-16 without a byte order mark: save it as UTF-8, or as UTF-16 with a byte order mark"};
    QTest::newRow("control characters of a cell escaped") << Header + "Y\x1B[2J,KAM,1,1,7,,N,\r\n"
        << QStringList{"line 2: Enable must be Y or N, not \"Y\\x1B[2J\"",
                       "line 2: Enable holds the character U+001B, which the file cannot store"};
    // clang-format on
}

void TestAccessCsv::refuse() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, problems);
    QCOMPARE(problemsOf(file), problems);
}

void TestAccessCsv::combineKeepsAndChecks() {
    QList<AccessCsv::Meter> first;
    QStringList problems;
    QVERIFY(AccessCsv::readMeters(Header + meterLines(30), &first, &problems));
    QList<AccessRow> kept;
    QVERIFY(AccessCsv::combine({}, first, LanguageTable::english(), &kept, &problems));
    QCOMPARE(kept.size(), 30);

    // Appending: the kept rows come first and count toward the 32.
    QList<AccessCsv::Meter> more;
    QVERIFY(
        AccessCsv::readMeters(Header + "Y,0x2C2D,100,1,7,,N,\r\nY,0x2C2D,101,1,7,,N,\r\n", &more, &problems));
    QList<AccessRow> rows;
    QVERIFY(AccessCsv::combine(kept, more, LanguageTable::english(), &rows, &problems));
    QCOMPARE(rows.size(), 32);
    QCOMPARE(rows.at(30)[AccessAddress], QStringLiteral("100"));
    QCOMPARE(rows.at(0)[AccessAddress], QStringLiteral("1"));

    QVERIFY(AccessCsv::readMeters(Header + "Y,0x2C2D,3,1,7,,N,\r\n", &more, &problems));
    QVERIFY(!AccessCsv::combine(kept, more, LanguageTable::english(), &rows, &problems));
    QCOMPARE(problems, QStringList{QStringLiteral("line 2: the same meter as row 3 of the list")});

    QVERIFY(
        AccessCsv::readMeters(Header + meterLines(3).replace("Y,0x2C2D,", "Y,0x2C2E,"), &more, &problems));
    QVERIFY(!AccessCsv::combine(kept, more, LanguageTable::english(), &rows, &problems));
    QCOMPARE(problems, QStringList{QStringLiteral(
                           "the file holds 3 meters and the list 30 already; the list takes at most 32")});
}

void TestAccessCsv::roundTrip() {
    AccessRow a{};
    a[AccessEnable] = QStringLiteral("Y");
    a[AccessManufacturerId] = QStringLiteral("0x2C2D");
    a[AccessAddress] = QStringLiteral("0x12345678");
    a[AccessVersion] = QStringLiteral("1");
    a[AccessDeviceType] = QStringLiteral("7");
    for (int k = 0; k < AccessKeyBytes; ++k)
        a[AccessKey1 + k] =
            QStringLiteral("0x%1").arg(k * 17, 2, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
    a[AccessKeyEnable] = QStringLiteral("Y");
    a[AccessMnemonic] = QStringLiteral(" Flat 1, \"kitchen\"\r\nsecond line ");
    AccessRow b = a;
    b[AccessEnable] = QStringLiteral("N");
    b[AccessAddress] = QStringLiteral("2");
    for (int k = 0; k < AccessKeyBytes; ++k)
        b[AccessKey1 + k].clear();
    b[AccessKeyEnable] = QStringLiteral("N");
    b[AccessMnemonic] = QString::fromUtf8("Küche");
    const QList<AccessRow> rows{a, b};

    QByteArray csv;
    QString error;
    QVERIFY(AccessCsv::toCsv(rows, true, &csv, &error));
    QVERIFY(csv.startsWith(Bom + Header));
    QVERIFY2(
        csv.contains("Y,0x2C2D,0x12345678,1,7,00112233445566778899AABBCCDDEEFF,Y,\" Flat 1, \"\"kitchen\"\""),
        csv);
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    QVERIFY2(AccessCsv::readMeters(csv, &meters, &problems), qPrintable(problems.join(u'\n')));
    QCOMPARE(meters.size(), 2);
    QCOMPARE(meters.at(0).row, a);
    QCOMPARE(meters.at(1).row, b);
    QCOMPARE(meters.at(1).line, 4); // the quoted line break is one line of the file

    // Without the keys: the Key column is empty and KeyEnable still says a key is set.
    QVERIFY(AccessCsv::toCsv(rows, false, &csv, &error));
    QVERIFY(!csv.contains("00112233"));
    QVERIFY2(csv.contains("Y,0x2C2D,0x12345678,1,7,,Y,"), csv);

    // A key that is not 16 bytes is not written as one.
    AccessRow bad = a;
    bad[AccessKey1 + 3] = QStringLiteral("0x100");
    QVERIFY(!AccessCsv::toCsv({bad}, true, &csv, &error));
    QCOMPARE(error, QStringLiteral("row 1: key byte 4 (\"0x100\") is not a byte"));

    // Nor a Mnemonic that the import would refuse.
    AccessRow longName = b;
    longName[AccessMnemonic] = QString(AccessMnemonicMaxLength + 1, u'm');
    QVERIFY(!AccessCsv::toCsv({a, longName}, false, &csv, &error));
    QCOMPARE(error, QStringLiteral("row 2: the Mnemonic is longer than 256 characters, more than an import takes"));
}

void TestAccessCsv::switchesLeftEmptyStayOff_data() {
    QTest::addColumn<QString>("enable");
    QTest::addColumn<QString>("keyEnable");
    QTest::addColumn<QByteArray>("written"); // the row's line up to its Mnemonic
    const QByteArray between = ",0x2C2D,1,1,7,00112233445566778899AABBCCDDEEFF,";
    // clang-format off
    QTest::newRow("Enable never ticked")          << ""  << "N" << "N" + between + "N";
    QTest::newRow("Key En never ticked, key set") << "Y" << ""  << "Y" + between + "N";
    QTest::newRow("both blanks")                  << " " << " " << "N" + between + "N";
    QTest::newRow("lower case kept")              << "y" << "n" << "y" + between + "n";
    // clang-format on
}

// A switch left empty is off for the device (the grid writes a box never ticked that way), while
// an empty cell in an import means on: the export writes N, so that the import switches on no
// meter and no key that the device had off.
void TestAccessCsv::switchesLeftEmptyStayOff() {
    QFETCH(QString, enable);
    QFETCH(QString, keyEnable);
    QFETCH(QByteArray, written);
    AccessRow row{};
    row[AccessEnable] = enable;
    row[AccessManufacturerId] = QStringLiteral("0x2C2D");
    row[AccessAddress] = QStringLiteral("1");
    row[AccessVersion] = QStringLiteral("1");
    row[AccessDeviceType] = QStringLiteral("7");
    for (int k = 0; k < AccessKeyBytes; ++k)
        row[AccessKey1 + k] = QStringLiteral("0x%1").arg(k * 17, 2, 16, QLatin1Char('0'));
    row[AccessKeyEnable] = keyEnable;
    QByteArray csv;
    QString error;
    QVERIFY2(AccessCsv::toCsv({row}, true, &csv, &error), qPrintable(error));
    QVERIFY2(csv.endsWith(written + ",\r\n"), csv.constData());
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    QVERIFY2(AccessCsv::readMeters(csv, &meters, &problems), qPrintable(problems.join(u'\n')));
    QCOMPARE(meters.size(), 1);
    const auto on = [](const QString &text) { return text.trimmed().toUpper() == QLatin1String("Y"); };
    QCOMPARE(on(meters.first().row[AccessEnable]), on(enable));
    QCOMPARE(on(meters.first().row[AccessKeyEnable]), on(keyEnable));
}

void TestAccessCsv::formulasNeutralised_data() {
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QByteArray>("written"); // the Mnemonic's cell in the file
    QTest::newRow("formula") << "=HYPERLINK(A1)" << QByteArray("'=HYPERLINK(A1)");
    QTest::newRow("plus") << "+49 30 1234" << QByteArray("'+49 30 1234");
    QTest::newRow("minus") << "-5" << QByteArray("'-5");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << "\tx" << QByteArray("\"'\tx\"");
    QTest::newRow("carriage return") << "\rx" << QByteArray("\"'\rx\"");
    QTest::newRow("equals inside") << "a=b" << QByteArray("a=b");
    // An apostrophe of the Mnemonic's own stays: one that reading would take off gets another.
    QTest::newRow("own apostrophe") << "'quoted'" << QByteArray("'quoted'");
    QTest::newRow("own apostrophe before equals") << "'=x" << QByteArray("''=x");
    QTest::newRow("two apostrophes") << "''" << QByteArray("'''");
    QTest::newRow("one apostrophe") << "'" << QByteArray("'");
    QTest::newRow("empty") << "" << QByteArray("");
}

// A spreadsheet opening the export runs no formula, and the import gives back every Mnemonic as it was.
void TestAccessCsv::formulasNeutralised() {
    QFETCH(QString, mnemonic);
    QFETCH(QByteArray, written);
    AccessRow row{};
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = QStringLiteral("0x2C2D");
    row[AccessAddress] = QStringLiteral("1");
    row[AccessVersion] = QStringLiteral("1");
    row[AccessDeviceType] = QStringLiteral("7");
    row[AccessKeyEnable] = QStringLiteral("N");
    row[AccessMnemonic] = mnemonic;
    QByteArray csv;
    QString error;
    QVERIFY(AccessCsv::toCsv({row}, false, &csv, &error));
    QVERIFY2(csv.endsWith(",N," + written + "\r\n"), csv.constData());
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    QVERIFY2(AccessCsv::readMeters(csv, &meters, &problems), qPrintable(problems.join(u'\n')));
    QCOMPARE(meters.size(), 1);
    QCOMPARE(meters.first().row, row);
}

void TestAccessCsv::manufacturerLetters_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("code"); // -1: not three letters
    QTest::newRow("KAM") << "KAM" << 0x2C2D;
    QTest::newRow("lower case") << "kam" << 0x2C2D;
    QTest::newRow("AAA") << "AAA" << 0x0421;
    QTest::newRow("ZZZ") << "ZZZ" << 0x6B5A;
    QTest::newRow("digit") << "KA1" << -1;
    QTest::newRow("two letters") << "KA" << -1;
    QTest::newRow("umlaut") << QString::fromUtf8("KÄM") << -1;
}

void TestAccessCsv::manufacturerLetters() {
    QFETCH(QString, letters);
    QFETCH(int, code);
    const std::optional<quint16> found = MeterIdentity::manufacturerCode(letters);
    QCOMPARE(found ? int(*found) : -1, code);
}

QTEST_GUILESS_MAIN(TestAccessCsv)
#include "tst_accesscsv.moc"
