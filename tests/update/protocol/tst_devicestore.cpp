#include "tests/support/TestUtil.h"
#include "update/protocol/DeviceStore.h"
#include "update/protocol/ReplyBudget.h"

#include <QtTest>

using namespace UpdateProtocol;

// The device side of the update exchange: what it keeps at the end of a transfer, and what it
// refuses.
class TestDeviceStore : public QObject {
    Q_OBJECT
private slots:
    void transfer_data();
    void transfer();
    void endWithABlockMissing_data();
    void endWithABlockMissing();
    void replyCache_data();
    void replyCache();
    void transferBelongsToItsSender_data();
    void transferBelongsToItsSender();
    void repliesNeverAnswered();
    void linksNotFollowed();
    void infoIsCheap();
    void replyBudget_data();
    void replyBudget();
};

namespace {

// Sends Begin, every Data block and End for `content`; the status of the first reply that is not
// Ok, else Ok.
Status send(DeviceStore &store, Target target, const QByteArray &content) {
    quint32 sequence = 0;
    const auto exchange = [&](Type type, quint32 value, const QByteArray &payload = {}) {
        return store
            .handle({.type = type, .target = target, .session = 77, .sequence = ++sequence, .value = value, .payload = payload})
            ->status;
    };
    Status status = exchange(Type::Begin, quint32(content.size()));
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

    const QByteArray good = TestUtil::validBankBin();
    QByteArray badSum = good;
    badSum[2000] = char(badSum[2000] + 1);
    const int firmware = int(Target::Firmware);
    const int configuration = int(Target::Configuration);

    // clang-format off
    QTest::newRow("bank.bin kept")           << configuration << good << false << int(Status::Ok);
    QTest::newRow("bank.bin one byte short") << configuration << good.left(3071) << false
                                             << int(Status::ImageRefused);
    QTest::newRow("bank.bin checksum wrong") << configuration << badSum << false << int(Status::ImageRefused);
    QTest::newRow("bank.bin too large")      << configuration << good + 'x' << false << int(Status::OutOfRange);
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
        QCOMPARE(store.stored(t), QByteArray());
        QVERIFY(!QFileInfo::exists(kept));
        QCOMPARE(store.lastEvent(), QString());
    }
}

namespace {
Message request(Type type, Target target, quint32 session, quint32 sequence, quint32 value = 0,
                const QByteArray &payload = {}) {
    return {.type = type, .target = target, .session = session, .sequence = sequence, .value = value, .payload = payload};
}

QByteArray firmware(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31) >> 3);
    return bytes;
}
} // namespace

void TestDeviceStore::endWithABlockMissing_data() {
    QTest::addColumn<int>("missing");
    QTest::newRow("first block") << 0;
    QTest::newRow("a middle block") << 1;
    QTest::newRow("the last, shorter block") << 2;
}

// An End while a block was never sent is refused, even when its CRC is that of what the store
// holds (the missing block as zeros), and nothing is kept; the block sent afterwards completes it.
void TestDeviceStore::endWithABlockMissing() {
    QFETCH(int, missing);
    TestUtil::ProgramFolder folder;
    const QString storeFolder = folder.file(QStringLiteral("store"));
    DeviceStore store(storeFolder);
    const QByteArray content = firmware(2 * BlockSize + 100);
    QCOMPARE(blockCount(content.size()), 3);
    quint32 sequence = 0;
    QCOMPARE(
        store.handle(request(Type::Begin, Target::Firmware, 5, ++sequence, quint32(content.size())))->status,
        Status::Ok);
    QByteArray received(content.size(), '\0');
    for (int block = 0; block < 3; ++block) {
        if (block == missing)
            continue;
        const QByteArray payload = content.mid(qsizetype(block) * BlockSize, BlockSize);
        received.replace(qsizetype(block) * BlockSize, payload.size(), payload);
        QCOMPARE(store.handle(request(Type::Data, Target::Firmware, 5, ++sequence, quint32(block), payload))
                     ->status,
                 Status::Ok);
    }
    QCOMPARE(store.handle(request(Type::End, Target::Firmware, 5, ++sequence, crc32(received)))->status,
             Status::Incomplete);
    QCOMPARE(store.stored(Target::Firmware), QByteArray());
    QVERIFY(!QFileInfo::exists(QDir(storeFolder).filePath(DeviceStore::fileName(Target::Firmware))));
    QCOMPARE(store.lastEvent(), QString());

    QCOMPARE(store
                 .handle(request(Type::Data, Target::Firmware, 5, ++sequence, quint32(missing),
                                 content.mid(qsizetype(missing) * BlockSize, BlockSize)))
                 ->status,
             Status::Ok);
    QCOMPARE(store.handle(request(Type::End, Target::Firmware, 5, ++sequence, crc32(content)))->status,
             Status::Ok);
    QCOMPARE(store.stored(Target::Firmware), content);
}

