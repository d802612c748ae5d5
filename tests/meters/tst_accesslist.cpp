#include "texts/LanguageTable.h"
#include "meters/AccessList.h"
#include "meters/AccessValidation.h"
#include "tests/support/TestUtil.h"

#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(AccessRow)
Q_DECLARE_METATYPE(AccessFailure)

namespace {

// The permission bits of the file itself, without the "user" view of them.
constexpr QFile::Permissions OwnerGroupOther = QFile::Permissions(0x7077);

// A switched-on meter with valid values; key bytes "1" with the key in use.
AccessRow meter(const QString &manufacturerId = QStringLiteral("0x2C2D")) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = manufacturerId;
    row[AccessAddress] = QStringLiteral("12345678");
    row[AccessVersion] = QStringLiteral("1");
    row[AccessDeviceType] = QStringLiteral("7");
    for (int k = 0; k < AccessKeyBytes; ++k)
        row[AccessKey1 + k] = QStringLiteral("$%1").arg(k, 2, 16, QLatin1Char('0'));
    row[AccessKeyEnable] = QStringLiteral("Y");
    row[AccessMnemonic] = QStringLiteral("meter");
    return row;
}

AccessRow meterWith(int column, const QString &text) {
    AccessRow row = meter();
    row[column] = text;
    return row;
}

// Attributes `first` to the last, each holding its column number.
QString attributes(int first = 0) {
    QString text;
    for (int i = first; i < AccessColumnCount; ++i)
        text += QStringLiteral(" %1=\"%2\"").arg(accessAttributeNames().at(i)).arg(i);
    return text;
}

} // namespace

namespace {
LanguageTable defaultTexts() {
    LanguageTable table;
    table.loadDefaults();
    return table;
}
} // namespace

class TestAccessList : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void writerStopsAtBlankManufacturer_data();
    void writerStopsAtBlankManufacturer();
    void reading_data();
    void reading();
    void validation_data();
    void validation();
    void message();
    void columnOfName();
};

void TestAccessList::roundTrip() {
    AccessRow odd;
    odd[AccessEnable] = QString(); // box never touched
    odd[AccessManufacturerId] = QStringLiteral(" 12");
    odd[AccessVersion] = QStringLiteral("not a number");
    odd[AccessMnemonic] = QStringLiteral("a<b & \"c\" 'd'\n\ttab ");
    const QList<AccessRow> rows = {meter(), odd, meterWith(AccessKeyEnable, QStringLiteral("N"))};

    TestUtil::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("wMBus_Access.xml"));
    QString error;
    QVERIFY2(saveAccessList(path, rows, &error), qPrintable(error));
    const QByteArray written = folder.read(QStringLiteral("wMBus_Access.xml"));
    QVERIFY(written.startsWith(
        "<COBID><row Enable=\"Y\" ManufacturerID=\"0x2C2D\" Address=\"12345678\" Version=\"1\" "
        "DeviceType=\"7\" Key1=\"$00\""));
    QVERIFY(written.contains("Key16=\"$0f\" KeyEnable=\"Y\" Mnemonic=\"meter\"/>"));
    QVERIFY(written.contains("</COBID><!--SW_VERSION = " TALVEN_VERSION "-->"));
#ifdef Q_OS_UNIX
    QCOMPARE(QFile::permissions(path) & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
#endif

    QList<AccessRow> read;
    QVERIFY2(readAccessList(path, &read, &error), qPrintable(error));
    QCOMPARE(error, QString());
    QCOMPARE(read, rows);
    QCOMPARE(accessListToXml(read), written);
}

void TestAccessList::writerStopsAtBlankManufacturer_data() {
    QTest::addColumn<QList<AccessRow>>("rows");
    QTest::addColumn<int>("written");
    QList<AccessRow> forty(40, meter());
    QTest::newRow("none") << QList<AccessRow>{} << 0;
    QTest::newRow("empty third row") << QList<AccessRow>{meter(), meter(), meter(QString()), meter(), meter()}
                                     << 2;
    QTest::newRow("blanks only") << QList<AccessRow>{meter(), meter(QStringLiteral(" \t "))} << 1;
    // The one trim rule: every character of code 32 or less, and nothing else.
    QTest::newRow("control characters only")
        << QList<AccessRow>{meter(), meter(QStringLiteral("\x01 \x1F"))} << 1;
    QTest::newRow("no-break space is text") << QList<AccessRow>{meter(), meter(QString(QChar(0xA0)))} << 2;
    QTest::newRow("forty rows") << forty << 32;
}

void TestAccessList::writerStopsAtBlankManufacturer() {
    QFETCH(QList<AccessRow>, rows);
    QFETCH(int, written);
    const QByteArray xml = accessListToXml(rows);
    QCOMPARE(int(xml.count("<row ")), written);
    TestUtil::ProgramFolder folder;
    folder.write(QStringLiteral("a.xml"), xml);
    QList<AccessRow> read;
    QVERIFY(readAccessList(folder.file(QStringLiteral("a.xml")), &read, nullptr));
    QCOMPARE(read, rows.mid(0, written));
}

