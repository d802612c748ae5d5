#include "wmbus/CompactFrame.h"
#include "wmbus/DataRecord.h"
#include "wmbus/MainReadings.h"
#include "wmbus/Payload.h"
#include "wmbus/RecordDecoder.h"
#include "wmbus/RecordNames.h"
#include "wmbus/Telegram.h"
#include "wmbus/TelegramReading.h"
#include "wmbus/TransportStatus.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Record test data. Hand-made records are built here from the tables; the real telegrams and
// payloads are from public bug reports and manuals (tests/data/records_telegrams.txt names them),
// with the values published there. tests/data/records_reference.txt is written by the reference
// decoder tests/data/records_reference.py, independent of this program's code.
namespace {

// The OMS example telegram in mode 5 (ELS 12345678, gas) and the key published with it.
const char OmsMode5[] =
    "2E4493157856341233037A2A0020055923C95AAA26D1B2E7493B013EC4A6F6D3529B520EDFF0EA6DEFC99D6D69EBF3";
const char OmsKey[] = "0102030405060708090A0B0C0D0E0F11";
// The telegrams of tst_telegram: mode 5 (short header), AES-CTR in the extended link layer, mode 7.
const char Mode5Short[] = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7";
const char Mode5Key[] = "000102030405060708090A0B0C0D0E0F";
const char EllCtr[] = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC";
const char EllKey[] = "D3E1A05C6B27F48890113C5DEA7F2461";
const char Mode7[] =
    "43443A633216482001048C2041900F002C2523010000D95BF0EE63C5F4D47A410020071011B9181B3F90AFFD22F0"
    "8155E173BA446A43F34A83E861FE76550D8FBACC3E44";
const char Mode7Key[] = "6C1F0B8E2A93D4577E05C8B1F2A6394D";
// Unencrypted water meter (short header) and gas meter behind a radio converter (long header).
const char WaterPlain[] =
    "4C44B4099729540317067AB00000000C1322910000046D063341330F8F000000000000000000000032030"
    "08C0300000000000000490000810000DF00002F0100950100FC0100580200D0020000";
const char GasLong[] = "2644AC487953000050377201795300AC4850038D0000202F2F0C16511450172F2F2F2F2F2F2F2F";

// Meter TVN 44332211 (cold water): a full frame (volume, date and time, error flags) and compact
// frames referring to its layout, in the clear and in mode 5 under CompactKey; made by
// tests/wmbus/compact_telegrams.py.
const char ClearFull[] = "1F44CE521122334401167A200000000C1378563412046D2C30103902FD170000";
const char ClearCompact[] = "1C44CE521122334401167B21000000E0D1FE7E887766552C3110390400";
const char Mode5Full[] =
    "2E44CE521122334401167A300020054E798C138DDD98E6B18D727BDA8D80E25B668DD7D1D9EBE8692A016A3752B39E";
const char Mode5Compact[] = "1E44CE521122334401167B31001005BA74E13B8EC802BA02440A7495873715";
const char Mode5OtherLayout[] = "1E44CE521122334401167B320010059E8C3C5DE4FD259AB7F842BF3833978C";
const char ShortCompact[] = "1944CE521122334401167B33000000E0D1FE7E887766552C3110";
const char CompactKey[] = "4B1F0E2D3C5A69788796A5B4C3D2E1F0";

std::optional<AesKey> keyOf(const char *hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    AesKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One line per record in the reference decoder's canonical form, then "ok" or "stop@N".
QString canonical(QByteArrayView data) {
    QList<DataRecord> records;
    QString error;
    const bool ok = decodeRecords(data, &records, &error);
    QStringList fields;
    for (const DataRecord &r : records) {
        const bool manufacturer =
            r.quantity == Quantity::ManufacturerSpecific || r.vifes.contains(VifeCode::ManufacturerSpecific);
        QString text = QStringLiteral("-");
        if (r.field == DataField::Variable && *r.variableLength <= 0xBF && !manufacturer)
            text = QString::fromLatin1(r.text.toLatin1().toHex().toUpper());
        QString when = QStringLiteral("-");
        if (r.quantity == Quantity::Date && !manufacturer)
            when = r.date.toString(Qt::ISODate);
        else if (r.quantity == Quantity::DateTime && !manufacturer)
            when = r.timeInvalid ? QStringLiteral("invalid")
                                 : r.dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QStringList vifes;
        for (const VifeCode code : r.vifes)
            vifes.append(vifeName(code));
        fields.append(QStringList{
            functionName(r.function), QString::number(r.storageNumber), QString::number(r.tariff),
            QString::number(r.subunit), quantityName(r.quantity),
            r.quantity == Quantity::PlainText
                ? QStringLiteral("text:") + QString::fromLatin1(r.unitText.toLatin1().toHex().toUpper())
                : recordUnitSymbol(r),
            r.value ? r.value->text() : QStringLiteral("-"),
            r.real ? QString::asprintf("%.6g", *r.real) : QStringLiteral("-"),
            r.bcdLetters ? r.bcdDigits() : QStringLiteral("-"), text, when,
            r.recordError ? recordErrorName(*r.recordError) : QStringLiteral("-"),
            vifes.join(QLatin1Char('+')), QString::fromLatin1(r.data().toByteArray().toHex().toUpper())}
                          .join(QLatin1Char(';')));
    }
    if (ok) {
        fields.append(QStringLiteral("ok"));
    } else {
        const auto match = QRegularExpression(QStringLiteral("^record (\\d+): ")).match(error);
        fields.append(QStringLiteral("stop@") + (match.hasMatch() ? match.captured(1) : QStringLiteral("?")));
    }
    return fields.join(QLatin1Char('|'));
}

QList<DataRecord> payloadRecords(const char *telegramHex, const std::optional<AesKey> &key) {
    Telegram t;
    QString error;
    if (!decodeTelegramText(QString::fromLatin1(telegramHex), &t, &error))
        qWarning() << "telegram:" << error;
    QByteArray payload;
    if (!decryptedPayload(t, key, &payload, &error))
        qWarning() << "payload:" << error;
    QList<DataRecord> records;
    if (!decodeRecords(payload, &records, &error))
        qWarning() << "records:" << error;
    return records;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void decimalText_data();
    void decimalText();
    void handMade_data();
    void handMade();
    void everyBcd4Field();
    void recordFields();
    void badInput_data();
    void badInput();
    void realPayloads();
    void realTelegrams();
    void payloadRefusals_data();
    void payloadRefusals();
    void transportStatus_data();
    void transportStatus();
    void statusByteOfTelegrams();
    void mainReadingsPick();
    void referenceAgreement();
    void formatSignature();
    void compactFrames_data();
    void compactFrames();
    void openedOnce();
};

void TestRecords::decimalText_data() {
    QTest::addColumn<qint64>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<QString>("text");
    QTest::newRow("BCD 12345678, -3") << qint64(12345678) << -3 << "12345.678";
    QTest::newRow("small fraction") << qint64(5) << -3 << "0.005";
    QTest::newRow("negative") << qint64(-196) << -2 << "-1.96";
    QTest::newRow("positive exponent") << qint64(12) << 3 << "12000";
    QTest::newRow("zero, scaled") << qint64(0) << -3 << "0.000";
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << 0 << "-9223372036854775808";
}

void TestRecords::decimalText() {
    QFETCH(qint64, mantissa);
    QFETCH(int, exponent);
    QFETCH(QString, text);
    QCOMPARE((DecimalValue{mantissa, exponent}.text()), text);
    QCOMPARE((DecimalValue{mantissa, exponent}.toDouble()), text.toDouble());
}

// One record of hand-made bytes each: its quantity, unit symbol, exact value (or date, text,
// letters) and its storage, tariff and subunit.
void TestRecords::handMade_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown"); // value text, date, text, or "letters:DIGITS"
    QTest::addColumn<QString>("place"); // function storage tariff subunit

    const QString now = QStringLiteral("instantaneous 0 0 0");
    QTest::newRow("BCD8 volume 10^-3") << hex("0C 13 78 56 34 12") << "volume"
                                       << "m³"
                                       << "12345.678" << now;
    QTest::newRow("negative BCD8") << hex("0C 13 78 56 34 F2") << "volume"
                                   << "m³"
                                   << "-2345.678" << now;
    QTest::newRow("negative BCD6, FF the sign twice") << hex("0B 13 78 56 FF") << "volume"
                                                      << "m³"
                                                      << "-5.678" << now;
    QTest::newRow("BCD with a letter beside the sign") << hex("0B 13 78 56 FA") << "volume"
                                                       << "m³"
                                                       << "letters:FA5678" << now;
    QTest::newRow("BCD with letters") << hex("0C 13 78 56 A4 12") << "volume"
                                      << "m³"
                                      << "letters:12A45678" << now;
    QTest::newRow("BCD12 energy") << hex("0E 06 01 00 00 00 00 90") << "energy"
                                  << "kWh"
                                  << "900000000001" << now;
    QTest::newRow("int8 HCA") << hex("01 6E 7F") << "hca_units"
                              << "HCA"
                              << "127" << now;
    QTest::newRow("int16 negative") << hex("02 61 3C FF") << "temperature_difference"
                                    << "K"
                                    << "-1.96" << now;
    QTest::newRow("int24 power") << hex("03 2B 01 00 80") << "power"
                                 << "W"
                                 << "-8388607" << now;
    QTest::newRow("int32 energy Wh") << hex("04 03 39 30 00 00") << "energy"
                                     << "kWh"
                                     << "12.345" << now;
    QTest::newRow("int48 energy J") << hex("06 0F 01 00 00 00 00 00") << "energy"
                                    << "J"
                                    << "10000000" << now;
    QTest::newRow("int64 volume") << hex("07 16 FF FF FF FF FF FF FF 7F") << "volume"
                                  << "m³"
                                  << "9223372036854775807" << now;
    QTest::newRow("flow per minute") << hex("02 43 10 00") << "volume_flow"
                                     << "m³/min"
                                     << "0.0016" << now;
    QTest::newRow("flow per second") << hex("02 4F 10 00") << "volume_flow"
                                     << "m³/s"
                                     << "0.16" << now;
    QTest::newRow("mass flow") << hex("02 53 10 00") << "mass_flow"
                               << "kg/h"
                               << "16" << now;
    QTest::newRow("external temp") << hex("02 65 EA 00") << "external_temperature"
                                   << "°C"
                                   << "2.34" << now;
    QTest::newRow("pressure") << hex("02 6A 10 00") << "pressure"
                              << "bar"
                              << "1.6" << now;
    QTest::newRow("on time hours") << hex("02 22 10 00") << "on_time"
                                   << "h"
                                   << "16" << now;
    QTest::newRow("operating days") << hex("02 27 9E 0C") << "operating_time"
                                    << "d"
                                    << "3230" << now;
    QTest::newRow("averaging minutes") << hex("01 71 0F") << "averaging_duration"
                                       << "min"
                                       << "15" << now;
    QTest::newRow("actuality seconds") << hex("01 74 05") << "actuality_duration"
                                       << "s"
                                       << "5" << now;
    QTest::newRow("fabrication number") << hex("0C 78 28 17 05 00") << "fabrication_number"
                                        << ""
                                        << "51728" << now;
    QTest::newRow("bus address") << hex("01 7A 05") << "bus_address"
                                 << ""
                                 << "5" << now;
    QTest::newRow("date type G") << hex("02 6C B9 29") << "date"
                                 << ""
                                 << "2021-09-25" << now;
    QTest::newRow("date time type F") << hex("04 6D 2C 30 10 39") << "date_time"
                                      << ""
                                      << "2024-09-16T16:44:00" << now;
    QTest::newRow("date time type I") << hex("06 6D 07 2C 30 10 39 00") << "date_time"
                                      << ""
                                      << "2024-09-16T16:44:07" << now;
    QTest::newRow("time invalid") << hex("04 6D AC 30 10 39") << "date_time"
                                  << ""
                                  << "invalid" << now;
    QTest::newRow("FB energy MWh") << hex("04 FB 01 0A 00 00 00") << "energy"
                                   << "kWh"
                                   << "10000" << now;
    QTest::newRow("FB energy GJ") << hex("04 FB 08 0A 00 00 00") << "energy"
                                  << "J"
                                  << "1000000000" << now;
    QTest::newRow("FB volume") << hex("02 FB 10 07 00") << "volume"
                               << "m³"
                               << "700" << now;
    QTest::newRow("FD access number") << hex("01 FD 08 2A") << "access_number"
                                      << ""
                                      << "42" << now;
    QTest::newRow("FD medium") << hex("01 FD 09 07") << "medium"
                               << ""
                               << "7" << now;
    QTest::newRow("FD manufacturer") << hex("02 FD 0A 2D 2C") << "manufacturer"
                                     << ""
                                     << "11309" << now;
    QTest::newRow("FD credit") << hex("02 FD 01 10 00") << "credit"
                               << "currency"
                               << "0.16" << now;
    QTest::newRow("FD firmware text") << hex("0D FD 0E 03 33 2E 31") << "firmware_version"
                                      << ""
                                      << "1.3" << now;
    QTest::newRow("FD volts") << hex("02 FD 46 E6 00") << "voltage"
                              << "V"
                              << "0.230" << now;
    QTest::newRow("FD amperes") << hex("02 FD 59 10 00") << "current"
                                << "A"
                                << "0.016" << now;
    QTest::newRow("FD reset counter") << hex("01 FD 60 03") << "reset_counter"
                                      << ""
                                      << "3" << now;
    QTest::newRow("FD digital input") << hex("01 FD 1B 01") << "digital_input"
                                      << ""
                                      << "1" << now;
    QTest::newRow("plain-text unit") << hex("02 7C 03 48 52 50 0A 00") << "plain_text"
                                     << "PRH"
                                     << "10" << now;
    QTest::newRow("per hour") << hex("02 96 22 10 00") << "volume"
                              << "m³/h"
                              << "16" << now;
    QTest::newRow("correction 10^-1") << hex("02 96 75 10 00") << "volume"
                                      << "m³"
                                      << "1.6" << now;
    QTest::newRow("correction 10^3") << hex("02 96 7D 10 00") << "volume"
                                     << "m³"
                                     << "16000" << now;
    QTest::newRow("LVAR positive BCD") << hex("0D 13 C2 34 12") << "volume"
                                       << "m³"
                                       << "1.234" << now;
    QTest::newRow("LVAR negative BCD") << hex("0D 13 D2 34 12") << "volume"
                                       << "m³"
                                       << "-1.234" << now;
    QTest::newRow("real32") << hex("05 5B 00 00 C0 3F") << "flow_temperature"
                            << "°C"
                            << "real:1.5" << now;
    QTest::newRow("maximum, storage 1") << hex("52 2B 12 00") << "power"
                                        << "W"
                                        << "18"
                                        << "maximum 1 0 0";
    QTest::newRow("minimum") << hex("22 2B 12 00") << "power"
                             << "W"
                             << "18"
                             << "minimum 0 0 0";
    QTest::newRow("during error") << hex("32 2B 12 00") << "power"
                                  << "W"
                                  << "18"
                                  << "during_error 0 0 0";
    QTest::newRow("DIFE storage 3, tariff 1, subunit 1") << hex("C2 51 13 10 00") << "volume"
                                                         << "m³"
                                                         << "0.016"
                                                         << "instantaneous 3 1 1";
    QTest::newRow("two DIFEs") << hex("84 80 10 13 10 00 00 00") << "volume"
                               << "m³"
                               << "0.016"
                               << "instantaneous 0 4 0";
    QTest::newRow("storage bit 41") << hex("C4 8F 8F 8F 8F 8F 8F 8F 8F 8F 0F 13 00 00 00 00") << "volume"
                                    << "m³"
                                    << "0.000"
                                    << "instantaneous 2199023255551 0 0";
    QTest::newRow("unknown VIF raw") << hex("02 6F 10 00") << "unknown"
                                     << ""
                                     << "16" << now;
    QTest::newRow("manufacturer VIF") << hex("04 FF 0A 04 02 01 00") << "manufacturer_specific"
                                      << ""
                                      << "-" << now;
}

// Every 2-byte BCD field against the rule written out digit by digit: a top nibble F is the sign
// (FF twice), any other nibble above 9 a letter.
void TestRecords::everyBcd4Field() {
    for (int word = 0; word < 0x10000; ++word) {
        const quint8 low = quint8(word), high = quint8(word >> 8);
        QList<DataRecord> records;
        const char bytes[] = {'\x0A', '\x13', char(low), char(high)};
        QVERIFY(decodeRecords(QByteArrayView(bytes, 4), &records, nullptr));
        const DataRecord &r = records.at(0);
        const int nibbles[] = {high >> 4, high & 15, low >> 4, low & 15};
        const bool negative = nibbles[0] == 15;
        bool letters = false;
        qint64 magnitude = 0;
        for (int i = 0; i < 4; ++i) {
            const bool sign = i == 0 ? negative : i == 1 && high == 0xFF;
            letters = letters || (!sign && nibbles[i] > 9);
            magnitude = magnitude * 10 + (sign ? 0 : nibbles[i]);
        }
        QVERIFY2(r.bcdLetters == letters, qPrintable(QString::number(word, 16)));
        if (!letters)
            QVERIFY2(r.value && r.value->mantissa == (negative ? -magnitude : magnitude) &&
                         r.value->exponent == -3,
                     qPrintable(QString::number(word, 16)));
    }
}

void TestRecords::handMade() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, quantity);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    QFETCH(QString, place);
    QList<DataRecord> records;
    QString error;
    QVERIFY2(decodeRecords(bytes, &records, &error), qPrintable(error));
    QCOMPARE(records.size(), 1);
    const DataRecord &r = records.first();
    QCOMPARE(quantityName(r.quantity), quantity);
    QCOMPARE(recordUnitSymbol(r), unit);
    QString got = QStringLiteral("-");
    if (r.bcdLetters)
        got = QStringLiteral("letters:") + r.bcdDigits();
    else if (r.value)
        got = r.value->text();
    else if (r.real)
        got = QStringLiteral("real:") + QString::number(*r.real);
    else if (r.quantity == Quantity::Date)
        got = r.date.toString(Qt::ISODate);
    else if (r.quantity == Quantity::DateTime)
        got = r.timeInvalid ? QStringLiteral("invalid")
                            : r.dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    else if (!r.text.isEmpty())
        got = r.text;
    QCOMPARE(got, shown);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(functionName(r.function))
                 .arg(r.storageNumber)
                 .arg(r.tariff)
                 .arg(r.subunit),
             place);
    // Nothing else is read: the header and data are exactly the record's bytes.
    QCOMPARE(r.header().toByteArray() +
                 (r.variableLength ? QByteArray(1, char(*r.variableLength)) : QByteArray()) +
                 r.data().toByteArray(),
             bytes);
    if (r.bcdLetters || r.quantity == Quantity::ManufacturerSpecific)
        QVERIFY(!r.value && !r.number());
}

