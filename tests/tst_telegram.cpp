#include "meters/AccessClipboard.h"
#include "meters/AesBlock.h"
#include "meters/MeterIdentity.h"
#include "meters/Telegram.h"
#include "meters/TelegramCells.h"
#include "meters/WmbusCrc.h"

#include <QtTest>

// Telegram test data. Sources:
// - PUBLISHED_PLAIN: the unencrypted example telegram of the "Encryption with AES-128" section of a
//   wM-Bus radio module's user manual (manufacturer AMB = 0x05A2, id 12345678, version 0, gas, short
//   header, 16 data bytes beginning 2F 2F); its key there is 00 01 .. 0F.
// - Every other telegram was built for these tests in Python with a hand-written CRC (the same
//   polynomial, checked against the catalogue value below) and AES from the openssl command line
//   (`openssl enc -aes-128-cbc -K KEY -iv IV -nopad`, `openssl enc -aes-128-ctr -K KEY -iv COUNTER`),
//   never with this program's code. Only the resulting hex is kept here.
namespace {

const char PublishedPlain[] = "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F";
// PUBLISHED_PLAIN with configuration word 0x0510 (mode 5, one block), its 16 data bytes encrypted
// with key 00 01 .. 0F and IV A2 05 78 56 34 12 00 03 and 8 x 35 (the access number).
const char Mode5Short[] = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7";
const char Mode5Key[] = "000102030405060708090A0B0C0D0E0F";
// The same in frame format A: blocks of 10, 16 and 5 bytes, each followed by its CRC (high byte first).
const char Mode5FormatA[] = "1E44A20578563412000386D57A350010051E34C77CFE6C59B154B663262F297FE6C3F7CCEE";
// A radio adapter (QRS, 11223344, version 01, type 37) carrying the meter XYZ 87654321 version 42,
// water, in a long header; mode 5 with two blocks, IV from the long header: 3A 63 21 43 65 87 42 07
// and 8 x 5C.
const char Mode5Long[] =
    "3644534644332211013772214365873A6342075C002005B6205ED5C2B34D4030D54105D0FCD019B7D881A788"
    "CA55C4B694B9A0D82996D9";
const char Mode5LongKey[] = "4A9C0E7731D25B68F0136E2AC8B5917D";
// KAM 75175732 version 1B cold water with an extended link layer (CC 20, ACC 6B, SN with ENC = 1);
// payload CRC (low byte first) and payload 78 04 13 39 30 00 00 02 59 D0 07 encrypted with AES-CTR,
// counter block 2D 2C 32 57 17 75 1B 16 20 E3 CD AB 20 00 00 00.
const char EllCtr[] = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC";
const char EllKey[] = "D3E1A05C6B27F48890113C5DEA7F2461";
const char OtherKey[] = "000102030405060708090A0B0C0D0E10";

std::optional<AesKey> keyOf(const QString &hex) {
    if (hex.isEmpty())
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    AesKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

} // namespace

class TestTelegram : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers();
    void identityTexts();
    void decode_data();
    void decode();
    void longHeader();
    void inputForms_data();
    void inputForms();
    void malformed_data();
    void malformed();
    void gridCells();
    void keyCheckReport_data();
    void keyCheckReport();
};

