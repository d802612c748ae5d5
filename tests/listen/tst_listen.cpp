// The listening core: telegrams held against the access list (verdicts, hints, strangers, "Add to
// list"), the capture file read back by the telegram check, and the whole road against the receiver
// simulator on a pseudo-terminal (ping, mode, telegrams with RSSI, noise, unplugging, a stick of
// another type, one that never answers). No real serial device is opened.
#include "listen/ListenCapture.h"
#include "listen/ListenSession.h"
#include "listen/Listener.h"
#include "listen/ReceiverProtocol.h"
#include "listen/SerialFunctions.h"
#include "listen/SerialPort.h"
#include "meters/TelegramCells.h"
#include "meters/TelegramCheck.h"
#include "tests/support/MeterRow.h"
#include "tests/support/SimulatedStick.h"
#include "texts/TextId.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The simulator's built-in telegrams: AMB 12345678 plain and in mode 5, KAM 75175732 in CTR.
const QByteArray AmbPlain = "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F";
// The header stands least significant byte first: after the length 1E and the 44 come A205 for
// manufacturer 0x05A2 and 78563412 for address 0x12345678, then version 00 and device type 03. The
// length byte does not count itself: 0x1E is 30, and the telegram has 31 bytes. The plain telegram
// above shares this header, so one list row matches both.
const QByteArray AmbMode5 = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7";
// Read the same way, 2D2C is manufacturer 0x2C2D, 32571775 is address 0x75175732, then come
// version 0x1B and device type 0x16. kamRow() must name these four values, or the telegram counts
// as a stranger's.
const QByteArray KamCtr = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC";
const QString Mode5Key = QStringLiteral("000102030405060708090A0B0C0D0E0F");
const QString KamKey = QStringLiteral("D3E1A05C6B27F48890113C5DEA7F2461");

// The row that matches both AMB telegrams by manufacturer, address, version and device type. Tests
// change only the key: the default opens the mode 5 telegram, and QString() gives a listed meter
// without a key.
AccessRow ambRow(const QString &key = Mode5Key) {
    return TestUtil::meterRow(QStringLiteral("0x05A2"), QStringLiteral("0x12345678"), QStringLiteral("0"),
                              QStringLiteral("3"), key, QStringLiteral("flat 1"));
}

// The key has no default here, because the tests hand it over either in its right order or through
// reversed(). That order alone decides between Opens and Wrong with keyReversed set.
AccessRow kamRow(const QString &key) {
    return TestUtil::meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x75175732"), QStringLiteral("0x1B"),
                              QStringLiteral("0x16"), key);
}

// Turns the byte order round but leaves the two hex digits of a byte as they are: KamKey ends in
// 7F2461, so the result begins with 61247F. It expects 2 * AccessKeyBytes digits; mid() past the
// end of a shorter key would add nothing.
QString reversed(const QString &hexKey) {
    QString out;
    for (int k = AccessKeyBytes - 1; k >= 0; --k)
        out += hexKey.mid(2 * k, 2);
    return out;
}

// Builds a telegram as a receiver would hand it on. The time is fixed and in UTC, so the capture
// line and lastSeen can be compared exactly on a machine in another time zone. The raw signal
// value simply repeats the dBm value.
HeardTelegram heard(const QByteArray &hex, RadioMode mode = RadioMode::T1, int rssi = -60) {
    HeardTelegram h;
    h.frame = QByteArray::fromHex(hex);
    h.time = QDateTime(QDate(2027, 1, 3), QTime(12, 0, 0, 250), Qt::UTC);
    h.rssiDbm = rssi;
    h.rssiRaw = rssi;
    h.mode = mode;
    return h;
}

// The mode defaults to T1, which goes with the "T" that most sessions here are configured with; a
// test that wants otherMode set asks for a different one.
ListenOptions options(ReceiverType receiver, const QString &port, RadioMode mode = RadioMode::T1) {
    ListenOptions o;
    o.receiver = receiver;
    o.port = port;
    o.mode = mode;
    return o;
}