void TestRecords::recordFields() {
    QList<DataRecord> records;
    QString error;
    // Fillers, an error VIFE, an additive offset, a text, then manufacturer data with more to come.
    QVERIFY2(decodeRecords(hex("2F 2F 02 96 15 00 00 2F 02 96 79 10 00 0D FD 11 02 42 41 2F 1F 01 02"),
                           &records, &error),
             qPrintable(error));
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[0].recordError, std::optional(RecordError::NoDataAvailable));
    QCOMPARE(records[0].header().toByteArray(), hex("02 96 15"));
    QCOMPARE(records[0].vifeBytes().toByteArray(), hex("15"));
    QCOMPARE(records[1].additiveOffset, std::optional(DecimalValue{1, -2}));
    QCOMPARE(records[1].value->text(), QStringLiteral("16")); // the offset is not added in
    QCOMPARE(records[2].quantity, Quantity::Customer);
    QCOMPARE(records[2].text, QStringLiteral("AB")); // sent last character first
    QCOMPARE(records[3].special, SpecialFunction::MoreRecordsFollow);
    QCOMPARE(records[3].data().toByteArray(), hex("01 02"));
    QCOMPARE(records[3].quantity, Quantity::ManufacturerData);
    // The error flags as bits, and a 32-bit real's double.
    QVERIFY(decodeRecords(hex("03 FD 17 1E 03 00 05 5B 00 00 C0 3F"), &records, &error));
    QCOMPARE(records[0].bits(), quint64(0x031E));
    QCOMPARE(records[1].number(), std::optional(1.5));
    QVERIFY(!records[1].value);
    // Only fillers, or nothing: no records, no failure.
    QVERIFY(decodeRecords(hex("2F 2F 2F"), &records, &error));
    QVERIFY(records.isEmpty());
    QVERIFY(decodeRecords(QByteArray(), &records, &error));
}