// Published answers for the building blocks: the CRC catalogue's check value of CRC-16/EN-13757, and
// the AES-128 CBC and CTR examples of NIST SP 800-38A (F.2.2, F.5.1, first block).
void TestTelegram::knownAnswers() {
    QCOMPARE(wmbusCrc("123456789"), quint16(0xC2B7));
    const auto key = keyOf(QStringLiteral("2B7E151628AED2A6ABF7158809CF4F3C"));
    AesIv cbcIv{};
    for (int i = 0; i < 16; ++i)
        cbcIv[i] = quint8(i);
    const auto plain = aes128CbcDecrypt(*key, cbcIv, QByteArray::fromHex("7649ABAC8119B246CEE98E9B12E9197D"));
    QVERIFY(plain);
    QCOMPARE(plain->toHex().toUpper(), QByteArray("6BC1BEE22E409F96E93D7E117393172A"));
    QVERIFY(!aes128CbcDecrypt(*key, cbcIv, QByteArray(15, 0))); // whole blocks only
    AesIv counter{};
    for (int i = 0; i < 16; ++i)
        counter[i] = quint8(0xF0 + i);
    const auto stream = aes128Ctr(*key, counter, QByteArray::fromHex("6BC1BEE22E409F96E93D7E117393172A"));
    QVERIFY(stream);
    QCOMPARE(stream->toHex().toUpper(), QByteArray("874D6191B620E3261BEF6864990DB6CE"));
}

void TestTelegram::identityTexts() {
    QCOMPARE(MeterIdentity::manufacturerLetters(0x2C2D), QStringLiteral("KAM"));
    QCOMPARE(MeterIdentity::manufacturerLetters(0x05A2), QStringLiteral("AMB"));
    QCOMPARE(MeterIdentity::manufacturerLetters(0x0000), QStringLiteral("???"));
    QCOMPARE(MeterIdentity::hexText(0x2C2D, 4), QStringLiteral("0x2C2D"));
    QCOMPARE(MeterIdentity::hexText(0x7, 2), QStringLiteral("0x07"));
    QCOMPARE(MeterIdentity::printedId(0x00345678), QStringLiteral("00345678"));
    QCOMPARE(MeterIdentity::mediumName(0x16), QStringLiteral("Cold water"));
    QCOMPARE(MeterIdentity::mediumName(0x07), QStringLiteral("Water"));
    QCOMPARE(MeterIdentity::mediumName(0x7F), QStringLiteral("Reserved"));
}

void TestTelegram::decode_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("identity"); // letters, manufacturer, address, version, type, CI
    QTest::addColumn<bool>("blockCrcs");
    QTest::addColumn<QString>("security");
    QTest::addColumn<QString>("verdict");
    const QString amb = QStringLiteral("AMB 0x05A2 0x12345678 0x00 0x03 0x7A");
    const QString kam = QStringLiteral("KAM 0x2C2D 0x75175732 0x1B 0x16 0x8D");
    // clang-format off
    QTest::newRow("published, unencrypted")  << PublishedPlain << "" << amb << false << "none" << "not needed";
    QTest::newRow("unencrypted, key given")  << PublishedPlain << Mode5Key << amb << false << "none" << "not needed";
    QTest::newRow("mode 5, right key")       << Mode5Short << Mode5Key << amb << false << "aes-cbc-iv" << "correct";
    QTest::newRow("mode 5, wrong key")       << Mode5Short << OtherKey << amb << false << "aes-cbc-iv" << "wrong";
    QTest::newRow("mode 5, no key")          << Mode5Short << "" << amb << false << "aes-cbc-iv" << "not given";
    QTest::newRow("format A, right key")     << Mode5FormatA << Mode5Key << amb << true << "aes-cbc-iv" << "correct";
    QTest::newRow("format A, wrong key")     << Mode5FormatA << OtherKey << amb << true << "aes-cbc-iv" << "wrong";
    QTest::newRow("long header, right key")  << Mode5Long << Mode5LongKey
        << "QRS 0x4653 0x11223344 0x01 0x37 0x72" << false << "aes-cbc-iv" << "correct";
    QTest::newRow("long header, other key")  << Mode5Long << Mode5Key
        << "QRS 0x4653 0x11223344 0x01 0x37 0x72" << false << "aes-cbc-iv" << "wrong";
    QTest::newRow("ELL CTR, right key")      << EllCtr << EllKey << kam << false << "aes-ctr-ell" << "correct";
    QTest::newRow("ELL CTR, wrong key")      << EllCtr << Mode5Key << kam << false << "aes-ctr-ell" << "wrong";
    QTest::newRow("ELL without encryption")  << "14442D2C325717751B168D206BE0CDAB00AA437804" << EllKey
        << kam << false << "none" << "not needed";
    // Mode 7 (configuration word 0x0710) and an unknown CI are shown, but their key is not tried.
    QTest::newRow("mode 7")                  << "1E44A2057856341200037A350010071E34C77CFE6C59B154B663297FE6C3F7"
        << Mode5Key << amb << false << "unsupported" << "unsupported";
    QTest::newRow("unknown CI")              << "0C44A205785634120003A00102" << Mode5Key
        << "AMB 0x05A2 0x12345678 0x00 0x03 0xA0" << false << "unsupported" << "unsupported";
    // clang-format on
}

