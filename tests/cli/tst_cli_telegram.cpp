#include "meters/AccessClipboard.h"
#include "meters/AccessList.h"
#include "tests/support/TestUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// talvencfg-cli telegram show and check --telegrams. The telegrams are those of tst_telegram.cpp
// (sources and how they were made are given there).
namespace {

const char Mode5Short[] = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7"; // AMB 12345678
const char Mode5Key[] = "000102030405060708090A0B0C0D0E0F";
const char EllCtr[] = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC"; // KAM 75175732
const char EllKey[] = "D3E1A05C6B27F48890113C5DEA7F2461";
const char Mode5Long[] =
    "3644534644332211013772214365873A6342075C002005B6205ED5C2B34D4030D54105D0FCD019B7D881A788"
    "CA55C4B694B9A0D82996D9"; // adapter QRS 11223344
const char EllCtrFormatB[] = "1F442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC20D1";
const char Mode7FormatB[] =
    "45443A633216482001048C2041900F002C2523010000D95BF0EE63C5F4D47A410020071011B9181B3F90AF"
    "FD22F08155E173BA446A43F34A83E861FE76550D8FBACC3E4417F7"; // XYZ 20481632
const char Mode7Key[] = "6C1F0B8E2A93D4577E05C8B1F2A6394D";
// XYZ 20481632 in mode 7 whose AFL carries no MAC (tests/data/make_telegrams.py, Mode7NoMac).
const char Mode7NoMac[] =
    "3B443A633216482001048C20459007002820270100007A45002007109A975472CFD755629F678F2B251D516DB281F427C0"
    "194399EAE40C76312EFB56";
const char Mode5BehindEll[] =
    "3744A2057856341200038D20373412000062C87A3700200532C7F20B7BA22946652CBF2E107F30E50BB9BE"
    "56D9F4A7609C4FBC1456B6C850"; // AMB 12345678

// TVN 44332211: a full frame and a compact frame of its layout, in the clear and in mode 5 under
// CompactKey (tests/wmbus/compact_telegrams.py).
const char ClearFull[] = "1F44CE521122334401167A200000000C1378563412046D2C30103902FD170000";
const char ClearCompact[] = "1C44CE521122334401167B21000000E0D1FE7E887766552C3110390400";
const char Mode5Full[] =
    "2E44CE521122334401167A300020054E798C138DDD98E6B18D727BDA8D80E25B668DD7D1D9EBE8692A016A3752B39E";
const char Mode5Compact[] = "1E44CE521122334401167B31001005BA74E13B8EC802BA02440A7495873715";
const char CompactKey[] = "4B1F0E2D3C5A69788796A5B4C3D2E1F0";

AccessRow meterRow(const QString &manufacturer, const QString &address, const QString &version,
                   const QString &type, const QString &key, const QString &mnemonic) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = manufacturer;
    row[AccessAddress] = address;
    row[AccessVersion] = version;
    row[AccessDeviceType] = type;
    if (const auto bytes = AccessClipboard::parseKeyText(key)) {
        const QStringList cells = AccessClipboard::keyCellTexts(*bytes);
        for (int i = 0; i < AccessKeyBytes; ++i)
            row[AccessKey1 + i] = cells.at(i);
        row[AccessKeyEnable] = QStringLiteral("Y");
    } else {
        row[AccessKeyEnable] = QStringLiteral("N");
    }
    row[AccessMnemonic] = mnemonic;
    return row;
}

} // namespace

class TestCliTelegram : public QObject {
    Q_OBJECT
private slots:
    void showText();
    void show_data();
    void show();
    void showJsonFromInput();
    void checkTelegrams();
    void showRecords_data();
    void showRecords();
    void recordsJson();
    void checkShowsReadings();
    void loadsAesOnlyToDecrypt_data();
    void loadsAesOnlyToDecrypt();
    void withoutAesModule_data();
    void withoutAesModule();
};