// Each bad input: the records decoded before it, and the reason where decoding stopped.
void TestRecords::badInput_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<QString>("reason");
    const QByteArray good = hex("2F 2F 04 13 39 30 00 00");
    QTest::newRow("truncated data field")
        << good + hex("06 03 01 02") << 1 << "record 2: data field of 6 bytes, 2 left";
    QTest::newRow("no VIF") << good + hex("04") << 1 << "record 2: the data ends before its VIF";
    QTest::newRow("DIFE chain of 11") << good + hex("84 80 80 80 80 80 80 80 80 80 80 00 13 00 00 00 00") << 1
                                      << "record 2: more than 10 DIFEs";
    QTest::newRow("DIFE chain past data")
        << good + hex("84 80") << 1 << "record 2: the DIFE chain runs past the data";
    QTest::newRow("VIFE chain past data")
        << good + hex("04 93 A2") << 1 << "record 2: the VIFE chain runs past the data";
    QTest::newRow("VIFE chain of 11") << good + hex("04 93 A2 A2 A2 A2 A2 A2 A2 A2 A2 A2 22 00 00 00 00") << 1
                                      << "record 2: more than 10 VIFEs";
    QTest::newRow("extension byte missing")
        << good + hex("01 FD") << 1 << "record 2: the data ends inside the VIF's extension";
    QTest::newRow("variable length too long")
        << good + hex("0D FD 0E 05 31 32") << 1 << "record 2: data field of 5 bytes, 2 left";
    QTest::newRow("variable length missing")
        << good + hex("0D 13") << 1 << "record 2: the data ends before the variable-length field's length";
    QTest::newRow("reserved variable length")
        << good + hex("0D 13 F8 00") << 1 << "record 2: variable-length field with the reserved length 0xF8";
    QTest::newRow("plain-text unit too long")
        << good + hex("02 7C 05 41 42") << 1 << "record 2: plain-text unit of 5 bytes, 2 left";
    QTest::newRow("date with month 13")
        << good + hex("02 6C 01 0D 04 13 00 00 00 00") << 1 << "record 2: date with month 13";
    QTest::newRow("date time month 13")
        << good + hex("04 6D 2C 30 10 3D") << 1 << "record 2: date with month 13";
    QTest::newRow("date time day 31 of April")
        << good + hex("04 6D 2C 30 1F 34") << 1 << "record 2: date with day 31 of month 4";
    QTest::newRow("date time hour 25") << good + hex("04 6D 2C 19 10 39") << 1 << "record 2: time 25:44:0";
    QTest::newRow("date in 4 bytes") << good + hex("04 6C 01 01 01 01") << 1
                                     << "record 2: date (type G) in a data field of 4 bytes";
    QTest::newRow("reserved special DIF")
        << good + hex("3F 00") << 1 << "record 2: DIF 0x3F is a reserved special function";
    QTest::newRow("first record bad") << hex("0C 13 01 02") << 0 << "record 1: data field of 4 bytes, 2 left";
}