const LanguageTable &english() {
    return LanguageTable::english();
}

} // namespace

// The slots up to largeReadsLoseNoFrame need no device at all. Those under Q_OS_UNIX need
// pseudo-terminals or /bin/cat, so they are left out elsewhere, together with their bodies further
// down.
class TestListen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, so the module folder is set before
    // any port is opened. The path comes from the build's TALVEN_PROGRAM_DIR.
    void initTestCase() { SerialPort::setModuleFolder(QStringLiteral(TALVEN_PROGRAM_DIR "/modules")); }
    void rowsGetTheirVerdicts_data();
    void rowsGetTheirVerdicts();
    void strangersAreCountedAndAddedToTheList();
    void addToListSaysWhenTheListIsFull();
    void captureReadsBackInTheTelegramCheck();
    void serialFailuresNameTheirCause();
    void portThatDoesNotExist();
    void largeReadsLoseNoFrame_data();
    void largeReadsLoseNoFrame();
#ifdef Q_OS_UNIX
    void listensThroughTheSimulator_data();
    void listensThroughTheSimulator();
    void unpluggingStopsAndKeepsWhatWasHeard();
    void stickOfAnotherTypeIsNamed();
    void silentPortIsToldWithinTheWait();
    void busyPortIsRefused();
    void textReceiverFromAFileAndAProgram();
#endif
};

// Each row gives a list entry, a telegram, the configured mode and what the session must conclude
// from them. The telegrams are all heard in T1, so otherMode is true only where "S" is configured.
void TestListen::rowsGetTheirVerdicts_data() {
    QTest::addColumn<AccessRow>("listed");
    QTest::addColumn<QByteArray>("telegram");
    QTest::addColumn<QString>("configuredMode");
    QTest::addColumn<ListenVerdict>("verdict");
    QTest::addColumn<bool>("keyReversed");
    QTest::addColumn<bool>("otherMode");
    QTest::newRow("key opens") << ambRow() << AmbMode5 << "T" << ListenVerdict::Opens << false << false;
    QTest::newRow("no key") << ambRow(QString()) << AmbMode5 << "T" << ListenVerdict::NoKey << false << false;
    QTest::newRow("not encrypted") << ambRow() << AmbPlain << "T" << ListenVerdict::NotNeeded << false
                                   << false;
    // Only the last byte differs from Mode5Key, 10 in place of 0F. The row still matches by its
    // meter, so this is a listed meter with a wrong key and not a stranger.
    QTest::newRow("wrong key") << ambRow(QStringLiteral("000102030405060708090A0B0C0D0E10")) << AmbMode5
                               << "T" << ListenVerdict::Wrong << false << false;
    // A key in the wrong byte order keeps the verdict Wrong; keyReversed is an extra hint beside
    // it and does not turn the verdict into Opens.
    QTest::newRow("key reversed") << kamRow(reversed(KamKey)) << KamCtr << "T" << ListenVerdict::Wrong << true
                                  << false;
    QTest::newRow("CTR key opens, heard in T, configured S")
        << kamRow(KamKey) << KamCtr << "S" << ListenVerdict::Opens << false << true;
}