void TestDeviceStore::replyCache_data() {
    QTest::addColumn<QString>("story");
    QTest::newRow("End repeated after another sender's request") << "end";
    QTest::newRow("Read with a reused sequence number") << "read";
    QTest::newRow("same request from another sender is done again") << "sender";
    QTest::newRow("End repeated after a flood from other senders") << "flood";
    QTest::newRow("cache bounded per sender and in senders") << "bounded";
}

// The reply cache: a repeated request gets its reply again, whatever came in between, from
// however many others; anything that differs in sender, session, sequence, type, target or value
// is a request of its own.
void TestDeviceStore::replyCache() {
    QFETCH(QString, story);
    TestUtil::ProgramFolder folder;
    DeviceStore store(folder.file(QStringLiteral("store")));
    const QByteArray content = firmware(3000);
    QCOMPARE(int(send(store, Target::Firmware, content)), int(Status::Ok));
    const quint64 a = 1, b = 2;
    if (story == QLatin1String("end")) {
        const Message begin = request(Type::Begin, Target::Firmware, 5, 1, 512);
        QCOMPARE(store.handle(begin, a)->status, Status::Ok);
        QCOMPARE(store.handle(request(Type::Data, Target::Firmware, 5, 2, 0, content.left(512)), a)->status,
                 Status::Ok);
        const Message end = request(Type::End, Target::Firmware, 5, 3, crc32(content.left(512)));
        QCOMPARE(store.handle(end, a)->status, Status::Ok);
        QCOMPARE(store.handle(request(Type::Hello, Target::None, 9, 3), b)->status, Status::Ok);
        QCOMPARE(store.handle(end, a)->status, Status::Ok); // its reply again, not "no transfer"
        QCOMPARE(store.stored(Target::Firmware), content.left(512));
    } else if (story == QLatin1String("read")) {
        const std::optional<Message> first = store.handle(request(Type::Read, Target::Firmware, 5, 7, 0), a);
        const std::optional<Message> fifth = store.handle(request(Type::Read, Target::Firmware, 5, 7, 5), a);
        QCOMPARE(first->payload, content.left(512));
        QCOMPARE(fifth->payload, content.mid(5 * 512, 512));
        QCOMPARE(fifth->value, 5u);
    } else if (story == QLatin1String("sender")) {
        const Message begin = request(Type::Begin, Target::Firmware, 5, 1, 512);
        QCOMPARE(store.handle(begin, a)->status, Status::Ok);
        const Message end = request(Type::End, Target::Firmware, 5, 2, 0);
        QCOMPARE(store.handle(end, a)->status, Status::Incomplete);
        QCOMPARE(store.handle(end, b)->status, Status::NoTransfer); // done, not a's reply handed out
        QCOMPARE(store.stored(Target::Firmware), content);
    } else if (story == QLatin1String("flood")) {
        const Message end = request(Type::End, Target::Firmware, 5, 3, crc32(content.left(512)));
        QCOMPARE(store.handle(request(Type::Begin, Target::Firmware, 5, 1, 512), a)->status, Status::Ok);
        QCOMPARE(store.handle(request(Type::Data, Target::Firmware, 5, 2, 0, content.left(512)), a)->status,
                 Status::Ok);
        QCOMPARE(store.handle(end, a)->status, Status::Ok);
        for (quint32 i = 0; i < 2000; ++i)
            QVERIFY(store.handle(request(Type::Info, Target::Firmware, i, i), 100 + i % 1000).has_value());
        QCOMPARE(store.handle(end, a)->status, Status::Ok); // its reply again, not "no transfer"
    } else {
        for (quint32 i = 0; i < 1000; ++i)
            QVERIFY(store.handle(request(Type::Info, Target::Firmware, i, i), i).has_value());
        QCOMPARE(store.cachedSenders(), DeviceStore::CachedSenders);
        DeviceStore one(folder.file(QStringLiteral("store")));
        QVERIFY(one.load(nullptr));
        for (quint32 i = 0; i < 1000; ++i)
            QVERIFY(one.handle(request(Type::Info, Target::Firmware, i, i), a).has_value());
        QCOMPARE(one.cachedReplies(), DeviceStore::RepliesPerSender);
    }
}