void TestRecords::badInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, decoded);
    QFETCH(QString, reason);
    QList<DataRecord> records;
    QString error;
    QVERIFY(!decodeRecords(bytes, &records, &error));
    QCOMPARE(error, reason);
    QCOMPARE(records.size(), decoded);
    if (decoded)
        QCOMPARE(records.first().value->text(), QStringLiteral("12.345"));
    // Every shorter prefix is decoded without reading past its end (the sanitizers would see it).
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        const QByteArray prefix = bytes.first(n);
        (void)decodeRecords(QByteArrayView(prefix), &records, &error);
    }
}

// The payloads of real telegrams against their published values (tests/data/records_telegrams.txt).
void TestRecords::realPayloads() {
    QList<DataRecord> records;
    QString error;
    const auto valueOf = [&](Quantity q, quint64 storage = 0) {
        for (const DataRecord &r : records)
            if (r.quantity == q && r.storageNumber == storage && r.subunit == 0 && r.value)
                return r.value->text();
        return QString();
    };
    QVERIFY2(
        decodeRecords(hex("0C7828170500046D2C30103904138D060000023B0000441353060000426C013902279E0C03FD171E03"
                          "0004FF0A0402010002FF0B975B03FF0C0E00C30F00032B09FF0002020100"),
                      &records, &error),
        qPrintable(error));
    QCOMPARE(records[0].bcdDigits(), QStringLiteral("00051728"));
    QCOMPARE(records[1].dateTime, QDateTime(QDate(2024, 9, 16), QTime(16, 44), Qt::UTC));
    QCOMPARE(records.last().special, SpecialFunction::ManufacturerData);
    QCOMPARE(records[8].quantity, Quantity::ManufacturerSpecific); // 04 FF 0A: shown as such
    QVERIFY(!records[8].recordError && !records[8].value);

    QVERIFY2(decodeRecords(
                 hex("02F9FF1511130406690B010004EEFF07C1BC020004EEFF0890D401000414A9250400844014000000008480"
                     "40140000000002FD170000026CB929426CBF284406100A01004414D81A0400C44014000000"
                     "00C480401400000000043B3900000002592A17025D2912"),
                 &records, &error),
             qPrintable(error));
    QCOMPARE(valueOf(Quantity::Energy), QStringLiteral("68457"));
    QCOMPARE(valueOf(Quantity::Volume), QStringLiteral("2717.85"));
    QCOMPARE(valueOf(Quantity::VolumeFlow), QStringLiteral("0.057"));
    QCOMPARE(valueOf(Quantity::FlowTemperature), QStringLiteral("59.30"));
    QCOMPARE(valueOf(Quantity::ReturnTemperature), QStringLiteral("46.49"));
    QCOMPARE(valueOf(Quantity::Energy, 1), QStringLiteral("68112"));
    QVERIFY(!records[2].value); // HCA units behind a manufacturer-specific VIFE: not guessed
    const MainReadings main = mainReadings(records);
    QCOMPARE(main.reading, std::optional<qsizetype>(1)); // the energy, not the manufacturer's records
    QCOMPARE(records[*main.dateTime].date, QDate(2021, 9, 25));
    QCOMPARE(records[*main.errorFlags].bits(), quint64(0));
}