void TestTelegram::decode() {
    QFETCH(QString, hex);
    QFETCH(QString, key);
    QFETCH(QString, identity);
    QFETCH(bool, blockCrcs);
    QFETCH(QString, security);
    QFETCH(QString, verdict);
    Telegram t;
    QString error;
    QVERIFY2(decodeTelegramText(hex, &t, &error), qPrintable(error));
    const QString seen = QStringList{MeterIdentity::manufacturerLetters(t.manufacturer),
                                     MeterIdentity::hexText(t.manufacturer, 4),
                                     MeterIdentity::hexText(t.address, 8),
                                     MeterIdentity::hexText(t.version, 2),
                                     MeterIdentity::hexText(t.deviceType, 2),
                                     MeterIdentity::hexText(t.ci, 2)}
                             .join(u' ');
    QCOMPARE(seen, identity);
    QCOMPARE(t.hadBlockCrcs, blockCrcs);
    QCOMPARE(t.frame.size(), int(quint8(t.frame.at(0))) + 1);
    QCOMPARE(securityName(t.security), security);
    QCOMPARE(keyVerdictName(telegramKeyVerdict(t, keyOf(key))), verdict);
}

void TestTelegram::longHeader() {
    Telegram t;
    QVERIFY(decodeTelegramText(QString::fromLatin1(Mode5Long), &t, nullptr));
    QVERIFY(t.hasLongHeader);
    QCOMPARE(MeterIdentity::manufacturerLetters(t.headerManufacturer), QStringLiteral("XYZ"));
    QCOMPARE(t.headerAddress, 0x87654321u);
    QCOMPARE(t.headerVersion, quint8(0x42));
    QCOMPARE(t.headerDeviceType, quint8(0x07));
    QCOMPARE(t.encryptedLength, 32);
    Telegram plain;
    QVERIFY(decodeTelegramText(QString::fromLatin1(PublishedPlain), &plain, nullptr));
    QVERIFY(!plain.hasLongHeader);
    QCOMPARE(plain.cField, quint8(0x44));
}

void TestTelegram::inputForms_data() {
    QTest::addColumn<QString>("text");
    const QString hex = QLatin1String(PublishedPlain);
    QString spaced, coloned;
    for (int i = 0; i < hex.size(); i += 2) {
        spaced += (i ? QStringLiteral(" ") : QString()) + hex.mid(i, 2);
        coloned += (i ? QStringLiteral(":") : QString()) + hex.mid(i, 2);
    }
    QTest::newRow("plain") << hex;
    QTest::newRow("lower case") << hex.toLower();
    QTest::newRow("0x and blanks around") << QStringLiteral("  0x") + hex + QStringLiteral("\t\r\n");
    QTest::newRow("blank between bytes") << spaced;
    QTest::newRow("colons") << coloned;
}

