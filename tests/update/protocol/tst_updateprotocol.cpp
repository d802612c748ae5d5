#include "tests/support/TestUtil.h"
#include "update/protocol/UpdateProtocol.h"
#include "update/protocol/UpdaterJob.h"

#include <QtTest>

using namespace UpdateProtocol;

Q_DECLARE_METATYPE(UpdateProtocol::Message)

// Known answers for the update exchange, taken from docs/update-protocol.md and the common CRC-32,
// not from the updater or the simulator: both use this code, so they would agree on a fault.
class TestUpdateProtocol : public QObject {
    Q_OBJECT
private slots:
    void crc32KnownAnswers_data();
    void crc32KnownAnswers();
    void blockCount_data();
    void blockCount();
    void knownDatagrams_data();
    void knownDatagrams();
    void damagedDatagramsIgnored_data();
    void damagedDatagramsIgnored();
    void printableText_data();
    void printableText();
    void updaterFileLimits_data();
    void updaterFileLimits();
};

namespace {

// `datagram` with its last four bytes replaced by the CRC-32 of the others, so that only the
// damage under test is left.
QByteArray sealed(QByteArray datagram) {
    const quint32 crc = crc32(datagram.left(datagram.size() - TrailerSize));
    for (int i = 0; i < TrailerSize; ++i)
        datagram[datagram.size() - TrailerSize + i] = char((crc >> (8 * i)) & 0xFF);
    return datagram;
}

// A Hello request of session 0x11223344, sequence 1, laid out field by field.
const QByteArray Hello = QByteArray::fromHex("54475550010100004433221101000000000000000000000000009ED91788");

} // namespace

void TestUpdateProtocol::crc32KnownAnswers_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
    QTest::newRow("empty") << QByteArray() << 0u;
}

void TestUpdateProtocol::crc32KnownAnswers() {
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    QCOMPARE(crc32(bytes), crc);
}

void TestUpdateProtocol::blockCount_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("blocks");
    QTest::newRow("1 byte") << qsizetype(1) << 1;
    QTest::newRow("one whole block") << qsizetype(512) << 1;
    QTest::newRow("one byte more") << qsizetype(513) << 2;
    QTest::newRow("bank.bin") << qsizetype(3072) << 6;
}

void TestUpdateProtocol::blockCount() {
    QFETCH(qsizetype, size);
    QFETCH(int, blocks);
    QCOMPARE(UpdateProtocol::blockCount(size), blocks);
}

void TestUpdateProtocol::knownDatagrams_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QByteArray>("datagram");
    // clang-format off
    QTest::newRow("Hello request") << Message{.type = Type::Hello, .session = 0x11223344, .sequence = 1} << Hello;
    QTest::newRow("Data request with payload")
        << Message{.type = Type::Data, .target = Target::Firmware, .session = 0x04030201, .sequence = 5, .value = 2, .payload = "AB"}
        << QByteArray::fromHex("544755500103010001020304050000000200000000000000020041422162A4E5");
    QTest::newRow("Info reply")
        << Message{.type = Type::Info, .reply = true, .target = Target::Configuration, .session = 0xA1B2C3D4, .sequence = 7, .value = 3072, .extra = 0x89ABCDEF}
        << QByteArray::fromHex("5447555001850200D4C3B2A107000000000C0000EFCDAB8900009C887698");
    QTest::newRow("End refused")
        << Message{.type = Type::End, .reply = true, .target = Target::Configuration, .status = Status::ImageRefused, .session = 1, .sequence = 9}
        << QByteArray::fromHex("5447555001840207010000000900000000000000000000000000D4DB37DD");
    // clang-format on
}

void TestUpdateProtocol::knownDatagrams() {
    QFETCH(Message, message);
    QFETCH(QByteArray, datagram);
    QCOMPARE(message.encode().toHex(), datagram.toHex());
    const std::optional<Message> decoded = Message::decode(datagram);
    QVERIFY(decoded);
    QCOMPARE(decoded->type, message.type);
    QCOMPARE(decoded->reply, message.reply);
    QCOMPARE(decoded->target, message.target);
    QCOMPARE(decoded->status, message.status);
    QCOMPARE(decoded->session, message.session);
    QCOMPARE(decoded->sequence, message.sequence);
    QCOMPARE(decoded->value, message.value);
    QCOMPARE(decoded->extra, message.extra);
    QCOMPARE(decoded->payload, message.payload);
}