void TestRecords::realTelegrams() {
    QList<DataRecord> records = payloadRecords(OmsMode5, keyOf(OmsKey));
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].value->text(), QStringLiteral("28504.27"));
    QCOMPARE(recordUnitSymbol(records[0]), QStringLiteral("m³"));
    QCOMPARE(records[1].dateTime, QDateTime(QDate(2008, 5, 31), QTime(23, 50), Qt::UTC));
    QCOMPARE(records[2].quantity, Quantity::ErrorFlags);
    QCOMPARE(mainReadings(records).indexes(), (QList<qsizetype>{0, 1, 2}));

    records = payloadRecords(WaterPlain, std::nullopt);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].value->text(), QStringLiteral("9.122"));
    QCOMPARE(records[1].dateTime, QDateTime(QDate(2026, 3, 1), QTime(19, 6), Qt::UTC));
    QCOMPARE(records[2].special, SpecialFunction::ManufacturerData);

    records = payloadRecords(GasLong, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].value->text(), QStringLiteral("17501451"));

    records = payloadRecords(Mode5Short, keyOf(Mode5Key));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].quantity, Quantity::PlainText);
    QCOMPARE(records[0].unitText, QStringLiteral("ENC TEST"));

    // The extended link layer's plain text: CI 78, then 04 13 39 30 00 00, 02 59 D0 07.
    records = payloadRecords(EllCtr, keyOf(EllKey));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].value->text(), QStringLiteral("12.345"));
    QCOMPARE(records[1].value->text(), QStringLiteral("20.00"));

    Telegram t;
    QString error;
    QVERIFY(decodeTelegramText(QString::fromLatin1(Mode7), &t, &error));
    QByteArray payload;
    QVERIFY2(decryptedPayload(t, keyOf(Mode7Key), &payload, &error), qPrintable(error));
    QVERIFY(payload.startsWith("\x2F\x2F"));
    QVERIFY2(decodeRecords(payload, &records, &error), qPrintable(error));
}