void TestCliTelegram::showText() {
    const auto r = TestUtil::runCli({"telegram", "show", EllCtr, "--key", EllKey});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("manufacturer: KAM\n"
                                                      "manufacturer_id: 0x2C2D\n"
                                                      "id: 75175732\n"
                                                      "address: 0x75175732\n"
                                                      "version: 0x1B\n"
                                                      "device_type: 0x16\n"
                                                      "medium: Cold water\n"
                                                      "ci: 0x8D\n"
                                                      "security: aes-ctr-ell\n"
                                                      "key: correct\n"
                                                      "records: 2\n"
                                                      "  volume: 12.345 m³ (storage 0)\n"
                                                      "  flow_temperature: 20.00 °C (storage 0)\n"));
    const auto lng = TestUtil::runCli({"telegram", "show", Mode5Long});
    QCOMPARE(lng.exitCode, 0);
    QVERIFY2(
        lng.out.contains("key: not given\nlong header: XYZ 0x633A, id 87654321, version 0x42, device type "
                         "0x07 (Water)\n"),
        lng.out.constData());
}

void TestCliTelegram::show_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a line of standard output
    QTest::addColumn<QString>("err"); // part of standard error
    // clang-format off
    QTest::newRow("right key")     << QStringList{Mode5Short, "--key", Mode5Key} << 0 << "key: correct" << "";
    QTest::newRow("key with blanks") << QStringList{Mode5Short, "--key", "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"}
                                   << 0 << "key: correct" << "";
    QTest::newRow("wrong key")     << QStringList{Mode5Short, "--key", EllKey} << 1 << "key: wrong" << "";
    QTest::newRow("no key")        << QStringList{Mode5Short} << 0 << "key: not given" << "";
    QTest::newRow("format A")      << QStringList{"1E44A20578563412000386D57A350010051E34C77CFE6C59B154B663262F297FE6C3F7CCEE"}
                                   << 0 << "frame: format A, block CRCs checked and removed" << "";
    QTest::newRow("not hex")       << QStringList{"1E44G"} << 2 << "" << "not a telegram: 'G' is no hexadecimal digit";
    QTest::newRow("truncated")     << QStringList{QString(Mode5Short).chopped(2)} << 2 << "" << "calls for 31 bytes";
    QTest::newRow("bad key")       << QStringList{Mode5Short, "--key", "0011"} << 2 << "" << "not 32 hexadecimal digits";
    QTest::newRow("no telegram")   << QStringList{} << 2 << "" << "use 'telegram show";
    QTest::newRow("format B")      << QStringList{EllCtrFormatB, "--key", EllKey} << 0 << "key: correct" << "";
    QTest::newRow("format B, frame") << QStringList{EllCtrFormatB} << 0 << "frame: format B, CRCs checked and removed" << "";
    QTest::newRow("mode 7")        << QStringList{Mode7FormatB, "--key", Mode7Key} << 0 << "key: correct" << "";
    QTest::newRow("mode 7, wrong key") << QStringList{Mode7FormatB, "--key", Mode5Key} << 1 << "key: wrong" << "";
    QTest::newRow("mode 7, AFL")   << QStringList{Mode7FormatB} << 0 << "afl: message counter 291, MAC 8 bytes (AES-CMAC)" << "";
    // Decrypted, but no MAC confirms the key: not a wrong key, so exit 0.
    QTest::newRow("mode 7 without MAC") << QStringList{Mode7NoMac, "--key", Mode7Key} << 0 << "key: decrypts, no MAC" << "";
    QTest::newRow("mode 7 without MAC, AFL") << QStringList{Mode7NoMac} << 0 << "afl: message counter 295, no MAC" << "";
    QTest::newRow("mode 7 without MAC, wrong key") << QStringList{Mode7NoMac, "--key", Mode5Key} << 1 << "key: wrong" << "";
    QTest::newRow("mode 5 behind ELL") << QStringList{Mode5BehindEll, "--key", Mode5Key} << 0 << "key: correct" << "";
    QTest::newRow("mode 5 behind ELL, wrong key") << QStringList{Mode5BehindEll, "--key", Mode7Key} << 1 << "key: wrong" << "";
    QTest::newRow("why unsupported") << QStringList{"0E44A2057856341200037A35000002", "--key", Mode5Key} << 0
                                   << "unsupported: security mode 2 (DES)" << "";
    // clang-format on
}

