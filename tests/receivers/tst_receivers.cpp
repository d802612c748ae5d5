// The stream readers of the USB receivers, fed by hand-made byte strings: a telegram with its RSSI
// and time, garbage before and between frames, a bad checksum counted and passed over, a frame cut
// across two feeds, the longest frame, and a flood of garbage that stays within the buffer's bound.
#include "receivers/Amb8465Reader.h"
#include "receivers/Im871aReader.h"
#include "receivers/RtlWmbusReader.h"
#include "wmbus/Telegram.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

namespace {

// From tests/wmbus/tst_telegram.cpp: a plain telegram without CRCs.
const QByteArray Plain =
    QByteArray::fromHex("1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F");
const QDateTime Noon = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);

QByteArray imFrame(const QByteArray &telegram, bool withCrc = true) {
    Im871a::Message m;
    m.endpoint = Im871a::RadioLink;
    m.messageId = Im871a::WmbusMessageIndication;
    m.payload = telegram.sliced(1);
    m.timeStamp = 0x01020304;
    m.rssi = 0x42;
    return Im871a::encode(m, withCrc);
}

QByteArray ambFrame(const QByteArray &telegram) {
    return Amb8465::encode(Amb8465::DataIndication, telegram + QByteArray(1, '\xD0'));
}

QByteArray rtlLine(const QByteArray &telegram, const char *crcOk = "1", const char *threeOutOfSixOk = "1") {
    return QByteArray("T1;") + crcOk + ';' + threeOutOfSixOk +
           ";2026-05-04 12:00:00.000;117;102;12345678;0x" + telegram.toHex() + '\n';
}

// Garbage that holds none of the readers' start bytes nor a line end.
QByteArray garbage(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x10 + i % 0x70);
    return bytes;
}

// The three readers behind one face, for the tables below.
struct AnyReader {
    QString kind;
    Im871aReader im;
    Amb8465Reader amb;
    RtlWmbusReader rtl;
    explicit AnyReader(const QString &k) : kind(k) {
        im.setClock([] { return Noon; });
        amb.setClock([] { return Noon; });
        rtl.setClock([] { return Noon; });
    }
    void feed(QByteArrayView bytes) {
        if (kind == u"im871a")
            im.feed(bytes);
        else if (kind == u"amb8465")
            amb.feed(bytes);
        else
            rtl.feed(bytes);
    }
    QList<HeardTelegram> take() {
        return kind == u"im871a"    ? im.takeTelegrams()
               : kind == u"amb8465" ? amb.takeTelegrams()
                                    : rtl.takeTelegrams();
    }
    StreamCounters counters() const {
        return kind == u"im871a" ? im.counters() : kind == u"amb8465" ? amb.counters() : rtl.counters();
    }
    qsizetype buffered() const {
        return kind == u"im871a"    ? im.bufferedBytes()
               : kind == u"amb8465" ? amb.bufferedBytes()
                                    : rtl.bufferedBytes();
    }
    QByteArray frame(const QByteArray &telegram) const {
        return kind == u"im871a"    ? imFrame(telegram)
               : kind == u"amb8465" ? ambFrame(telegram)
                                    : rtlLine(telegram);
    }
    // Garbage as each stream has it: for the line reader, a line of its own.
    QByteArray noise(int size) const {
        return kind == u"rtlwmbus" ? garbage(size - 1) + '\n' : garbage(size);
    }
    // The same frame with its checksum broken.
    QByteArray badFrame(const QByteArray &telegram) const {
        if (kind == u"rtlwmbus")
            return rtlLine(telegram, "0");
        QByteArray bytes = frame(telegram);
        bytes.back() = char(bytes.back() ^ 0x01);
        return bytes;
    }
};

void addKinds() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"im871a", "amb8465", "rtlwmbus"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

} // namespace