void TestRecords::payloadRefusals_data() {
    QTest::addColumn<QString>("telegram");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");
    QTest::newRow("mode 5, no key") << OmsMode5 << ""
                                    << "the telegram is encrypted, and no key was given";
    QTest::newRow("mode 5, wrong key") << OmsMode5 << Mode5Key << "the key does not open the telegram";
    QTest::newRow("mode 7, wrong key") << Mode7 << Mode5Key << "the key does not open the telegram";
    QTest::newRow("CTR, wrong key") << EllCtr << Mode5Key << "the key does not open the telegram";
    QTest::newRow("compact frame") << "0E44A2057856341200037900112233"
                                   << ""
                                   << "CI 0x79 carries no data records of its own";
    QTest::newRow("unsupported") << "1E44A2057856341200037A350010021E34C77CFE6C59B154B663297FE6C3F7"
                                 << ""
                                 << "security mode 2 (DES)";
}

void TestRecords::payloadRefusals() {
    QFETCH(QString, telegram);
    QFETCH(QString, key);
    QFETCH(QString, reason);
    Telegram t;
    QString error;
    QVERIFY2(decodeTelegramText(telegram, &t, &error), qPrintable(error));
    QByteArray payload;
    QVERIFY(!decryptedPayload(t, key.isEmpty() ? std::nullopt : keyOf(qPrintable(key)), &payload, &error));
    QCOMPARE(error, reason);
}

void TestRecords::transportStatus_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("flags"); // busy error alarm power permanent temporary manufacturer
    QTest::newRow("clear") << 0x00 << "0 0 0 0 0 0 0";
    QTest::newRow("busy") << 0x01 << "1 0 0 0 0 0 0";
    QTest::newRow("error") << 0x02 << "0 1 0 0 0 0 0";
    QTest::newRow("alarm") << 0x03 << "0 0 1 0 0 0 0";
    QTest::newRow("power low") << 0x04 << "0 0 0 1 0 0 0";
    QTest::newRow("permanent") << 0x08 << "0 0 0 0 1 0 0";
    QTest::newRow("temporary") << 0x10 << "0 0 0 0 0 1 0";
    QTest::newRow("manufacturer") << 0xE0 << "0 0 0 0 0 0 7";
    QTest::newRow("mixed, F8") << 0xF8 << "0 0 0 0 1 1 7";
}