void TestDeviceStore::transferBelongsToItsSender_data() {
    QTest::addColumn<QString>("story");
    QTest::addColumn<int>("status"); // of the other sender's request
    QTest::addColumn<bool>("ownerEnds"); // the sender that began goes on and its content is kept
    // clang-format off
    QTest::newRow("another sender's Begin mid-transfer")            << "begin" << int(Status::Busy) << true;
    QTest::newRow("another sender's Data of the same session")      << "data" << int(Status::NoTransfer) << true;
    QTest::newRow("another sender's End of the same session")       << "end" << int(Status::NoTransfer) << true;
    QTest::newRow("sender still talking after twice the time-out")  << "talking" << int(Status::Busy) << true;
    QTest::newRow("sender silent for the time-out: taken over")     << "silent" << int(Status::Ok) << false;
    // clang-format on
}

// A transfer belongs to the address and port that began it: another sender can neither end it
// with a Begin of its own nor send into it, until its sender has been silent for the time-out.
void TestDeviceStore::transferBelongsToItsSender() {
    QFETCH(QString, story);
    QFETCH(int, status);
    QFETCH(bool, ownerEnds);
    TestUtil::ProgramFolder folder;
    DeviceStore store(folder.file(QStringLiteral("store")));
    qint64 now = 1000;
    store.setClock([&now] { return now; });
    const QByteArray content = firmware(1000);
    const quint64 owner = (quint64(0x7F000001) << 16) | 40000;
    const quint64 other = (quint64(0x7F000001) << 16) | 40001; // the same address, another port
    QCOMPARE(store.handle(request(Type::Begin, Target::Firmware, 5, 1, 1000), owner)->status, Status::Ok);
    QCOMPARE(store.handle(request(Type::Data, Target::Firmware, 5, 2, 0, content.left(512)), owner)->status,
             Status::Ok);

    Message intruder = request(Type::Begin, Target::Firmware, 9, 1, 100);
    if (story == QLatin1String("data"))
        intruder = request(Type::Data, Target::Firmware, 5, 3, 1, QByteArray(488, 'x'));
    else if (story == QLatin1String("end"))
        intruder = request(Type::End, Target::Firmware, 5, 3, crc32(content));
    if (story == QLatin1String("talking")) {
        for (quint32 i = 0; i < 2; ++i) {
            now += DeviceStore::TransferTimeoutMs - 1;
            QCOMPARE(store.handle(request(Type::Hello, Target::None, 5, 10 + i), owner)->status, Status::Ok);
        }
    } else if (story == QLatin1String("silent")) {
        now += DeviceStore::TransferTimeoutMs;
    }
    QCOMPARE(int(store.handle(intruder, other)->status), status);

    const Status data =
        store.handle(request(Type::Data, Target::Firmware, 5, 4, 1, content.mid(512)), owner)->status;
    const Status end = store.handle(request(Type::End, Target::Firmware, 5, 5, crc32(content)), owner)->status;
    QCOMPARE(data, ownerEnds ? Status::Ok : Status::NoTransfer);
    QCOMPARE(end, ownerEnds ? Status::Ok : Status::NoTransfer);
    QCOMPARE(store.stored(Target::Firmware), ownerEnds ? content : QByteArray());
}

// A datagram with the reply flag gets no answer and changes nothing, whatever it carries.
void TestDeviceStore::repliesNeverAnswered() {
    TestUtil::ProgramFolder folder;
    DeviceStore store(folder.file(QStringLiteral("store")));
    const QByteArray content = firmware(600);
    for (Type type : {Type::Hello, Type::Begin, Type::Data, Type::End, Type::Info, Type::Read}) {
        Message m = request(type, Target::Firmware, 3, 1, type == Type::Begin ? 600 : 0);
        m.reply = true;
        QVERIFY(!store.handle(m).has_value());
    }
    QCOMPARE(store.cachedReplies(), 0);
    QCOMPARE(store.handle(request(Type::Info, Target::Firmware, 3, 1))->status, Status::NothingStored);
    QCOMPARE(int(send(store, Target::Firmware, content)), int(Status::Ok));
}