void TestAccessList::reading_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("error");
    QTest::addColumn<AccessRow>("lastRow");
    const AccessRow full = [] {
        AccessRow r;
        for (int i = 0; i < AccessColumnCount; ++i)
            r[i] = QString::number(i);
        return r;
    }();
    AccessRow withoutEnable = full;
    withoutEnable[AccessEnable] = QStringLiteral("Y");
    AccessRow partial; // stops at the missing Version
    partial[AccessEnable] = QStringLiteral("Y");
    partial[AccessManufacturerId] = QStringLiteral("1");
    partial[AccessAddress] = QStringLiteral("2");
    const QByteArray row = QStringLiteral("<row%1/>").arg(attributes()).toUtf8();
    const QByteArray noEnable = QStringLiteral("<row%1/>").arg(attributes(AccessManufacturerId)).toUtf8();

    QTest::newRow("rows") << "<COBID>" + row + row + "</COBID>" << 2 << false << full;
    QTest::newRow("any node name, whitespace")
        << "<X>\n  <meter" + row.mid(4) + "\n</X>" << 1 << false << full;
    QTest::newRow("no Enable reads Y") << "<COBID>" + noEnable + "</COBID>" << 1 << false << withoutEnable;
    QTest::newRow("declaration first")
        << "<?xml version=\"1.0\"?><COBID>" + row + "</COBID>" << 0 << false << AccessRow{};
    QTest::newRow("forty rows") << "<COBID>" + row.repeated(40) + "</COBID>" << 32 << false << full;
    QTest::newRow("missing Version in row 2")
        << "<COBID>" + row + "<row ManufacturerID=\"1\" Address=\"2\" DeviceType=\"4\"/>" + row + "</COBID>"
        << 2 << true << partial;
    QTest::newRow("not well-formed") << "<COBID>" + row << 0 << true << AccessRow{};
}

void TestAccessList::reading() {
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(bool, error);
    QFETCH(AccessRow, lastRow);
    TestUtil::ProgramFolder folder;
    folder.write(QStringLiteral("wMBus_Access.xml"), file);
    QList<AccessRow> read{AccessRow{}}; // whatever the caller held is replaced
    QString reason;
    QCOMPARE(!readAccessList(folder.file(QStringLiteral("wMBus_Access.xml")), &read, &reason), error);
    QCOMPARE(!reason.isEmpty(), error);
    QCOMPARE(read.size(), rows);
    if (rows > 0)
        QCOMPARE(read.last(), lastRow);
}