void TestCliTelegram::show() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const auto r = TestUtil::runCli(QStringList{"telegram", "show"} + arguments);
    QVERIFY2(r.exitCode == exitCode, r.out + r.err);
    if (!out.isEmpty())
        QVERIFY2(QString::fromUtf8(r.out).split(u'\n').contains(out), r.out.constData());
    QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
}

// "-" reads one telegram per line; each gives one JSON object with exactly the documented fields.
void TestCliTelegram::showJsonFromInput() {
    const QByteArray input = QByteArray("# two meters\n\n") + EllCtr + "\n  " + Mode5Short + "  \nnot hex\n";
    const auto r = TestUtil::runCli({"telegram", "show", "-", "--json", "--key", EllKey}, input);
    QCOMPARE(r.exitCode, 2); // the last line is no telegram
    QVERIFY2(r.err.contains("line 5: not a telegram"), r.err.constData());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    const QJsonObject expected{{"manufacturer", "KAM"},
                               {"manufacturer_id", "0x2C2D"},
                               {"id", "75175732"},
                               {"address", "0x75175732"},
                               {"version", "0x1B"},
                               {"device_type", "0x16"},
                               {"medium", "Cold water"},
                               {"ci", "0x8D"},
                               {"security", "aes-ctr-ell"},
                               {"key", "correct"},
                               {"security_mode", QJsonValue()},
                               {"records", QJsonArray{QJsonObject{{"quantity", "volume"},
                                                                  {"unit", "m³"},
                                                                  {"value", 12.345},
                                                                  {"value_text", "12.345"},
                                                                  {"storage", 0},
                                                                  {"tariff", 0},
                                                                  {"subunit", 0},
                                                                  {"function", "instantaneous"},
                                                                  {"dif_vif", "0413"}},
                                                      QJsonObject{{"quantity", "flow_temperature"},
                                                                  {"unit", "°C"},
                                                                  {"value", 20},
                                                                  {"value_text", "20.00"},
                                                                  {"storage", 0},
                                                                  {"tariff", 0},
                                                                  {"subunit", 0},
                                                                  {"function", "instantaneous"},
                                                                  {"dif_vif", "0259"}}}},
                               {"records_state", "read"},
                               {"main_readings", QJsonArray{0}},
                               {"compact", false}};
    QCOMPARE(first, expected);
    const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
    QCOMPARE(second.value("manufacturer").toString(), QStringLiteral("AMB"));
    QCOMPARE(second.value("key").toString(), QStringLiteral("wrong"));
    QCOMPARE(second.value("security_mode"), QJsonValue(5));

    const auto good = TestUtil::runCli({"telegram", "show", "-", "--json"}, QByteArray(EllCtr) + "\n");
    QCOMPARE(good.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(good.out).object().value("key").toString(), QStringLiteral("not given"));

    const auto noMac = TestUtil::runCli({"telegram", "show", "-", "--json", "--key", Mode7Key},
                                        QByteArray(Mode7NoMac) + "\n");
    QCOMPARE(noMac.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(noMac.out).object().value("key").toString(),
             QStringLiteral("decrypts, no MAC"));
}