void TestRecords::transportStatus() {
    QFETCH(int, byte);
    QFETCH(QString, flags);
    const TransportStatus s = TransportStatus::fromByte(quint8(byte));
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                 .arg(int(s.applicationBusy))
                 .arg(int(s.applicationError))
                 .arg(int(s.abnormalCondition))
                 .arg(int(s.powerLow))
                 .arg(int(s.permanentError))
                 .arg(int(s.temporaryError))
                 .arg(s.manufacturerBits),
             flags);
    QCOMPARE(s.isClear(), byte == 0);
}

void TestRecords::statusByteOfTelegrams() {
    const auto statusOf = [](const char *text) {
        Telegram t;
        if (!decodeTelegramText(QString::fromLatin1(text), &t, nullptr))
            return std::optional<quint8>(0xEE);
        return transportStatusByte(t);
    };
    QCOMPARE(statusOf(OmsMode5), std::optional<quint8>(0x00));
    // Short header 7A B0 00 00 00 and long header ... 8D 00 00 20: status 00; a status 0x14 set by hand.
    QCOMPARE(statusOf("4C44B4099729540317067AB01400000C1322910000046D063341330F8F00000000000000000000003203"
                      "008C0300000000000000490000810000DF00002F0100950100FC0100580200D0020000"),
             std::optional<quint8>(0x14));
    QCOMPARE(statusOf("2644AC487953000050377201795300AC4850038D0800202F2F0C16511450172F2F2F2F2F2F2F2F"),
             std::optional<quint8>(0x08));
    QCOMPARE(statusOf(EllCtr), std::nullopt); // the header is inside the encryption
}

void TestRecords::mainReadingsPick() {
    QList<DataRecord> records;
    QString error;
    // A stored volume, a tariff volume, a volume per hour, a subunit volume, then the current one;
    // a date before the date and time; the error flags.
    QVERIFY(decodeRecords(
        hex("44 13 01 00 00 00  84 10 13 02 00 00 00  04 93 22 03 00 00 00  84 40 13 04 00 00 00"
            "  02 6C B9 29  04 13 05 00 00 00  04 6D 2C 30 10 39  01 FD 17 00"),
        &records, &error));
    const MainReadings main = mainReadings(records);
    QCOMPARE(main.reading, std::optional<qsizetype>(5));
    QCOMPARE(main.dateTime, std::optional<qsizetype>(6));
    QCOMPARE(main.errorFlags, std::optional<qsizetype>(7));
    // Without a date and time the date is taken; without anything nothing.
    QVERIFY(decodeRecords(hex("02 6C B9 29 0A 6E 12 00"), &records, &error));
    QCOMPARE(mainReadings(records).indexes(), (QList<qsizetype>{1, 0}));
    QVERIFY(mainReadings({}).indexes().isEmpty());
}

// The C++ decoder against the reference decoder, over the real payloads and the generated ones.
void TestRecords::referenceAgreement() {
    QFile file(QStringLiteral(TALVEN_TEST_DATA "/records_reference.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    int lines = 0;
    QStringList mismatches;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        QCOMPARE(parts.size(), 2);
        ++lines;
        const QString expected = QString::fromUtf8(parts[1]);
        const QString got = canonical(QByteArray::fromHex(parts[0]));
        if (got != expected)
            mismatches.append(QString::fromLatin1(parts[0]) + QStringLiteral("\n  reference: ") + expected +
                              QStringLiteral("\n  decoder:   ") + got);
    }
    QVERIFY(lines > 300);
    QVERIFY2(mismatches.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 differ; first:\n").arg(mismatches.size()).arg(lines) +
                        mismatches.mid(0, 3).join(QLatin1Char('\n'))));
}

// The format signature is the link layer's CRC over the DIF/VIF bytes of the full frame's records:
// a layout and its signature published for a heat meter (12 records), and the test meter's.
void TestRecords::formatSignature() {
    QList<DataRecord> records;
    QString error;
    // The published layout with four data bytes after each header, decoded, then its signature.
    const QByteArray layout =
        hex("04 06 04 14 04 FF 07 04 FF 08 02 59 02 5D 02 3B 02 FF 22 02 6C 44 06 44 14 42 6C");
    QByteArray payload;
    for (qsizetype i = 0; i < layout.size();) {
        const quint8 dif = quint8(layout[i]);
        qsizetype header = 2;
        if (quint8(layout[i + 1]) == 0xFF || quint8(layout[i + 1]) == 0xFD)
            header = 3;
        payload += layout.mid(i, header) + QByteArray((dif & 0x0F) == 2 ? 2 : 4, '\x01');
        i += header;
    }
    QVERIFY2(decodeRecords(payload, &records, &error), qPrintable(error));
    QCOMPARE(records.size(), 12);
    const auto format = recordFormat(records);
    QVERIFY(format);
    QCOMPARE(format->signature, quint16(0xAE5A));
    QCOMPARE(format->headers.size(), 12);

    QVERIFY(decodeRecords(hex("0C 13 78 56 34 12 2F 04 6D 2C 30 10 39 02 FD 17 00 00 0F 01 02"), &records,
                          &error));
    QCOMPARE(recordFormat(records)->signature, quint16(0xD1E0)); // fillers and manufacturer data left out
    QVERIFY(!recordFormat({}));
}