void TestUpdateProtocol::damagedDatagramsIgnored_data() {
    QTest::addColumn<QByteArray>("datagram");
    QByteArray crc = Hello;
    crc[crc.size() - 1] = char(crc[crc.size() - 1] ^ 1);
    QByteArray magic = Hello;
    magic[0] = 'X';
    QByteArray version = Hello;
    version[4] = 2;
    QByteArray oversized = Hello.left(HeaderSize) + QByteArray(BlockSize + 1, 'x');
    oversized[24] = char((BlockSize + 1) & 0xFF);
    oversized[25] = char((BlockSize + 1) >> 8);
    QTest::newRow("wrong CRC-32") << crc;
    QTest::newRow("other magic") << sealed(magic);
    QTest::newRow("other version") << sealed(version);
    QTest::newRow("byte after the CRC-32") << Hello + 'x';
    QTest::newRow("payload over 512 bytes") << sealed(oversized + "CRC!");
}

void TestUpdateProtocol::damagedDatagramsIgnored() {
    QFETCH(QByteArray, datagram);
    QVERIFY(!Message::decode(datagram));
}

void TestUpdateProtocol::printableText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("plain name")        << QByteArray("TalvenGate 2.1")      << "TalvenGate 2.1";
    QTest::newRow("UTF-8 kept")        << QByteArray("Z\xc3\xbcrich")       << QString::fromUtf8("Z\xc3\xbcrich");
    QTest::newRow("escape sequence")   << QByteArray("\x1b[2J\x1b]0;x\x07") << "\\x1b[2J\\x1b]0;x\\x07";
    QTest::newRow("line breaks")       << QByteArray("a\r\nb\tc")           << "a\\x0d\\x0ab\\x09c";
    QTest::newRow("C1 control")        << QByteArray("a\xc2\x9b" "1m")       << "a\\x9b1m";
    QTest::newRow("direction mark")    << QByteArray("a\xe2\x80\xae" "b")      << "a\\u202eb";
    QTest::newRow("backslash")         << QByteArray("a\\x41")              << "a\\\\x41";
    QTest::newRow("not UTF-8")         << QByteArray("a\xff\x1b")           << "a\\xff\\x1b";
    QTest::newRow("NUL")               << QByteArray("a\0b", 3)             << "a\\x00b";
    // clang-format on
}

// The device's name goes to a terminal: nothing it sends may act as a control sequence.
void TestUpdateProtocol::printableText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(UpdateProtocol::printableText(bytes), shown);
}

void TestUpdateProtocol::updaterFileLimits_data() {
    QTest::addColumn<QString>("firmware"); // a name in the test's folder, or a device's path
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("message");
    // clang-format off
#ifdef Q_OS_UNIX
    QTest::newRow("firmware is a device")    << "/dev/zero"  << "bank.bin"  << "not a file of at most 4194304 bytes";
#endif
    QTest::newRow("firmware over 4 MiB")     << "big.sim"    << "bank.bin"  << "not a file of at most 4194304 bytes";
    QTest::newRow("bank.bin over 3072")      << "small.sim"  << "long.bin"  << "not a file of at most 3072 bytes";
#ifdef Q_OS_UNIX
    QTest::newRow("bank.bin is a device")    << "small.sim"  << "/dev/zero" << "not a file of at most 3072 bytes";
#endif
    // clang-format on
}

// The updater checks a file's size before reading it, and says what is wrong.
void TestUpdateProtocol::updaterFileLimits() {
    QFETCH(QString, firmware);
    QFETCH(QString, bank);
    QFETCH(QString, message);
    TestUtil::ProgramFolder dir;
    dir.write(QStringLiteral("small.sim"), "firmware");
    dir.write(QStringLiteral("bank.bin"), QByteArray(3072, '\0'));
    dir.write(QStringLiteral("long.bin"), QByteArray(3073, '\0'));
    QFile big(dir.file(QStringLiteral("big.sim")));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(MaxFirmwareSize) + 1));
    big.close();
    const auto path = [&dir](const QString &name) { return name.startsWith(u'/') ? name : dir.file(name); };
    UpdaterJob job;
    job.firmwarePath = path(firmware);
    job.bankBinPath = path(bank);
    QString error;
    QVERIFY(!job.readFiles(&error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestUpdateProtocol)
#include "tst_updateprotocol.moc"