// One meter whose key opens its telegrams, one whose key does not, one not heard, a switched-off row
// and a meter the list does not hold.
void TestCliTelegram::checkTelegrams() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AccessRow off = meterRow("0x4653", "0x11223344", "1", "0x37", "", "adapter, switched off");
    off[AccessEnable] = QStringLiteral("N");
    const QList<AccessRow> rows{
        meterRow("0x05A2", "0x12345678", "0", "3", Mode5Key, "gas"),
        meterRow("11309", "0x75175732", "0x1B", "$16", Mode5Key, "cold water"), // 11309 = 0x2C2D
        meterRow("0x2C2D", "12345678", "0x1B", "0x16", EllKey, "typed as decimal"),
        off,
    };
    QString error;
    QVERIFY2(saveAccessList(dir.filePath("wMBus_Access.xml"), rows, &error), qPrintable(error));
    const QString file = dir.filePath("heard.txt");
    TestUtil::writeFile(file, QByteArray("# captured on site\n") + Mode5Short + "\n" + EllCtr + "\n" +
                                  EllCtr + "\n" + Mode5Long + "\n0x12\n");

    const auto r = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0),
             QStringLiteral("row 1 (gas): AMB 0x05A2, id 12345678, version 0x00, device type 0x03 "
                            "(Gas): heard, the key opens its telegrams [1 telegram]; main reading: none (no "
                            "volume, energy or heat cost allocator record)"));
    QCOMPARE(lines.at(1),
             QStringLiteral("row 2 (cold water): KAM 0x2C2D, id 75175732, version 0x1B, device type "
                            "0x16 (Cold water): heard, the key does NOT open its telegrams [2 telegrams]"));
    QVERIFY2(lines.at(2).startsWith("row 3 (typed as decimal): KAM 0x2C2D, id 00BC614E,"),
             qPrintable(lines.at(2)));
    QVERIFY(lines.at(2).endsWith(": not heard"));
    QCOMPARE(lines.at(3),
             QStringLiteral("not in the list: QRS 0x4653, id 11223344, version 0x01, device type 0x37 "
                            "(Radio converter (meter side)), security aes-cbc-iv [1 telegram]"));
    QVERIFY2(lines.at(4).endsWith("heard.txt: line 6: not a telegram: the length byte 0x12 calls for 19 "
                                  "bytes (23 with block CRCs), "
                                  "but there are 1"),
             qPrintable(lines.at(4)));

    const auto json = TestUtil::runCli({"check", dir.path(), "--telegrams", file, "--json"});
    QCOMPARE(json.exitCode, 1);
    const QJsonObject all = QJsonDocument::fromJson(json.out).object();
    const QJsonArray found = all.value("rows").toArray();
    QCOMPARE(found.size(), 3);
    QStringList keys;
    for (const auto &row : found)
        keys << row.toObject().value("key").toString();
    QCOMPARE(keys, (QStringList{"correct", "wrong", "not heard"}));
    QCOMPARE(found.at(1).toObject().value("telegrams").toInt(), 2);
    QCOMPARE(all.value("not_in_list").toArray().size(), 1);
    QCOMPARE(all.value("not_telegrams").toArray().at(0).toObject().value("line").toInt(), 6);
    QCOMPARE(all.value("failed").toBool(), true);

    // With the right key in row 2 nothing fails; a meter heard without encryption needs no key.
    TestUtil::writeFile(file, QByteArray(Mode5Short) +
                                  "\n1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F\n");
    QList<AccessRow> fixed = rows;
    fixed[0] = meterRow("0x05A2", "0x12345678", "0", "3", "", "gas without key");
    QVERIFY(saveAccessList(dir.filePath("wMBus_Access.xml"), fixed, &error));
    const auto missing = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.out.contains(
                 "row 1 (gas without key): AMB 0x05A2, id 12345678, version 0x00, device type "
                 "0x03 (Gas): heard, it encrypts but the row has no key switched on [2 telegrams]"),
             missing.out.constData());
    TestUtil::writeFile(file, "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F\n");
    const auto plain = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY2(plain.out.contains("heard, it does not encrypt: no key needed"), plain.out.constData());

    // Mode 7 and mode 5 behind an unencrypted extended link layer, held against the rows' keys.
    TestUtil::writeFile(file, QByteArray(Mode7FormatB) + "\n" + Mode5BehindEll + "\n");
    const QList<AccessRow> newer{meterRow("0x633A", "0x20481632", "1", "4", Mode7Key, "heat"),
                                 meterRow("0x05A2", "0x12345678", "0", "3", Mode5Key, "gas")};
    QVERIFY(saveAccessList(dir.filePath("wMBus_Access.xml"), newer, &error));
    const auto opened = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QVERIFY2(opened.exitCode == 0, opened.out.constData());
    QCOMPARE(opened.out.count("heard, the key opens its telegrams [1 telegram]"), 2);
    QList<AccessRow> swapped = newer;
    swapped[0] = meterRow("0x633A", "0x20481632", "1", "4", Mode5Key, "heat");
    QVERIFY(saveAccessList(dir.filePath("wMBus_Access.xml"), swapped, &error));
    const auto refused = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.out.contains("(Heat (outlet)): heard, the key does NOT open its telegrams"),
             refused.out.constData());

    // Mode 7 without a MAC: the key decrypts it but nothing confirms it. Said so, and not a failure;
    // a telegram of the same meter with a MAC that checks does not make it "correct".
    TestUtil::writeFile(file, QByteArray(Mode7NoMac) + "\n");
    QVERIFY(saveAccessList(dir.filePath("wMBus_Access.xml"), newer, &error));
    const auto unconfirmed = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QVERIFY2(unconfirmed.exitCode == 0, unconfirmed.out.constData());
    QVERIFY2(
        unconfirmed.out.contains("(Heat (outlet)): heard, the key decrypts its telegrams, but they carry no "
                                 "MAC to confirm it [1 telegram]"),
        unconfirmed.out.constData());
    TestUtil::writeFile(file, QByteArray(Mode7FormatB) + "\n" + Mode7NoMac + "\n");
    const auto unconfirmedJson = TestUtil::runCli({"check", dir.path(), "--telegrams", file, "--json"});
    QCOMPARE(unconfirmedJson.exitCode, 0);
    const QJsonObject both = QJsonDocument::fromJson(unconfirmedJson.out).object();
    QCOMPARE(both.value("rows").toArray().at(0).toObject().value("key").toString(),
             QStringLiteral("decrypts, no MAC"));
    QCOMPARE(both.value("rows").toArray().at(0).toObject().value("telegrams").toInt(), 2);
    QCOMPARE(both.value("failed").toBool(), false);

    const auto noFile = TestUtil::runCli({"check", dir.path(), "--telegrams", dir.filePath("none.txt")});
    QCOMPARE(noFile.exitCode, 2);
}