void TestListen::rowsGetTheirVerdicts() {
    QFETCH(AccessRow, listed);
    QFETCH(QByteArray, telegram);
    QFETCH(QString, configuredMode);
    QFETCH(ListenVerdict, verdict);
    QFETCH(bool, keyReversed);
    QFETCH(bool, otherMode);
    ListenSession session;
    // The second row belongs to a meter that is never heard. It shows that a telegram touches only
    // its own row, and it gives the summary something to count as not heard.
    session.setList({listed, TestUtil::meterRow(QStringLiteral("0x1111"), QStringLiteral("1"),
                                                QStringLiteral("1"), QStringLiteral("7"))},
                    configuredMode);
    // The event describes this one telegram, while the snapshot below holds what has been gathered
    // per row. Rows are numbered from 1 in the event, but the snapshot's list is indexed from 0.
    const ListenEvent event = session.add(heard(telegram));
    QVERIFY2(event.decoded, qPrintable(event.error));
    QCOMPARE(event.row, 1);
    QCOMPARE(event.verdict, verdict);
    QCOMPARE(event.keyReversed, keyReversed);
    (void)session.add(heard(telegram, RadioMode::T1, -71));
    const ListenSnapshot snapshot = session.snapshot();
    QCOMPARE(snapshot.rows.size(), 2);
    // After two telegrams the count is 2, while the signal is that of the latest one: -71, not the
    // first -60 and not an average.
    const ListenRow &first = snapshot.rows.at(0);
    QCOMPARE(first.count, 2);
    QCOMPARE(first.verdict, verdict);
    QCOMPARE(first.keyReversed, keyReversed);
    QCOMPARE(first.otherMode, otherMode);
    QCOMPARE(first.rssiDbm, std::optional<int>(-71));
    QCOMPARE(first.mode, RadioMode::T1);
    QCOMPARE(first.lastSeen, heard(telegram).time);
    // Records can be read only from a telegram that was opened or was never encrypted. For NoKey
    // and Wrong nothing is asked of the reading.
    if (verdict == ListenVerdict::Opens || verdict == ListenVerdict::NotNeeded)
        QCOMPARE(first.reading.state, ReadingState::Records);
    QCOMPARE(snapshot.rows.at(1).verdict, ListenVerdict::NotHeard);
    QVERIFY(snapshot.strangers.isEmpty());
    QCOMPARE(snapshot.counts.telegrams, 2);
    const ListenSummary summary = session.summary();
    QCOMPARE(summary.listed, 2);
    QCOMPARE(summary.heard, 1);
    QCOMPARE(summary.notHeard, 1);
    // The summary counts a row without a key under wrongKey as well, so both Wrong and NoKey give
    // 1 here, and Opens and NotNeeded give 0.
    QCOMPARE(summary.wrongKey, verdict == ListenVerdict::Wrong || verdict == ListenVerdict::NoKey ? 1 : 0);
}