void TestAccessList::validation_data() {
    QTest::addColumn<QList<AccessRow>>("rows");
    QTest::addColumn<QList<AccessFailure>>("failures");
    using F = QList<AccessFailure>;
    using R = QList<AccessRow>;
    AccessRow off = meterWith(AccessEnable, QStringLiteral("N"));
    off[AccessVersion] = QStringLiteral("no number");
    AccessRow noKey = meterWith(AccessKeyEnable, QStringLiteral("N"));
    for (int k = 0; k < AccessKeyBytes; ++k)
        noKey[AccessKey1 + k].clear();
    AccessRow two = meterWith(AccessVersion, QStringLiteral("256"));
    two[AccessDeviceType] = QString();
    two[AccessKey1 + 15] = QStringLiteral("x");
    const auto meterWithTwo = [](int column, const QString &text, int other, const QString &otherText) {
        AccessRow row = meterWith(column, text);
        row[other] = otherText;
        return row;
    };
    // clang-format off
    QTest::newRow("valid") << R{meter(), meter()} << F{};
    QTest::newRow("switched off, no number") << R{off} << F{};
    QTest::newRow("Enable never touched") << R{meterWith(AccessEnable, QString()), meterWith(AccessVersion, QStringLiteral("x"))} << F{{2, TextId::AccessErrorVersion}};
    QTest::newRow("Enable lower case") << R{meterWith(AccessEnable, QStringLiteral("y"))} << F{};
    QTest::newRow("Enable lower case switches on") << R{meterWithTwo(AccessEnable, QStringLiteral("y"), AccessVersion, QStringLiteral("x"))} << F{{1, TextId::AccessErrorVersion}};
    QTest::newRow("version 256 in row 3") << R{meter(), meter(), meterWith(AccessVersion, QStringLiteral("256"))} << F{{3, TextId::AccessErrorVersion}};
    QTest::newRow("version 255, 0xFF") << R{meterWith(AccessVersion, QStringLiteral("255")), meterWith(AccessVersion, QStringLiteral("0xFF"))} << F{};
    QTest::newRow("manufacturer 0x10000") << R{meterWith(AccessManufacturerId, QStringLiteral("0x10000"))} << F{{1, TextId::AccessErrorManufacturerId}};
    QTest::newRow("address 0xFFFFFFFF") << R{meterWith(AccessAddress, QStringLiteral("0xFFFFFFFF"))} << F{};
    QTest::newRow("address 0x100000000") << R{meterWith(AccessAddress, QStringLiteral("0x100000000"))} << F{{1, TextId::AccessErrorAddress}};
    QTest::newRow("address -1") << R{meterWith(AccessAddress, QStringLiteral("-1"))} << F{{1, TextId::AccessErrorAddress}};
    QTest::newRow("version -1") << R{meterWith(AccessVersion, QStringLiteral("-1"))} << F{{1, TextId::AccessErrorVersion}};
    QTest::newRow("device type empty") << R{meterWith(AccessDeviceType, QString())} << F{{1, TextId::AccessErrorDeviceType}};
    QTest::newRow("key off, empty key") << R{noKey} << F{};
    QTest::newRow("key on, empty byte 5") << R{meterWith(AccessKey1 + 4, QString())} << F{{1, TextId::AccessErrorKeyByte5}};
    QTest::newRow("key on with blanks") << R{meterWith(AccessKeyEnable, QStringLiteral(" y ")), meterWith(AccessKey1 + 15, QStringLiteral("$100"))} << F{{2, TextId::AccessErrorKeyByte16}};
    QTest::newRow("key on with blanks, bad byte 16") << R{meterWithTwo(AccessKeyEnable, QStringLiteral(" y "), AccessKey1 + 15, QStringLiteral("$100"))} << F{{1, TextId::AccessErrorKeyByte16}};
    QTest::newRow("key on with control characters") << R{meterWithTwo(AccessKeyEnable, QStringLiteral("\x01y\x1F"), AccessKey1, QStringLiteral("x"))} << F{{1, TextId::AccessErrorKeyByte1}};
    QTest::newRow("key with no-break space is off") << R{meterWithTwo(AccessKeyEnable, QChar(0xA0) + QStringLiteral("Y"), AccessKey1, QStringLiteral("x"))} << F{};
    QTest::newRow("leading blank passes") << R{meterWith(AccessVersion, QStringLiteral("  1"))} << F{};
    QTest::newRow("trailing blank fails") << R{meterWith(AccessVersion, QStringLiteral("1 "))} << F{{1, TextId::AccessErrorVersion}};
    QTest::newRow("blank manufacturer ends the list") << R{meter(), meter(QStringLiteral("  ")), meterWith(AccessVersion, QStringLiteral("x"))} << F{};
    QTest::newRow("hex without 0x gets its digits") << R{meterWith(AccessKey1 + 2, QStringLiteral("D3")), meterWith(AccessAddress, QStringLiteral("1234ABCD"))} << F{{1, TextId::AccessErrorKeyByte3, QStringLiteral("D3")}, {2, TextId::AccessErrorAddress, QStringLiteral("1234ABCD")}};
    QTest::newRow("every failure in order") << R{two, meterWith(AccessAddress, QString())} << F{{1, TextId::AccessErrorVersion}, {1, TextId::AccessErrorDeviceType}, {1, TextId::AccessErrorKeyByte16}, {2, TextId::AccessErrorAddress}};
    // clang-format on
}

void TestAccessList::validation() {
    QFETCH(QList<AccessRow>, rows);
    QFETCH(QList<AccessFailure>, failures);
    QCOMPARE(accessValidationFailures(rows), failures);
}

void TestAccessList::message() {
    QCOMPARE(accessFailureMessage(defaultTexts(), AccessFailure{3, TextId::AccessErrorVersion}),
             QStringLiteral("Error row 3!! Version must be between 0x00 and 0xFF"));
    QCOMPARE(accessFailureMessage(defaultTexts(), AccessFailure{3, TextId::AccessErrorKeyByte2, QStringLiteral("D3")}),
             QStringLiteral("Error row 3!! Key (Byte 2) must be between 0x00 and 0xFF\n\"D3\" looks like hex: write 0xD3"));
}

// Every attribute name finds its column; a name near one finds none.
void TestAccessList::columnOfName() {
    const QStringList &names = accessAttributeNames();
    QCOMPARE(names.size(), AccessColumnCount);
    for (int column = 0; column < AccessColumnCount; ++column)
        QCOMPARE(accessColumnOf(names[column]), column);
    for (const char *near : {"",          "Key",       "Key0",    "Key17",    "Key20",          "Key01",
                             "Key1 ",     " Key1",     "key1",    "KeyA",     "Key1A",          "Enabl",
                             "Enable ",   "enable",    "Addresz", "Versions", "ManufacturerId", "Mnemonics",
                             "KeyEnablE", "DeviceTyp", "Key100",  "K"})
        QCOMPARE(accessColumnOf(QString::fromLatin1(near)), -1);
}

QTEST_GUILESS_MAIN(TestAccessList)
#include "tst_accesslist.moc"