void TestCliTelegram::showRecords_data() {
    QTest::addColumn<QString>("input"); // lines on standard input
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("records"); // the lines from "records:" on, of the last telegram
    const QString first =
        QStringLiteral("records: 3\n  volume: 12345.678 m³ (storage 0)\n"
                       "  date_time: 2024-09-16T16:44 (storage 0)\n  error_flags: 0 (storage 0)\n");
    const QString compact =
        QStringLiteral("records: 3 (compact frame, with the layout of an earlier full frame)\n"
                       "  volume: 55667.788 m³ (storage 0)\n"
                       "  date_time: 2024-09-16T17:44 (storage 0)\n  error_flags: 4 (storage 0)\n");
    // clang-format off
    QTest::newRow("mode 0, no key needed") << QString(ClearFull) << "" << first;
    QTest::newRow("mode 5, key opens it")  << QString(Mode5Full) << CompactKey << first;
    QTest::newRow("mode 5, no key")        << QString(Mode5Full) << "" << "records: not read: the telegram is encrypted, and no key was given\n";
    QTest::newRow("mode 5, wrong key")     << QString(Mode5Full) << Mode5Key << "records: not read: the key does not open the telegram\n";
    QTest::newRow("compact after full")    << QString(ClearFull) + "\n" + ClearCompact << "" << compact;
    QTest::newRow("mode 5 compact after full") << QString(Mode5Full) + "\n" + Mode5Compact << CompactKey << compact;
    QTest::newRow("compact alone")         << QString(ClearCompact) << ""
        << "records: needs full frame: the values need a full frame of this meter first\n";
    QTest::newRow("mode 5 compact alone")  << QString(Mode5Compact) << CompactKey
        << "records: needs full frame: key correct; the values need a full frame of this meter first\n";
    QTest::newRow("decoding stops")        << QString("1244A2057856341200037A350000000C137856") << ""
        << "records: 0\n  decoding stopped: record 1: data field of 4 bytes, 2 left\n";
    QTest::newRow("tariff, subunit, function, per hour") << QString("1D44A2057856341200037A35000000D4503B39000000A410FB080A000000") << ""
        << "records: 2\n  volume_flow: 0.057 m³/h (storage 1, tariff 1, subunit 1, maximum)\n"
           "  energy: 1000000000 J (storage 0, tariff 1, minimum)\n";
    // clang-format on
}