void TestTelegram::inputForms() {
    QFETCH(QString, text);
    QByteArray bytes;
    QString error;
    QVERIFY2(parseTelegramHex(text, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, QByteArray::fromHex(PublishedPlain));
}

void TestTelegram::malformed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    const QString plain = QLatin1String(PublishedPlain);
    // clang-format off
    QTest::newRow("empty")             << "" << "no hexadecimal digits";
    QTest::newRow("only 0x")           << "0x" << "no hexadecimal digits";
    QTest::newRow("not hex")           << "1E44G2" << "'G' is no hexadecimal digit";
    QTest::newRow("0x inside")         << "1E 0x44" << "'x' is no hexadecimal digit";
    QTest::newRow("odd digits")        << plain.chopped(1) << "odd number of hexadecimal digits";
    QTest::newRow("one byte missing")  << plain.chopped(2) << "the length byte 0x1E calls for 31 bytes (37 with block CRCs), but there are 30";
    QTest::newRow("one byte too many") << plain + "00" << "calls for 31 bytes (37 with block CRCs), but there are 32";
    QTest::newRow("tiny length byte")  << "0544A20578" << "the length byte 0x05 calls for 6 bytes, but there are 5";
    QTest::newRow("no CI field")       << "0944A205785634120003" << "too short for a telegram: 10 bytes";
    QTest::newRow("block CRC wrong")   << "1E44A20578563412000386D57A350010051E34C77CFE6C59B154B663262F297FE6C3F7CCEF"
                                       << "the CRC of block 3 does not check";
    QTest::newRow("short header cut")  << "0C44A2057856341200037A3500" << "ends inside its short header (CI 0x7A needs 2 more bytes)";
    QTest::newRow("long header cut")   << "0F44A205785634120003727856341200" << "ends inside its long header";
    QTest::newRow("ELL cut")           << "0F44A2057856341200038D206BE0CDAB" << "ends inside its extended link layer";
    QTest::newRow("ELL-I cut")         << "0B44A2057856341200038C20" << "ends inside its extended link layer";
    QTest::newRow("blocks beyond end") << "1E44A2057856341200037A350020051E34C77CFE6C59B154B663297FE6C3F7"
                                       << "announces 32 encrypted bytes, but 16 follow";
    // clang-format on
}