void TestListen::strangersAreCountedAndAddedToTheList() {
    ListenSession session;
    QList<AccessRow> rows = {ambRow(), AccessRow{}, ambRow()}; // a blank row: the next free one
    // The third row gets an address of its own, so it is not a duplicate of the first. It stands
    // behind the blank row to show that adding fills the gap and leaves later rows in place.
    rows[2][AccessAddress] = QStringLiteral("0x99999999");
    session.setList(rows, QStringLiteral("T"));
    (void)session.add(heard(KamCtr, RadioMode::T1, -80));
    (void)session.add(heard(KamCtr, RadioMode::T1, -77));
    // Two bytes whose length byte 03 announces three more: it cannot be decoded. It must come back
    // with an error and be counted as unreadable, without creating a stranger.
    const ListenEvent bad = session.add(heard("0344"));
    QVERIFY(!bad.decoded);
    QVERIFY(!bad.error.isEmpty());
    ListenSnapshot snapshot = session.snapshot();
    QCOMPARE(snapshot.rows.size(), 1); // the list ends at the blank row
    QCOMPARE(snapshot.strangers.size(), 1);
    // Taken as a copy, because the snapshot is replaced after the meter has been added and the ids
    // are still compared then. Two telegrams of one meter make one stranger with count 2 and the
    // latest signal, -77.
    const ListenStranger kam = snapshot.strangers.first();
    QCOMPARE(kam.ids, (MeterIds{0x2C2D, 0x75175732, 0x1B, 0x16}));
    QCOMPARE(kam.count, 2);
    QCOMPARE(kam.rssiDbm, std::optional<int>(-77));
    QCOMPARE(snapshot.counts.unreadable, 1);

    int added = 0;
    // The first argument is the stranger's index in the snapshot, from 0, whereas the number
    // handed back counts list rows from 1: index 1 of rows is reported as 2. The size stays 3, as
    // the blank row is filled and nothing is appended.
    QCOMPARE(session.addToList(0, &rows, &added), AddToListResult::Added);
    QCOMPARE(added, 2);
    QCOMPARE(rows.size(), 3);
    const AccessRow &filled = rows.at(1);
    QCOMPARE(filled[AccessEnable], QStringLiteral("Y"));
    QCOMPARE(filled[AccessManufacturerId], QStringLiteral("0x2C2D"));
    QCOMPARE(filled[AccessAddress], QStringLiteral("0x75175732"));
    QCOMPARE(filled[AccessVersion], QStringLiteral("0x1B"));
    QCOMPARE(filled[AccessDeviceType], QStringLiteral("0x16"));
    // No key is known for a meter that was only overheard, so the key is left disabled. That is
    // why the row's verdict becomes NoKey further down, although its telegrams have been heard.
    QCOMPARE(filled[AccessKeyEnable], QStringLiteral("N"));
    QCOMPARE(filled[AccessMnemonic], QString());
    QCOMPARE(rowMeterIds(filled), std::optional<MeterIds>(kam.ids));
    snapshot = session.snapshot();
    QVERIFY(snapshot.strangers.isEmpty());
    // The session takes in the added row and no more: the row with 0x99999999, behind the former
    // gap, does not appear. The two telegrams counted for the stranger move over to row 2, so
    // nothing heard is lost by adding.
    QCOMPARE(snapshot.rows.size(), 2);
    QCOMPARE(snapshot.rows.at(1).row, 2);
    QCOMPARE(snapshot.rows.at(1).count, 2);
    QCOMPARE(snapshot.rows.at(1).verdict, ListenVerdict::NoKey);
    // Heard again, it is the row's meter now.
    QCOMPARE(session.add(heard(KamCtr)).row, 2);
    // The meter has left the strangers, so index 0 no longer points at anything. This must be
    // answered with NoSuchMeter; the row number is optional and left out here.
    QCOMPARE(session.addToList(0, &rows), AddToListResult::NoSuchMeter);
}

void TestListen::addToListSaysWhenTheListIsFull() {
    QList<AccessRow> rows;
    // Fills each place with a different address, 1 up to AccessMaxRows, none of them the KAM
    // meter. So there is no blank row to fill and no room to append.
    for (int i = 0; i < AccessMaxRows; ++i)
        rows.append(TestUtil::meterRow(QStringLiteral("0x1111"), QString::number(i + 1), QStringLiteral("1"),
                                       QStringLiteral("7")));
    ListenSession session;
    session.setList(rows, QString());
    (void)session.add(heard(KamCtr));
    // A refused addition must leave the caller's list exactly as it was and keep the meter among
    // the strangers, so that it can still be added once there is room.
    const QList<AccessRow> before = rows;
    QCOMPARE(session.addToList(0, &rows), AddToListResult::ListFull);
    QCOMPARE(rows, before);
    QCOMPARE(session.snapshot().strangers.size(), 1);
    // A list of 31 rows takes one more at its end.
    rows.removeLast();
    // The session has not been told of the shorter list. The addition succeeds all the same, so it
    // is the list handed in that decides whether there is room. The new row lands at the end, at
    // AccessMaxRows.
    int added = 0;
    QCOMPARE(session.addToList(0, &rows, &added), AddToListResult::Added);
    QCOMPARE(added, AccessMaxRows);
    QCOMPARE(rows.size(), AccessMaxRows);
}