// The records follow the headers, one a line; a compact frame is read with the layout of an earlier
// line's full frame, or the output says what it needs; a key that opens it is never called wrong.
void TestCliTelegram::showRecords() {
    QFETCH(QString, input);
    QFETCH(QString, key);
    QFETCH(QString, records);
    QStringList arguments{"telegram", "show", "-"};
    if (!key.isEmpty())
        arguments << "--key" << key;
    const auto r = TestUtil::runCli(arguments, input.toLatin1() + '\n');
    QVERIFY2(r.exitCode == (key == QLatin1String(Mode5Key) ? 1 : 0), r.out + r.err);
    const QString out = QString::fromUtf8(r.out);
    const qsizetype at = out.lastIndexOf(QStringLiteral("records: "));
    QVERIFY2(at >= 0, r.out.constData());
    QCOMPARE(out.mid(at), records);
    QVERIFY(!out.contains(QStringLiteral("key: wrong")) || key == QLatin1String(Mode5Key));
}

// --json: each record an object with its machine name, SI unit, value as a number and as exact text,
// storage, tariff, subunit, function and DIF/VIF bytes; the date of a date; the main readings.
void TestCliTelegram::recordsJson() {
    const auto r = TestUtil::runCli({"telegram", "show", "-", "--json", "--key", CompactKey},
                                    QByteArray(Mode5Full) + "\n" + Mode5Compact + "\n" + Mode5Compact + "\n");
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    const QJsonObject full = QJsonDocument::fromJson(lines.at(0)).object();
    QCOMPARE(full.value("records_state").toString(), QStringLiteral("read"));
    QCOMPARE(full.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(full.value("main_readings").toArray(), (QJsonArray{0, 1, 2}));
    const QJsonArray records = full.value("records").toArray();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0).toObject(), (QJsonObject{{"quantity", "volume"},
                                                    {"unit", "m³"},
                                                    {"value", 12345.678},
                                                    {"value_text", "12345.678"},
                                                    {"storage", 0},
                                                    {"tariff", 0},
                                                    {"subunit", 0},
                                                    {"function", "instantaneous"},
                                                    {"dif_vif", "0C13"}}));
    QCOMPARE(records.at(1).toObject().value("date").toString(), QStringLiteral("2024-09-16T16:44"));
    QCOMPARE(records.at(1).toObject().value("dif_vif").toString(), QStringLiteral("046D"));
    QCOMPARE(records.at(2).toObject().value("quantity").toString(), QStringLiteral("error_flags"));
    const QJsonObject compact = QJsonDocument::fromJson(lines.at(2)).object();
    QCOMPARE(compact.value("compact").toBool(), true);
    QCOMPARE(compact.value("key").toString(), QStringLiteral("correct"));
    QCOMPARE(compact.value("records").toArray().at(0).toObject().value("value_text").toString(),
             QStringLiteral("55667.788"));

    const auto alone = TestUtil::runCli({"telegram", "show", Mode5Compact, "--json", "--key", CompactKey});
    QCOMPARE(alone.exitCode, 0);
    const QJsonObject needs = QJsonDocument::fromJson(alone.out).object();
    QCOMPARE(needs.value("key").toString(), QStringLiteral("correct"));
    QCOMPARE(needs.value("records_state").toString(), QStringLiteral("needs full frame"));
    QCOMPARE(needs.value("records_reason").toString(),
             QStringLiteral("key correct; the values need a full frame of this meter first"));
    QCOMPARE(needs.value("records").toArray().size(), 0);
}