void TestTelegram::malformed() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    Telegram t;
    t.ci = 0x55;
    QString error;
    QVERIFY(!decodeTelegramText(text, &t, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(t.ci, quint8(0x55)); // untouched on failure
}

// What the wM-Bus Access grid takes from a telegram: the four id cells, also by pasting into a
// Manufacturer ID cell, and the hints of the id cells.
void TestTelegram::gridCells() {
    const QStringList ids{"0x2C2D", "0x75175732", "0x1B", "0x16"};
    QCOMPARE(TelegramCells::idCellTexts(QString::fromLatin1(EllCtr)).value_or(QStringList()), ids);
    QString error;
    QVERIFY(!TelegramCells::idCellTexts(u"1D44", &error));
    QVERIFY2(error.contains("length byte"), qPrintable(error));

    using AccessClipboard::CellText;
    const int m = AccessClipboard::ManufacturerIdColumn;
    const auto placed = [](const QString &text, int row, int column) {
        QList<CellText> cells;
        return AccessClipboard::pastePlacement(text, row, column, &cells) ? QList<CellText>{} : cells;
    };
    QCOMPARE(placed(QLatin1String(EllCtr), 4, m),
             (QList<CellText>{{4, m, ids[0]}, {4, m + 1, ids[1]}, {4, m + 2, ids[2]}, {4, m + 3, ids[3]}}));
    // Elsewhere, or when it is no telegram, the text goes into the cell as it is.
    QCOMPARE(placed(QLatin1String(EllCtr), 4, m + 1), (QList<CellText>{{4, m + 1, QLatin1String(EllCtr)}}));
    QCOMPARE(placed(QStringLiteral("0x2C2D"), 4, m), (QList<CellText>{{4, m, "0x2C2D"}}));

    QCOMPARE(TelegramCells::idCellHint(AccessManufacturerId, u"11309"), QStringLiteral("KAM"));
    QCOMPARE(TelegramCells::idCellHint(AccessManufacturerId, u" $5A2"), QStringLiteral("AMB"));
    QCOMPARE(TelegramCells::idCellHint(AccessManufacturerId, u"0x10000"), QString());
    QCOMPARE(TelegramCells::idCellHint(AccessDeviceType, u"0x16"), QStringLiteral("Cold water"));
    QCOMPARE(TelegramCells::idCellHint(AccessDeviceType, u"x"), QString());
    QCOMPARE(TelegramCells::idCellHint(AccessAddress, u"7"), QString());
}

void TestTelegram::keyCheckReport_data() {
    QTest::addColumn<QStringList>("ids"); // the row's Manufacturer ID, Address, Version, Device Type
    QTest::addColumn<QString>("key");     // switched on when given
    QTest::addColumn<QString>("byte3");   // when given, the third key cell's text instead
    QTest::addColumn<QString>("telegrams");
    QTest::addColumn<QString>("report");
    const QStringList amb{"0x05A2", "0x12345678", "0", "3"};
    const QString sender = "Sent by AMB (0x05A2), meter id 12345678, version 0x00, device type 0x03 (Gas). ";
    // clang-format off
    QTest::newRow("right meter, right key") << amb << Mode5Key << "" << Mode5Short
        << sender + "This is the meter of row 7. The row's key opens it.";
    QTest::newRow("right meter, wrong key") << amb << OtherKey << "" << Mode5Short
        << sender + "This is the meter of row 7. The row's key does NOT open it.";
    QTest::newRow("id typed as decimal")    << QStringList{"0x05A2", "12345678", "0", "3"} << Mode5Key << "" << Mode5Short
        << sender + "This is NOT the meter of row 7, which names AMB (0x05A2), meter id 00BC614E, version 0x00, "
                    "device type 0x03 (Gas). The row's key opens it.";
    QTest::newRow("no ids")                 << QStringList{"", "", "", ""} << "" << "" << PublishedPlain
        << sender + "Row 7's ids are not all numbers in range, so it names no meter. It is not encrypted: no key is needed.";
    QTest::newRow("two lines, one bad")     << amb << "" << "" << QString("%1\n# note\n12\n").arg(Mode5Short)
        << "Telegram 1: s" + sender.mid(1) + "This is the meter of row 7. It is encrypted, but the row's key is not "
           "switched on (Key En).\n\nTelegram 2: not a telegram: the length byte 0x12 calls for 19 bytes (23 with block "
           "CRCs), but there are 1.";
    QTest::newRow("nothing")                << amb << "" << "" << " \n" << "No telegram was given.";
    // A key typed byte by byte, one byte in hex without "0x": the answer names it.
    QTest::newRow("key on, a byte typed as hex without 0x") << amb << Mode5Key << "d3" << Mode5Short
        << sender + "This is the meter of row 7. It is encrypted, but byte 3 of the row's key, \"d3\", is not a "
                    "number from 0 to 255, so the key cannot be tried. For hex, write 0xd3.";
    // clang-format on
}

void TestTelegram::keyCheckReport() {
    QFETCH(QStringList, ids);
    QFETCH(QString, key);
    QFETCH(QString, byte3);
    QFETCH(QString, telegrams);
    QFETCH(QString, report);
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    for (int i = 0; i < 4; ++i)
        row[AccessManufacturerId + i] = ids[i];
    if (const auto bytes = AccessClipboard::parseKeyText(key)) {
        const QStringList cells = AccessClipboard::keyCellTexts(*bytes);
        for (int i = 0; i < AccessKeyBytes; ++i)
            row[AccessKey1 + i] = cells[i];
        row[AccessKeyEnable] = QStringLiteral("y");
    }
    if (!byte3.isEmpty())
        row[AccessKey1 + 2] = byte3;
    QCOMPARE(TelegramCells::keyCheckReport(row, 7, telegrams), report);
}

QTEST_GUILESS_MAIN(TestTelegram)
#include "tst_telegram.moc"