void TestListen::captureReadsBackInTheTelegramCheck() {
    const QList<HeardTelegram> telegrams = {heard(AmbMode5, RadioMode::T1, -61),
                                            heard(KamCtr, RadioMode::C1, -90)};
    // Pins the line format: time with milliseconds and Z, signal in dBm, mode, then the telegram
    // in upper-case hex, separated by semicolons. The check below has to find the telegram in such
    // a line.
    QCOMPARE(ListenCapture::line(telegrams.first()),
             QStringLiteral("2027-01-03T12:00:00.250Z;-61;T1;") + QString::fromLatin1(AmbMode5));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.txt"));
    QString error;
    QVERIFY2(ListenCapture::save(path, telegrams, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The file begins with a line marked by '#'. The telegram check must pass over it, or it would
    // turn up in the unreadable list, which has to be empty below.
    QVERIFY(text.startsWith(u'#'));
    const TelegramCheckResult result =
        checkTelegrams({ambRow(), kamRow(reversed(KamKey))}, telegramLines(text));
    QVERIFY(result.unreadable.isEmpty());
    QCOMPARE(result.rows.size(), 2);
    QCOMPARE(result.rows.at(0).state, RowKeyState::Correct);
    // The telegram check has its own row states. The reversed key counts as Wrong here too, and
    // the telegram is still credited to its row, which shows that the match goes by meter and not
    // by key.
    QCOMPARE(result.rows.at(1).state, RowKeyState::Wrong);
    QCOMPARE(result.rows.at(1).telegrams, 1);
    // "Check key with telegram..." reads the same file.
    const QString report = TelegramCells::keyCheckReport(english(), ambRow(), 1, text);
    // section() keeps the text before the first placeholder, since the values filled in are not
    // known to the test. The same cut is used for the sentence that must not appear.
    QVERIFY2(report.contains(english()[TextId::TelegramKeyOpens].section(u'%', 0, 0)), qPrintable(report));
    QVERIFY2(!report.contains(english()[TextId::TelegramNotATelegramLine].section(u'%', 0, 0)),
             qPrintable(report));
}

// The last argument tells whether the device file may be read and written. With SerialNoRights it
// chooses the advice: false leads to the dialout group together with the system's own words, true
// to a busy port.
void TestListen::serialFailuresNameTheirCause() {
    const LanguageTable &texts = english();
    const QString path = QStringLiteral("/dev/ttyUSB7");
    QVERIFY(serialFailureMessage(texts, SerialNotFound, path, QStringLiteral("x"), false)
                .contains(u"does not exist"));
    const QString rights =
        serialFailureMessage(texts, SerialNoRights, path, QStringLiteral("Permission denied"), false);
    QVERIFY(rights.contains(u"dialout"));
    QVERIFY(rights.contains(u"Permission denied"));
    // Refused although the file may be read and written: another program holds it.
    QVERIFY(serialFailureMessage(texts, SerialNoRights, path, QString(), true).contains(u"busy"));
    // For a port lost while listening, the message has to tell the user that what was heard is
    // kept; unpluggingStopsAndKeepsWhatWasHeard checks that this is true.
    QVERIFY(serialFailureMessage(texts, SerialGone, path, QString(), false).contains(u"kept"));
}

void TestListen::portThatDoesNotExist() {
    ListenSession session;
    Listener listener(&session, english());
    QString error;
    // start() itself must fail and fill the error, without a step() being needed. The path is
    // compared in native separators, the form in which it is shown to the user.
    QVERIFY(
        !listener.start(options(ReceiverType::Im871a, QStringLiteral("/dev/talven-no-such-port")), &error));
    QVERIFY2(error.contains(u"does not exist") &&
                 error.contains(QDir::toNativeSeparators(QStringLiteral("/dev/talven-no-such-port"))),
             qPrintable(error));
}

void TestListen::largeReadsLoseNoFrame_data() {
    QTest::addColumn<ReceiverType>("receiver");
    QTest::newRow("im871a") << ReceiverType::Im871a;
    QTest::newRow("amb8465") << ReceiverType::Amb8465;
    QTest::newRow("rtlwmbus") << ReceiverType::RtlWmbus;
}

// A read of many frames at once (a busy site, a slow step) hands on every telegram.
void TestListen::largeReadsLoseNoFrame() {
    // The three receivers frame the same telegrams differently, so the stream is built per type
    // and then fed to the protocol in a single call.
    QFETCH(ReceiverType, receiver);
    QByteArray stream;
    constexpr int Count = 500;
    for (int i = 0; i < Count; ++i) {
        const QByteArray telegram = QByteArray::fromHex(i % 2 ? AmbMode5 : KamCtr);
        if (receiver == ReceiverType::Im871a) {
            Im871a::Message m;
            m.endpoint = Im871a::RadioLink;
            m.messageId = Im871a::WmbusMessageIndication;
            // The im871a message carries the telegram without its length byte, so the first byte
            // is cut off. The amb8465 frame below keeps it and has one more byte behind the
            // telegram.
            m.payload = telegram.sliced(1);
            m.rssi = 0x40;
            stream += Im871a::encode(m);
        } else if (receiver == ReceiverType::Amb8465) {
            stream += Amb8465::encode(Amb8465::DataIndication, telegram + char(0xD0));
        } else {
            stream += "T1;1;1;2027-01-03 12:00:00.000;-52;-60;1;0x" + telegram.toHex() + "\n";
        }
    }
    // Makes sure the stream is far beyond what the protocol may buffer; otherwise the test would
    // prove nothing. The im871a payloads alone come to 250 x 30 + 250 x 29 = 14750 bytes. If
    // MaxBufferedBytes grows, Count may have to grow with it.
    QVERIFY(stream.size() > 4 * MaxBufferedBytes);
    ReceiverProtocol protocol(receiver);
    protocol.feed(stream);
    QCOMPARE(protocol.takeTelegrams().size(), Count);
    // Shows that no frame was lost and made up for: a cut in the middle of the stream would leave
    // bytes that belong to no frame, and they would be counted here.
    QCOMPARE(protocol.counters().skippedBytes, 0);
}

#ifdef Q_OS_UNIX
void TestListen::listensThroughTheSimulator_data() {
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("noise");
    QTest::addColumn<RadioMode>("mode");
    // Each stick type runs once clean, once with garbage between frames and once with bad
    // checksums. Mode goes along with noise, so T1, C1 and S1 are each tried on both types without
    // further rows.
    for (const char *receiver : {"im871a", "amb8465"}) {
        QTest::addRow("%s", receiver) << receiver << "" << RadioMode::T1;
        QTest::addRow("%s, garbage", receiver) << receiver << "garbage" << RadioMode::C1;
        QTest::addRow("%s, bad checksums", receiver) << receiver << "badcrc" << RadioMode::S1;
    }
}

void TestListen::listensThroughTheSimulator() {
    QFETCH(QString, receiver);
    QFETCH(QString, noise);
    QFETCH(RadioMode, mode);
    QStringList arguments = {QStringLiteral("--receiver"), receiver, QStringLiteral("--rate"),
                             QStringLiteral("200")};
    if (!noise.isEmpty())
        arguments << QStringLiteral("--noise") << noise;
    SimulatedStick stick(arguments);
    const QString path = stick.path();
    QVERIFY(path.startsWith(u"/dev/"));
    ListenSession session;
    // The AMB row has its right key, the KAM row its key reversed. Both simulated meters are
    // listed, so one run gives an opening key, a wrong one and, for C1 and S1, the hint about
    // another mode.
    session.setList({ambRow(), kamRow(reversed(KamKey))}, QStringLiteral("T"));
    Listener listener(&session, english());
    QString error;
    QVERIFY2(listener.start(options(*receiverTypeOf(receiver), path, mode), &error), qPrintable(error));
    QList<ListenEvent> events;
    QElapsedTimer waited;
    waited.start();
    // The loop stops at 12 telegrams or after 30 seconds, so a silent stick cannot hang the test.
    // As it may end by time, the count is checked again afterwards. A step that ends or fails
    // before that is an error here.
    while (session.snapshot().counts.telegrams < 12 && waited.elapsed() < 30000)
        QCOMPARE(listener.step(100, &events, &error), Listener::Step::Going);
    // Closes the session: the end time in the summary is checked below, and it is finish() that
    // brings the listening to its end when no step has ended it.
    listener.finish();
    const ListenSnapshot snapshot = session.snapshot();
    QVERIFY(snapshot.counts.telegrams >= 12);
    // Each second frame is spoilt: the stick plays the meter's encrypted telegrams only then.
    QCOMPARE(snapshot.rows.at(0).verdict,
             noise == u"badcrc" ? ListenVerdict::NotNeeded : ListenVerdict::Opens);
    QCOMPARE(snapshot.rows.at(0).mode, mode);
    QVERIFY(snapshot.rows.at(0).rssiRaw.has_value());
    QCOMPARE(snapshot.rows.at(1).verdict, ListenVerdict::Wrong);
    QVERIFY(snapshot.rows.at(1).keyReversed);
    QCOMPARE(snapshot.rows.at(1).otherMode, mode != RadioMode::T1);
    QVERIFY(!events.isEmpty());
    QVERIFY(events.first().heard.rssiRaw.has_value());
    // The noise must really have been met, or the two noisy rows would pass like the clean one.
    // Spoilt frames are counted as badFrames, foreign bytes between frames as skippedBytes.
    if (noise == u"badcrc")
        QVERIFY(snapshot.counts.badFrames > 0);
    if (noise == u"garbage")
        QVERIFY(snapshot.counts.skippedBytes > 0);
    const ListenSummary summary = session.summary();
    QCOMPARE(summary.receiver, receiver);
    QCOMPARE(summary.mode, radioModeText(mode));
    QVERIFY(summary.ended.isValid());
    QCOMPARE(summary.heard, 2);
    QCOMPARE(summary.wrongKey, 1);
}

void TestListen::unpluggingStopsAndKeepsWhatWasHeard() {
    SimulatedStick stick({QStringLiteral("--receiver"), QStringLiteral("im871a"), QStringLiteral("--rate"),
                          QStringLiteral("100")});
    const QString path = stick.path();
    ListenSession session;
    session.setList({ambRow()}, QStringLiteral("T"));
    Listener listener(&session, english());
    QString error;
    QVERIFY2(listener.start(options(ReceiverType::Im871a, path), &error), qPrintable(error));
    QElapsedTimer waited;
    waited.start();
    // Waits until something has been heard before the stick is pulled, otherwise there would be
    // nothing to keep.
    while (session.snapshot().counts.telegrams < 3 && waited.elapsed() < 30000)
        QCOMPARE(listener.step(100, nullptr, &error), Listener::Step::Going);
    stick.unplug();
    Listener::Step step = Listener::Step::Going;
    waited.restart();
    // The first step after unplugging may still report Going, so the loop runs until the state
    // changes. It has to become Failed; Ended is for a source that simply has no more to give.
    while (step == Listener::Step::Going && waited.elapsed() < 30000)
        step = listener.step(100, nullptr, &error);
    QCOMPARE(step, Listener::Step::Failed);
    QVERIFY2(error.contains(u"went away") && error.contains(path), qPrintable(error));
    // The reason is handed to finish() by the caller and comes back as endReason in the summary.
    // Telegrams already counted and captured stay after the failure.
    listener.finish(error);
    QVERIFY(session.snapshot().counts.telegrams >= 3);
    QVERIFY(session.captured().size() >= 3);
    QCOMPARE(session.summary().endReason, error);
}

void TestListen::stickOfAnotherTypeIsNamed() {
    SimulatedStick stick({QStringLiteral("--receiver"), QStringLiteral("im871a")});
    ListenSession session;
    Listener listener(&session, english());
    QString error;
    // The port opens and a stick is there, but it speaks the im871a protocol. start() must find
    // out what does answer and name both types, so that the user can choose the right one.
    QVERIFY(!listener.start(options(ReceiverType::Amb8465, stick.path()), &error));
    QVERIFY2(error.contains(u"not answer as amb8465 but as im871a"), qPrintable(error));
}

void TestListen::silentPortIsToldWithinTheWait() {
    // A terminal with nothing behind it: no ping is ever answered.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The other end of the pair can be opened only after grantpt() and unlockpt(). The master
    // stays open until start() has returned, since it keeps the terminal alive while the ping goes
    // unanswered.
    QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
    const QString path = QString::fromLatin1(ptsname(master));
    ListenSession session;
    Listener listener(&session, english());
    QString error;
    QElapsedTimer took;
    took.start();
    QVERIFY(!listener.start(options(ReceiverType::Im871a, path), &error));
    // A generous upper bound: the message speaks of 2 s, but start() also has to look for other
    // stick types before it gives up, and a loaded machine needs room.
    QVERIFY(took.elapsed() < 20000);
    ::close(master);
    QVERIFY2(error.contains(u"within 2 s") && error.contains(u"im871a, amb8465"), qPrintable(error));
}

void TestListen::busyPortIsRefused() {
    SimulatedStick stick({QStringLiteral("--receiver"), QStringLiteral("amb8465")});
    SerialPort first;
    QString error;
    // The first port stays open to the end of the function and so holds the device. The second
    // open must be refused even though it comes from the same process.
    QVERIFY2(first.open(stick.path(), 9600, &error), qPrintable(error));
    SerialPort second;
    QVERIFY(!second.open(stick.path(), 9600, &error));
    QVERIFY2(error.contains(u"busy"), qPrintable(error));
}

void TestListen::textReceiverFromAFileAndAProgram() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The second field is the checksum result, 1 for good and 0 for bad. So of the three lines two
    // count as telegrams and one as a bad frame, although its hex is the same as in the first
    // line.
    file.write("T1;1;1;2027-01-03 12:00:00.000;-52;-60;12345678;0x" + AmbMode5 + "\n");
    file.write("T1;0;1;2027-01-03 12:00:01.000;-52;-60;12345678;0x" + AmbMode5 + "\n"); // CRC bad: dropped
    file.write("C1;1;1;2027-01-03 12:00:02.000;-40;-60;75175732;0x" + KamCtr + "\n");
    file.close();
    // The same lines are read once from the file named as port and once from a program's output,
    // here cat printing that file. Both ways must give the same result.
    for (const bool program : {false, true}) {
        ListenSession session;
        session.setList({ambRow()}, QStringLiteral("T"));
        Listener listener(&session, english());
        ListenOptions textOptions = options(ReceiverType::RtlWmbus, path);
        if (program) {
            // With a program to run there is no port to open; the path goes to it as an argument
            // instead.
            textOptions.port.clear();
            textOptions.program = QStringLiteral("/bin/cat");
            textOptions.arguments = {path};
        }
        QString error;
        QVERIFY2(listener.start(textOptions, &error), qPrintable(error));
        Listener::Step step = Listener::Step::Going;
        QElapsedTimer waited;
        waited.start();
        while (step == Listener::Step::Going && waited.elapsed() < 30000)
            step = listener.step(100, nullptr, &error);
        // Reaching the end of the file or of the program's output is a regular end, not a failure
        // like an unplugged stick.
        QCOMPARE(step, Listener::Step::Ended);
        listener.finish();
        const ListenSnapshot snapshot = session.snapshot();
        QCOMPARE(snapshot.counts.telegrams, 2);
        QCOMPARE(snapshot.counts.badFrames, 1);
        QCOMPARE(snapshot.rows.at(0).verdict, ListenVerdict::Opens);
        QCOMPARE(snapshot.strangers.size(), 1);
        // The KAM meter is not listed, so it becomes the one stranger. Its mode C1 comes from its
        // own line and not from the options, which say T1.
        QCOMPARE(snapshot.strangers.at(0).mode, RadioMode::C1);
    }
}
#endif

// No window is needed, so the program runs on a QCoreApplication and works without a display. The
// moc include below is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestListen)
#include "tst_listen.moc"