// Links placed in the store's folder are neither written through nor read; bank.bin is owner-only;
// files larger than their content may be are not read.
void TestDeviceStore::linksNotFollowed() {
    TALVEN_SKIP_ON_WINDOWS("QFile::link makes a shortcut, not a link the file functions follow");
    TestUtil::ProgramFolder folder;
    const QString storeFolder = folder.file(QStringLiteral("store"));
    folder.write(QStringLiteral("victim"), "precious");
    folder.write(QStringLiteral("image"), TestUtil::validBankBin());
    QVERIFY(QDir().mkpath(storeFolder));
    const QString bank = storeFolder + QStringLiteral("/bank.bin");
    QVERIFY(QFile::link(folder.file(QStringLiteral("image")), bank));
    QVERIFY(
        QFile::link(folder.file(QStringLiteral("victim")), storeFolder + QStringLiteral("/simTalven.sim")));

    DeviceStore store(storeFolder);
    QString error;
    QVERIFY(!store.load(&error));
    QVERIFY2(error.contains(QLatin1String("bank.bin")) && error.contains(QLatin1String("simTalven.sim")),
             qPrintable(error));
    QCOMPARE(store.stored(Target::Configuration), QByteArray());

    QCOMPARE(int(send(store, Target::Configuration, TestUtil::validBankBin())), int(Status::Ok));
    QCOMPARE(int(send(store, Target::Firmware, firmware(700))), int(Status::Ok));
    QCOMPARE(TestUtil::readFile(folder.file(QStringLiteral("victim"))), QByteArray("precious"));
    QVERIFY(!QFileInfo(bank).isSymLink());
    QCOMPARE(TestUtil::readFile(bank), TestUtil::validBankBin());
    QCOMPARE(QFileInfo(bank).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());

    // A firmware file beyond 4 MiB is refused by its size, before anything is read.
    QFile big(storeFolder + QStringLiteral("/simTalven.sim"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(qint64(MaxFirmwareSize) + 1));
    big.close();
    DeviceStore again(storeFolder);
    QVERIFY(!again.load(&error));
    QVERIFY2(error.contains(QLatin1String("simTalven.sim")), qPrintable(error));
    QCOMPARE(again.stored(Target::Firmware), QByteArray());
    QCOMPARE(again.stored(Target::Configuration), TestUtil::validBankBin());
}

// Info answers from the CRC computed when the content was kept: a flood of Info requests about
// a 4 MiB firmware costs next to nothing.
void TestDeviceStore::infoIsCheap() {
    TestUtil::ProgramFolder folder;
    DeviceStore store(folder.file(QStringLiteral("store")));
    const QByteArray content = firmware(int(MaxFirmwareSize));
    QCOMPARE(int(send(store, Target::Firmware, content)), int(Status::Ok));
    QElapsedTimer clock;
    clock.start();
    for (quint32 i = 0; i < 200; ++i) {
        const std::optional<Message> reply = store.handle(request(Type::Info, Target::Firmware, 100 + i, i));
        QCOMPARE(reply->value, MaxFirmwareSize);
    }
    // Computing it per request took 60 ms each.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(store.handle(request(Type::Info, Target::Firmware, 1, 1))->extra, crc32(content));
}

void TestDeviceStore::replyBudget_data() {
    QTest::addColumn<int>("senders");
    QTest::addColumn<int>("requests"); // per sender, all within one second
    QTest::addColumn<int>("allowed");  // per sender
    QTest::newRow("one sender within its rate") << 1 << 10 << 10;
    QTest::newRow("one sender flooding") << 1 << 25 << 10;
    QTest::newRow("many senders, each bounded") << 100 << 25 << 10;
    QTest::newRow("beyond the senders kept, newcomers wait") << ReplyBudget::MaxSenders + 10 << 1 << -1;
}

// Large replies per sender and second are bounded, and so is what the budget remembers.
void TestDeviceStore::replyBudget() {
    QFETCH(int, senders);
    QFETCH(int, requests);
    QFETCH(int, allowed);
    ReplyBudget budget(10);
    QList<int> given(senders, 0);
    for (int r = 0; r < requests; ++r)
        for (int s = 0; s < senders; ++s)
            given[s] += budget.allow(quint64(s), 500 + r) ? 1 : 0;
    QVERIFY(budget.senders() <= ReplyBudget::MaxSenders);
    if (allowed >= 0) {
        QCOMPARE(given, QList<int>(senders, allowed));
    } else {
        QCOMPARE(given.count(1), ReplyBudget::MaxSenders);
    }
    // A second later every sender may have its share again.
    QVERIFY(budget.allow(quint64(senders) + 1000, 2000));
    QVERIFY(budget.allow(0, 2000));
}

QTEST_GUILESS_MAIN(TestDeviceStore)
#include "tst_devicestore.moc"