// check --telegrams: each heard meter's main reading beside its verdict, a compact frame read with
// its meter's earlier full frame; in --json too.
void TestCliTelegram::checkShowsReadings() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<AccessRow> rows{meterRow("0x52CE", "0x44332211", "1", "0x16", CompactKey, "water"),
                                meterRow("0x05A2", "0x12345678", "0", "3", Mode5Key, "gas")};
    QString error;
    QVERIFY2(saveAccessList(dir.filePath("wMBus_Access.xml"), rows, &error), qPrintable(error));
    const QString file = dir.filePath("heard.txt");
    TestUtil::writeFile(file, QByteArray(Mode5Compact) + "\n" + Mode5Full + "\n" + Mode5Compact + "\n" +
                                  EllCtr + "\n");
    const auto r = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0),
             QStringLiteral("row 1 (water): TVN 0x52CE, id 44332211, version 0x01, device type 0x16 "
                            "(Cold water): heard, the key opens its telegrams [3 telegrams]; main "
                            "reading: volume 55667.788 m³"));
    QVERIFY2(lines.at(1).endsWith(": not heard"), qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2),
             QStringLiteral("not in the list: KAM 0x2C2D, id 75175732, version 0x1B, device type 0x16 "
                            "(Cold water), security aes-ctr-ell [1 telegram]"));

    const auto json = TestUtil::runCli({"check", dir.path(), "--telegrams", file, "--json"});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject all = QJsonDocument::fromJson(json.out).object();
    const QJsonObject water = all.value("rows").toArray().at(0).toObject();
    QCOMPARE(water.value("main_reading").toString(), QStringLiteral("volume 55667.788 m³"));
    QCOMPARE(water.value("main_record").toObject().value("value_text").toString(),
             QStringLiteral("55667.788"));
    QCOMPARE(all.value("rows").toArray().at(1).toObject().value("main_reading"), QJsonValue());

    // Only compact frames: the key is right, and the values wait for a full frame.
    TestUtil::writeFile(file, QByteArray(Mode5Compact) + "\n");
    const auto compact = TestUtil::runCli({"check", dir.path(), "--telegrams", file});
    QCOMPARE(compact.exitCode, 0);
    QVERIFY2(compact.out.contains(
                 "heard, the key opens its telegrams [1 telegram]; main reading: key correct; the "
                 "values need a full frame of this meter first\n"),
             compact.out.constData());
}

// The command line loads the AES module (and with it libcrypto) only when it tries a key on an
// encrypted telegram; the dynamic loader's own log tells which files it opened.
void TestCliTelegram::loadsAesOnlyToDecrypt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out"); // a line of standard output
    QTest::addColumn<bool>("loaded");
    const QString plain = QStringLiteral("1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F");
    // clang-format off
    QTest::newRow("CBC with key")     << QStringList{"telegram", "show", Mode5Short, "--key", Mode5Key} << "key: correct" << true;
    QTest::newRow("CTR with key")     << QStringList{"telegram", "show", EllCtr, "--key", EllKey} << "key: correct" << true;
    QTest::newRow("mode 7 with key")  << QStringList{"telegram", "show", Mode7FormatB, "--key", Mode7Key} << "key: correct" << true;
    QTest::newRow("no key")           << QStringList{"telegram", "show", Mode5Short} << "key: not given" << false;
    QTest::newRow("plain with key")   << QStringList{"telegram", "show", plain, "--key", Mode5Key} << "key: not needed" << false;
    QTest::newRow("version")          << QStringList{"--version"} << "" << false;
    // clang-format on
}

