/*
 * Plays the sending side of whole transfers by calling DeviceStore::handle() directly, then checks
 * the status and what stored(), the disk and lastEvent() show afterwards. Each row of
 * transfer_data() gives a target, the bytes and the expected status. For each row transfer() makes
 * a new folder and store and lets send() do the exchange, which must leave either the full content
 * or no trace of it.
 */
#include "tests/support/TestUtil.h"
#include "update/protocol/DeviceStore.h"

#include <QtTest>

using namespace UpdateProtocol;

// The device side of the update exchange: what it keeps at the end of a transfer, and what it
// refuses.
class TestDeviceStore : public QObject {
    Q_OBJECT
private slots:
    void transfer_data();
    void transfer();
};

namespace {

// A valid device image: the 32-bit sum of the bytes 1024 to 3067, low byte first, at 3068.
QByteArray bankBin() {
    QByteArray image(3072, '\0');
    quint32 sum = 0;
    // The sum is at most 2044 * 255 = 521220, so it cannot wrap in 32 bits; the bytes below 1024
    // are filled but not counted.
    for (int i = 0; i < 3068; ++i) {
        image[i] = char((i * 13 + 5) & 0xFF);
        if (i >= 1024)
            sum += quint8(image[i]);
    }
    for (int i = 0; i < 4; ++i)
        image[3068 + i] = char((sum >> (8 * i)) & 0xFF);
    return image;
}

// Sends Begin, every Data block and End for `content`; the status of the first reply that is not
// Ok, else Ok.
Status send(DeviceStore &store, Target target, const QByteArray &content) {
    quint32 sequence = 0;
    const auto exchange = [&](Type type, quint32 value, const QByteArray &payload = {}) {
        Message request;
        request.type = type;
        request.target = target;
        request.session = 77;
        // Counted up before use, so Begin goes out as 1 and the first Data block as 2.
        request.sequence = ++sequence;
        request.value = value;
        request.payload = payload;
        return store.handle(request).status;
    };
    Status status = exchange(Type::Begin, quint32(content.size()));
    // The status is tested before each block, so a refused Begin sends no data, and End goes out
    // only after every block was taken. mid() cuts the last block short where the content ends.
    for (int block = 0; status == Status::Ok && block < blockCount(content.size()); ++block)
        status = exchange(Type::Data, quint32(block), content.mid(qsizetype(block) * BlockSize, BlockSize));
    if (status == Status::Ok)
        status = exchange(Type::End, crc32(content));
    return status;
}

} // namespace

void TestDeviceStore::transfer_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folderBlocked"); // a file stands where the store's folder would be
    QTest::addColumn<int>("status");

    const QByteArray good = bankBin();
    QByteArray badSum = good;
    // Byte 2000 lies in the summed range and goes from 149 to 150, so the sum is one more than the
    // four stored bytes say.
    badSum[2000] = char(badSum[2000] + 1);
    const int firmware = int(Target::Firmware);
    const int configuration = int(Target::Configuration);

    // clang-format off
    QTest::newRow("bank.bin kept")           << configuration << good << false << int(Status::Ok);
    QTest::newRow("bank.bin one byte short") << configuration << good.left(3071) << false
                                             << int(Status::ImageRefused);
    QTest::newRow("bank.bin checksum wrong") << configuration << badSum << false << int(Status::ImageRefused);
    QTest::newRow("bank.bin too large")      << configuration << good + 'x' << false << int(Status::OutOfRange);
    // The same 3071 bytes that are refused as a configuration must pass as firmware.
    QTest::newRow("firmware of any bytes")   << firmware << good.left(3071) << false << int(Status::Ok);
    QTest::newRow("bank.bin not storable")   << configuration << good << true << int(Status::StorageFailed);
    // clang-format on
}

void TestDeviceStore::transfer() {
    QFETCH(int, target);
    QFETCH(QByteArray, content);
    QFETCH(bool, folderBlocked);
    QFETCH(int, status);
    TestUtil::ProgramFolder folder;
    if (folderBlocked)
        folder.write(QStringLiteral("store"), "a file, not a folder");
    // With the file in place, store/inner lies below something that is no folder, so it cannot be
    // created.
    const QString storeFolder =
        folder.file(folderBlocked ? QStringLiteral("store/inner") : QStringLiteral("store"));
    DeviceStore store(storeFolder);
    const Target t = Target(target);

    QCOMPARE(int(send(store, t, content)), status);
    const QString kept = QDir(storeFolder).filePath(DeviceStore::fileName(t));
    if (status == int(Status::Ok)) {
        QCOMPARE(store.stored(t), content);
        QCOMPARE(TestUtil::readFile(kept), content);
        QVERIFY(store.lastEvent().contains(QString::number(content.size())));
    } else {
        // Null compares equal to empty here, so this asks for no content, not for a null array.
        QCOMPARE(store.stored(t), QByteArray());
        QVERIFY(!QFileInfo::exists(kept));
        QCOMPARE(store.lastEvent(), QString());
    }
}

QTEST_GUILESS_MAIN(TestDeviceStore)
#include "tst_devicestore.moc"