void TestRecords::compactFrames_data() {
    QTest::addColumn<QStringList>("telegrams"); // read in order, with one memory of layouts
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("state"); // of the last telegram
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("volume"); // the last telegram's main reading, if any
    QTest::addColumn<QString>("reason");
    const int records = int(ReadingState::Records), needsFull = int(ReadingState::NeedsFullFrame);
    // clang-format off
    QTest::newRow("clear, after its full frame") << QStringList{ClearFull, ClearCompact} << "" << records << "not needed" << "55667.788" << "";
    QTest::newRow("clear, alone")                << QStringList{ClearCompact} << "" << needsFull << "not needed" << ""
        << "compact frame of format signature 0xD1E0, whose layout no full frame of this meter gave before";
    QTest::newRow("mode 5, after its full frame") << QStringList{Mode5Full, Mode5Compact} << CompactKey << records << "correct" << "55667.788" << "";
    QTest::newRow("mode 5, full frame in the clear") << QStringList{ClearFull, Mode5Compact} << CompactKey << records << "correct" << "55667.788" << "";
    QTest::newRow("mode 5, alone: the key is right") << QStringList{Mode5Compact} << CompactKey << needsFull << "correct" << ""
        << "compact frame of format signature 0xD1E0, whose layout no full frame of this meter gave before";
    QTest::newRow("mode 5, another layout")      << QStringList{Mode5Full, Mode5OtherLayout} << CompactKey << needsFull << "correct" << ""
        << "compact frame of format signature 0xC0F1, whose layout no full frame of this meter gave before";
    QTest::newRow("mode 5, no key")              << QStringList{Mode5Full, Mode5Compact} << "" << int(ReadingState::NotOpened) << "not given" << ""
        << "the telegram is encrypted, and no key was given";
    QTest::newRow("mode 5, wrong key")           << QStringList{ClearFull, Mode5Compact} << Mode5Key << int(ReadingState::NotOpened) << "wrong" << ""
        << "the key does not open the telegram";
    QTest::newRow("data shorter than the layout") << QStringList{ClearFull, ShortCompact} << "" << records << "not needed" << ""
        << "the compact frame ends inside record 2";
    // clang-format on
}

// A compact frame is read with the layout of a full frame read before it (found by the format
// signature); without one, its key is still judged, and the reading says what is missing.
void TestRecords::compactFrames() {
    QFETCH(QStringList, telegrams);
    QFETCH(QString, key);
    QFETCH(int, state);
    QFETCH(QString, verdict);
    QFETCH(QString, volume);
    QFETCH(QString, reason);
    const std::optional<AesKey> aesKey = key.isEmpty() ? std::nullopt : keyOf(key.toLatin1().constData());
    RecordFormats formats;
    TelegramReading reading;
    for (const QString &text : telegrams) {
        Telegram t;
        QString error;
        QVERIFY2(decodeTelegramText(text, &t, &error), qPrintable(error));
        reading = readTelegram(t, aesKey, &formats);
    }
    QCOMPARE(int(reading.state), state);
    QCOMPARE(keyVerdictName(reading.verdict), verdict);
    QCOMPARE(reading.reason, reason);
    if (!volume.isEmpty()) {
        QVERIFY(reading.compact);
        QVERIFY(!reading.stopped);
        QCOMPARE(reading.records.size(), 3);
        QCOMPARE(reading.main.indexes(), (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(reading.records[0].value->text(), volume);
        QCOMPARE(reading.records[1].dateTime, QDateTime(QDate(2024, 9, 16), QTime(17, 44), Qt::UTC));
        QCOMPARE(reading.records[2].bits(), quint64(4));
    }
}

// The key's verdict and the payload come from one opening, and agree with telegramKeyVerdict()
// and decryptedPayload(); mode 7 without a MAC opens as well (its verdict says nothing confirms it).
void TestRecords::openedOnce() {
    const QList<QPair<const char *, const char *>> cases{
        {OmsMode5, OmsKey},    {OmsMode5, Mode5Key}, {OmsMode5, nullptr},    {Mode5Short, Mode5Key},
        {EllCtr, EllKey},      {EllCtr, Mode5Key},   {Mode7, Mode7Key},      {Mode7, Mode5Key},
        {WaterPlain, nullptr}, {GasLong, nullptr},   {Mode5Full, CompactKey}};
    for (const auto &[telegram, keyHex] : cases) {
        Telegram t;
        QString error;
        QVERIFY(decodeTelegramText(QString::fromLatin1(telegram), &t, &error));
        const std::optional<AesKey> key = keyHex ? keyOf(keyHex) : std::nullopt;
        const OpenedTelegram opened = openTelegram(t, key);
        QCOMPARE(opened.verdict, telegramKeyVerdict(t, key));
        QByteArray payload;
        QString why;
        QCOMPARE(opened.opened, decryptedPayload(t, key, &payload, &why));
        QCOMPARE(opened.payload, payload);
        QCOMPARE(opened.reason, why);
    }
    const QByteArray noMac = QByteArray(
        "3B443A633216482001048C20459007002820270100007A45002007109A975472CFD755629F678F2B251D516DB281F427C0"
        "194399EAE40C76312EFB56");
    Telegram t;
    QString error;
    QVERIFY(decodeTelegramText(QString::fromLatin1(noMac), &t, &error));
    const TelegramReading reading = readTelegram(t, keyOf(Mode7Key));
    QCOMPARE(reading.verdict, KeyVerdict::CorrectNoMac);
    QCOMPARE(reading.state, ReadingState::Records);
    QCOMPARE(reading.records.at(*reading.main.reading).value->text(), QStringLiteral("12345.678"));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