void TestCliTelegram::loadsAesOnlyToDecrypt() {
#if !defined(Q_OS_LINUX) || !defined(__GLIBC__)
    QSKIP("reads the log of the GNU C library's dynamic loader");
#else
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(bool, loaded);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const auto r = TestUtil::runProgram(TestUtil::cliPath(), arguments, {}, environment);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    if (!out.isEmpty())
        QVERIFY2(QString::fromUtf8(r.out).split(u'\n').contains(out), r.out.constData());
    QCOMPARE(r.err.contains("file=libcrypto.so"), loaded);
    QCOMPARE(r.err.contains("libtalven_aes"), loaded);
    QVERIFY2(!r.err.contains("file=libQt6Network"), "the command line loads no Qt Network");
#endif
}

// A copy of the program without the AES module beside it says so where it needs AES, and works
// where it does not.
void TestCliTelegram::withoutAesModule_data() {
    QTest::addColumn<QStringList>("arguments"); // %1 is the folder of the configuration
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a line of standard output
    // clang-format off
    QTest::newRow("telegram with key")   << QStringList{"telegram", "show", Mode5Short, "--key", Mode5Key} << 2 << "";
    QTest::newRow("telegram without key") << QStringList{"telegram", "show", Mode5Short} << 0 << "key: not given";
    QTest::newRow("check, a row's key")  << QStringList{"check", "%1/keyed", "--telegrams", "%1/heard.txt"} << 2 << "";
    QTest::newRow("check, no key")       << QStringList{"check", "%1/unkeyed", "--telegrams", "%1/heard.txt"} << 1
                                         << "row 1 (gas): AMB 0x05A2, id 12345678, version 0x00, device type 0x03 "
                                            "(Gas): heard, it encrypts but the row has no key switched on [1 telegram]";
    // clang-format on
}

void TestCliTelegram::withoutAesModule() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QFileInfo(TestUtil::cliPath()).fileName());
    QVERIFY(QFile::copy(TestUtil::cliPath(), program));
    QString error;
    QVERIFY(QDir(dir.path()).mkpath("keyed") && QDir(dir.path()).mkpath("unkeyed"));
    QVERIFY2(saveAccessList(dir.filePath("keyed/wMBus_Access.xml"),
                            {meterRow("0x05A2", "0x12345678", "0", "3", Mode5Key, "gas")}, &error),
             qPrintable(error));
    QVERIFY2(saveAccessList(dir.filePath("unkeyed/wMBus_Access.xml"),
                            {meterRow("0x05A2", "0x12345678", "0", "3", "", "gas")}, &error),
             qPrintable(error));
    TestUtil::writeFile(dir.filePath("heard.txt"), QByteArray(Mode5Short) + "\n");
    for (QString &argument : arguments)
        argument = argument.replace(QLatin1String("%1"), dir.path());

    const auto r = TestUtil::runProgram(program, arguments);
    QVERIFY2(r.exitCode == exitCode, r.out + r.err);
    if (exitCode == 2) {
        QVERIFY2(r.err.contains("AES for encrypted telegrams is not available: the module "),
                 r.err.constData());
        QVERIFY2(
            r.err.contains(QFile::encodeName(QDir::toNativeSeparators(dir.filePath("modules/talven_aes")))),
            r.err.constData());
        QVERIFY2(!r.out.contains("key: wrong") && !r.out.contains("does NOT open"), r.out.constData());
    } else {
        QVERIFY2(QString::fromUtf8(r.out).split(u'\n').contains(out), r.out.constData());
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    }
}

QTEST_GUILESS_MAIN(TestCliTelegram)
#include "tst_cli_telegram.moc"