class TestReceivers : public QObject {
    Q_OBJECT
private slots:
    void telegramDecodes_data() { addKinds(); }
    void telegramDecodes() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        reader.feed(reader.frame(Plain));
        const QList<HeardTelegram> heard = reader.take();
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].frame, Plain); // the length byte put back where the stick leaves it out
        Telegram telegram;
        QString error;
        QVERIFY2(decodeTelegram(heard[0].frame, &telegram, &error), qPrintable(error));
        QCOMPARE(telegram.address, 0x12345678u);
        QCOMPARE(heard[0].time, Noon);
        QCOMPARE(reader.counters().frames, 1);
        QCOMPARE(reader.counters().badChecksums, 0);
        QCOMPARE(reader.counters().skippedBytes, 0);
        QCOMPARE(reader.buffered(), 0);
    }

    void rssiTimeAndMode() {
        Im871aReader im;
        im.setRadioMode(RadioMode::C1);
        im.feed(imFrame(Plain));
        const HeardTelegram a = im.takeTelegrams().value(0);
        QCOMPARE(a.deviceTime, std::optional<quint32>(0x01020304));
        QCOMPARE(a.rssiRaw, std::optional<int>(0x42));
        QCOMPARE(a.mode, RadioMode::C1);

        Amb8465Reader amb;
        amb.setRadioMode(RadioMode::T1);
        amb.feed(ambFrame(Plain));
        const HeardTelegram b = amb.takeTelegrams().value(0);
        QCOMPARE(b.rssiDbm, std::optional<int>(-98)); // 0xD0: -48 / 2 - 74
        QCOMPARE(b.mode, RadioMode::T1);

        RtlWmbusReader rtl;
        rtl.feed(rtlLine(Plain));
        const HeardTelegram c = rtl.takeTelegrams().value(0);
        QCOMPARE(c.mode, RadioMode::T1);
        QCOMPARE(c.rssiRaw, std::optional<int>(117));
        QCOMPARE(c.time, Noon);
    }

    void garbageBeforeAndBetween_data() { addKinds(); }
    void garbageBeforeAndBetween() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        reader.feed(reader.noise(17) + reader.frame(Plain) + reader.noise(5) + reader.frame(Plain) +
                    reader.noise(3));
        QCOMPARE(reader.take().size(), 2);
        QCOMPARE(reader.counters().frames, 2);
        QCOMPARE(reader.counters().skippedBytes, 17 + 5 + 3);
    }

    void badChecksumCountedAndSkipped_data() { addKinds(); }
    void badChecksumCountedAndSkipped() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        reader.feed(reader.badFrame(Plain) + reader.frame(Plain));
        const QList<HeardTelegram> heard = reader.take();
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].frame, Plain);
        QCOMPARE(reader.counters().badChecksums, 1);
    }

    void frameCutAcrossFeeds_data() { addKinds(); }
    void frameCutAcrossFeeds() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        const QByteArray frame = reader.frame(Plain);
        for (qsizetype cut = 1; cut < frame.size(); ++cut) {
            reader.feed(frame.first(cut));
            QVERIFY(reader.take().isEmpty());
            reader.feed(frame.sliced(cut));
            QCOMPARE(reader.take().size(), 1);
        }
        QCOMPARE(reader.counters().badChecksums, 0);
        QCOMPARE(reader.counters().skippedBytes, 0);
    }

    void longestFrame_data() { addKinds(); }
    void longestFrame() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        // 255 bytes after the length byte for the line reader and the stick that drops the length byte;
        // the other carries the RSSI in its 255 bytes too.
        const int size = kind == u"amb8465" ? 254 : 256;
        QByteArray telegram = garbage(size);
        telegram[0] = char(size - 1);
        reader.feed(reader.frame(telegram));
        const QList<HeardTelegram> heard = reader.take();
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].frame, telegram);
    }

    void floodStaysWithinBound_data() { addKinds(); }
    void floodStaysWithinBound() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        // Random bytes, start bytes among them, in feeds of every size; never a line end for the line
        // reader, which would otherwise hold no line.
        QRandomGenerator random(7);
        qint64 fed = 0;
        for (int i = 0; i < 2000; ++i) {
            QByteArray chunk(random.bounded(1, 3000), '\0');
            for (char &c : chunk) {
                c = char(random.bounded(256));
                if (c == '\n')
                    c = ' ';
            }
            reader.feed(chunk);
            fed += chunk.size();
            QVERIFY2(reader.buffered() <= MaxBufferedBytes, qPrintable(QString::number(reader.buffered())));
        }
        QVERIFY(reader.counters().skippedBytes > fed / 2);
        // And after it, a frame is read again (the line reader needs the line end that ends the flood).
        reader.take();
        if (kind == u"rtlwmbus")
            reader.feed("\n");
        reader.feed(garbage(300)); // past anything a stray start byte announced
        reader.feed(reader.frame(Plain) + reader.frame(Plain));
        QVERIFY(!reader.take().isEmpty());
    }

    void oneHugeFeed_data() { addKinds(); }
    void oneHugeFeed() {
        QFETCH(QString, kind);
        AnyReader reader(kind);
        reader.feed(reader.noise(1 << 20) + reader.frame(Plain));
        QVERIFY(reader.buffered() <= MaxBufferedBytes);
        QCOMPARE(reader.take().size(), 1);
    }

    void amb8465KnownAnswers() {
        // The manual's own examples: the firmware request, a channel change and its confirm.
        QCOMPARE(Amb8465::encode(Amb8465::FirmwareRequest, {}), QByteArray::fromHex("FF0C00F3"));
        QCOMPARE(Amb8465::encode(0x06, QByteArray(1, '\x0B')), QByteArray::fromHex("FF06010BF3"));
        QCOMPARE(Amb8465::encode(0x86, QByteArray(1, '\x0B')), QByteArray::fromHex("FF86010B73"));
        QCOMPARE(Amb8465::rssiDbm(0x00), -74);
        QCOMPARE(Amb8465::rssiDbm(0x7F), -11);
        QCOMPARE(Amb8465::rssiDbm(0x80), -138);
        QCOMPARE(Amb8465::rssiDbm(0xFF), -74);
        Amb8465Reader amb;
        amb.feed(QByteArray::fromHex("FF8C03020006") +
                 char(Amb8465::checksum(QByteArray::fromHex("FF8C03020006"))));
        const QList<Amb8465::Message> messages = amb.takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].command, 0x8C);
        QCOMPARE(messages[0].payload, QByteArray::fromHex("020006"));
    }

    void im871aCrcAndMessages() {
        // CRC-16 CCITT as chosen (initial 0xFFFF, final XOR 0xFFFF): its check value.
        QCOMPARE(Im871a::crc("123456789"), quint16(0x906E));
        Im871aReader im;
        Im871a::Message ping;
        ping.endpoint = Im871a::DeviceManagement;
        ping.messageId = Im871a::PingResponse;
        im.feed(Im871a::encode(ping, false) + Im871a::encode(ping));
        QCOMPARE(im.takeMessages().size(), 2);
        QVERIFY(im.takeTelegrams().isEmpty());
        // Without the CRC bit nothing is checked; with it a broken frame is dropped.
        QByteArray broken = imFrame(Plain);
        broken[10] = char(broken[10] ^ 0x80);
        im.feed(broken);
        QVERIFY(im.takeTelegrams().isEmpty());
        QCOMPARE(im.counters().badChecksums, 1);
    }

    void rtlWmbusLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("telegrams");
        QTest::addColumn<int>("bad");
        QTest::newRow("good") << rtlLine(Plain) << 1 << 0;
        QTest::newRow("crc 0") << rtlLine(Plain, "0", "1") << 0 << 1;
        QTest::newRow("3 out of 6 0") << rtlLine(Plain, "1", "0") << 0 << 1;
        QTest::newRow("crlf") << QByteArray(rtlLine(Plain).chopped(1) + "\r\n") << 1 << 0;
        QTest::newRow("too few fields") << QByteArray("T1;1;1;x;1;2;0x1E44\n") << 0 << 0;
        QTest::newRow("odd hex") << QByteArray("T1;1;1;x;1;2;3;0x1E4\n") << 0 << 0;
        QTest::newRow("flag 2") << rtlLine(Plain, "2", "1") << 0 << 0;
        QTest::newRow("no 0x") << QByteArray("T1;1;1;x;1;2;3;1E44\n") << 0 << 0;
        QTest::newRow("unknown mode") << QByteArray("xT1" + rtlLine(Plain).sliced(2)) << 0 << 0;
    }
    void rtlWmbusLines() {
        QFETCH(QByteArray, line);
        QFETCH(int, telegrams);
        QFETCH(int, bad);
        RtlWmbusReader rtl;
        rtl.feed(line);
        QCOMPARE(rtl.takeTelegrams().size(), telegrams);
        QCOMPARE(rtl.counters().badChecksums, bad);
        QCOMPARE(rtl.counters().skippedBytes, telegrams + bad == 0 ? line.size() : 0);
    }
};

QTEST_GUILESS_MAIN(TestReceivers)
#include "tst_receivers.moc"
