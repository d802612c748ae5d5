#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestUtil.h"

#include "update/UpdaterOutput.h"
#include "update/protocol/UpdateProtocol.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// The stand-in updater against the device simulator on loopback.
class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void run_data();
    void run();
    void chatteringDevice_data();
    void chatteringDevice();
    void simulatorAnswers_data();
    void simulatorAnswers();
    void infoFlood();
    void simulatorIgnoresItsOwnAddress_data();
    void simulatorIgnoresItsOwnAddress();
    void replyBudgetPerAddress();
    void simulatorHelpNamesDefaults();
};

namespace {

QByteArray firmware() {
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i) // not a whole number of blocks
        bytes += char((i * 31) >> 3);
    return bytes;
}

// Sends `payload` as one UDP datagram whose IPv4 and UDP headers claim any source, through a raw
// socket (needs CAP_NET_RAW). False when no raw socket can be had.
bool sendForgedDatagram(const QByteArray &payload, const QHostAddress &from, quint16 fromPort,
                        const QHostAddress &to, quint16 toPort) {
#ifndef Q_OS_UNIX
    // Windows sends no datagram with a header of the sender's making.
    Q_UNUSED(payload) Q_UNUSED(from) Q_UNUSED(fromPort) Q_UNUSED(to) Q_UNUSED(toPort)
    return false;
#else
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
    if (fd < 0)
        return false;
    QByteArray packet(20 + 8, '\0');
    uchar *p = reinterpret_cast<uchar *>(packet.data());
    p[0] = 0x45; // IPv4, 20-byte header
    qToBigEndian<quint16>(quint16(28 + payload.size()), p + 2);
    p[8] = 64;          // time to live
    p[9] = IPPROTO_UDP; // the kernel fills in the identification and the header checksum
    qToBigEndian<quint32>(from.toIPv4Address(), p + 12);
    qToBigEndian<quint32>(to.toIPv4Address(), p + 16);
    qToBigEndian<quint16>(fromPort, p + 20);
    qToBigEndian<quint16>(toPort, p + 22);
    qToBigEndian<quint16>(quint16(8 + payload.size()), p + 24); // UDP checksum 0: none
    packet += payload;
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = htonl(to.toIPv4Address());
    const ssize_t sent = ::sendto(fd, packet.constData(), size_t(packet.size()), 0,
                                  reinterpret_cast<sockaddr *>(&destination), sizeof destination);
    ::close(fd);
    return sent == packet.size();
#endif
}

} // namespace

void TestUpdater::run_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QByteArray>("storedBefore"); // a bank.bin the device holds already
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QStringList all{"FW", "FR", "PW", "PR"};
    const QStringList none{"NO", "NO", "NO", "NO"};
    const QByteArray good = TestUtil::validBankBin(1);
    QByteArray badSum = good;
    badSum[2000] = char(badSum[2000] + 1);
    QByteArray keyOnly = good; // bytes below 1024 are not summed
    keyOnly[10] = char(keyOnly[10] + 1);

    // clang-format off
    QTest::newRow("all four")            << all  << "2007" << good << QStringList{} << QByteArray() << 0 << "";
    QTest::newRow("none ticked")         << none << "2007" << good << QStringList{} << QByteArray() << 0 << "";
    QTest::newRow("30% lost each way")   << all  << "2007" << good
                                         << QStringList{"--drop", "30", "--seed", "11"} << QByteArray() << 0 << "";
    QTest::newRow("silent device")       << all  << "2007" << good << QStringList{"--silent"} << QByteArray()
                                         << 4 << "does not answer";
    QTest::newRow("read back differs")   << QStringList{"NO", "NO", "NO", "PR"} << "2007" << good << QStringList{}
                                         << keyOnly << 6 << "byte 10 differs";
    QTest::newRow("nothing to read")     << QStringList{"NO", "FR", "NO", "NO"} << "2007" << good << QStringList{}
                                         << QByteArray() << 5 << "holds no such content";
    QTest::newRow("short bank.bin")      << all  << "2007" << good.left(3071) << QStringList{} << QByteArray()
                                         << 3 << "3071 bytes";
    QTest::newRow("bad checksum")        << all  << "2007" << badSum << QStringList{} << QByteArray()
                                         << 3 << "checksum";
    QTest::newRow("wrong port")          << all  << "2008" << good << QStringList{} << QByteArray() << 2 << "2007";
    QTest::newRow("wrong word")          << QStringList{"FW", "PW", "NO", "NO"} << "2007" << good << QStringList{}
                                         << QByteArray() << 2 << "FR or NO";
    // clang-format on
}

void TestUpdater::run() {
    QFETCH(QStringList, words);
    QFETCH(QString, port);
    QFETCH(QByteArray, image);
    QFETCH(QStringList, simOptions);
    QFETCH(QByteArray, storedBefore);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Blanks, quotes and letters beyond ASCII in the paths reach the updater as they are (Windows
    // allows no double quote in a file name).
    TestUtil::ProgramFolder dir;
#ifdef Q_OS_WIN
    const QString plant = QStringLiteral("PROJECTS/Wohnblock S\u00FCd 'N'/bin/bank.bin");
#else
    const QString plant = QStringLiteral("PROJECTS/Plant \"1\"/bin/bank.bin");
#endif
    const QString firmwarePath = dir.file(QStringLiteral("MASTER 'x'/simTalven.sim"));
    const QString bankPath = dir.file(plant);
    dir.write(QStringLiteral("MASTER 'x'/simTalven.sim"), firmware());
    dir.write(plant, image);
    const QString deviceFolder = dir.file(QStringLiteral("device"));
    if (!storedBefore.isEmpty())
        dir.write(QStringLiteral("device/bank.bin"), storedBefore);

    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(deviceFolder, simOptions, &error), qPrintable(error));

    QProcess updater;
    QElapsedTimer clock;
    clock.start();
    updater.start(QStringLiteral(TALVEN_UPDATER),
                  QStringList{simulator.address(), port} + words + QStringList{firmwarePath, bankPath});
    QVERIFY(updater.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(updater.readAllStandardError());
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QVERIFY2(updater.exitCode() == exitCode, qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY2(clock.elapsed() < 20000, "the updater gives up within seconds");

    // Progress lines: for each step done, from its first block up to 100%, in the form the
    // configurator's progress window reads.
    QMap<QString, QList<int>> steps;
    for (const QString &line : QString::fromUtf8(updater.readAllStandardOutput()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("progress")))
            continue;
        const std::optional<UpdaterProgress> progress = parseProgressLine(line);
        QVERIFY2(progress, qPrintable(line));
        steps[progress->step] << progress->percent;
    }
    QStringList expectedSteps;
    if (exitCode == 0) {
        const char *names[] = {"firmware write", "firmware read back", "configuration write",
                               "configuration read back"};
        for (int i = 0; i < 4; ++i)
            if (words[i] != QLatin1String("NO"))
                expectedSteps << QLatin1String(names[i]);
    }
    expectedSteps.sort();
    QCOMPARE(steps.keys(), expectedSteps);
    for (const QList<int> &percents : std::as_const(steps)) {
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(percents.last(), 100);
    }

    const bool wrote = exitCode == 0 && words != QStringList{"NO", "NO", "NO", "NO"};
    QCOMPARE(QFile::exists(deviceFolder + QStringLiteral("/simTalven.sim")), wrote);
    if (wrote) {
        QCOMPARE(TestUtil::readFile(deviceFolder + QStringLiteral("/simTalven.sim")), firmware());
        QCOMPARE(TestUtil::readFile(deviceFolder + QStringLiteral("/bank.bin")), image);
    } else if (storedBefore.isEmpty()) {
        QVERIFY(!QFile::exists(deviceFolder + QStringLiteral("/bank.bin")));
    }
}

void TestUpdater::chatteringDevice_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("junk") << 0;          // not a datagram of the exchange
    QTest::newRow("stale replies") << 1; // intact replies to nothing asked
    QTest::newRow("requests") << 2;      // intact requests, which carry no reply flag
}

// A device that never answers the request but sends something every 20 ms: each try still ends
// 150 ms after its sending, so the updater gives up after its 20 tries.
void TestUpdater::chatteringDevice() {
    QFETCH(int, kind);
    TestUtil::ProgramFolder dir;
    dir.write(QStringLiteral("MASTER/simTalven.sim"), firmware());
    dir.write(QStringLiteral("bank.bin"), TestUtil::validBankBin(1));

    QUdpSocket device;
    QString address;
    for (int attempt = 0; attempt < 5 && address.isEmpty(); ++attempt) {
        QRandomGenerator *random = QRandomGenerator::global();
        const QString candidate = QStringLiteral("127.%1.%2.%3")
                                      .arg(random->bounded(1, 255))
                                      .arg(random->bounded(0, 256))
                                      .arg(random->bounded(1, 255));
        if (device.bind(QHostAddress(candidate), 2007))
            address = candidate;
    }
    QVERIFY2(!address.isEmpty(), "no loopback address with port 2007 free");

    QHostAddress updaterAddress;
    quint16 updaterPort = 0;
    int requests = 0;
    QObject::connect(&device, &QUdpSocket::readyRead, [&] {
        while (device.hasPendingDatagrams()) {
            const QNetworkDatagram in = device.receiveDatagram();
            updaterAddress = in.senderAddress();
            updaterPort = quint16(in.senderPort());
            ++requests;
        }
    });
    quint32 counter = 0;
    QTimer chatter;
    chatter.setInterval(20);
    QObject::connect(&chatter, &QTimer::timeout, [&] {
        if (!updaterPort)
            return;
        ++counter;
        const UpdateProtocol::Message m{
            .reply = kind == 1, .session = counter, .sequence = counter, .payload = "\x1b]0;chatter\x07"};
        const QByteArray datagram = kind == 0 ? QByteArray("\x1b[2Jjunk") : m.encode();
        device.writeDatagram(datagram, updaterAddress, updaterPort);
    });
    chatter.start();

    QProcess updater;
    QElapsedTimer clock;
    clock.start();
    updater.start(QStringLiteral(TALVEN_UPDATER),
                  QStringList{address, "2007", "FW", "FR", "PW", "PR",
                              dir.file(QStringLiteral("MASTER/simTalven.sim")),
                              dir.file(QStringLiteral("bank.bin"))});
    QVERIFY(updater.waitForStarted(5000));
    QEventLoop wait;
    QObject::connect(&updater, &QProcess::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    wait.exec();
    const qint64 elapsed = clock.elapsed();
    if (updater.state() != QProcess::NotRunning) {
        updater.kill();
        updater.waitForFinished(5000);
        QFAIL("the chattering device kept the updater running");
    }
    // Its last requests may still wait in the socket: every one is counted before the count is
    // checked (the updater has ended, so none comes after them).
    QTRY_VERIFY_WITH_TIMEOUT(requests >= 20, 30000);
    while (device.hasPendingDatagrams()) {
        device.receiveDatagram();
        ++requests;
    }
    const QString out = QString::fromLocal8Bit(updater.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(updater.readAllStandardError());
    QVERIFY2(updater.exitCode() == 4, qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("does not answer")), qPrintable(err));
    // 20 tries of 150 ms, and the program's start and end (which a busy machine, a sanitizer build
    // or Wine can stretch to seconds); a datagram that restarted a try would keep it running.
    const qint64 startAndEnd = TestUtil::underWine() ? 20000 : 10000;
    QVERIFY2(elapsed < 20 * 150 + startAndEnd, qPrintable(QString::number(elapsed)));
    QCOMPARE(requests, 20);
    QVERIFY2(out.contains(QLatin1String("stray datagrams ignored")), qPrintable(out));
    QVERIFY(!out.contains(QChar(0x1b)) && !err.contains(QChar(0x1b)));
}

void TestUpdater::simulatorAnswers_data() {
    QTest::addColumn<bool>("anyAddress"); // the simulator listens on 0.0.0.0
    QTest::addColumn<bool>("replyFlag");  // the datagram sent carries the reply flag
    QTest::addColumn<bool>("answered");
    QTest::newRow("request") << false << false << true;
    QTest::newRow("forged reply") << false << true << false;
    QTest::newRow("request, listening on 0.0.0.0") << true << false << true;
    QTest::newRow("forged reply, listening on 0.0.0.0") << true << true << false;
}

// The simulator answers requests, from the address it was called on, and never a datagram that
// carries the reply flag (two simulators, or one and its own forged address, would answer each
// other for ever).
void TestUpdater::simulatorAnswers() {
    QFETCH(bool, anyAddress);
    QFETCH(bool, replyFlag);
    QFETCH(bool, answered);
    if (anyAddress)
        TALVEN_SKIP_UNDER_WINE("a socket asked for one loopback address listens on every address there, and answers from 127.0.0.1");
    TestUtil::ProgramFolder dir;
    SimulatorProcess simulator;
    QString error;
    quint16 port = 2007;
    if (anyAddress) {
        // A port of its own: 0.0.0.0 would clash with tests that use 2007 on other loopback addresses.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    const QStringList options{QStringLiteral("--port"), QString::number(port)};
    QVERIFY2(simulator.start(dir.file(QStringLiteral("device")), options, &error,
                             anyAddress ? QStringLiteral("0.0.0.0") : QString()),
             qPrintable(error));
    const QHostAddress called(anyAddress ? QStringLiteral("127.0.0.2") : simulator.address());

    QUdpSocket client;
    QVERIFY(client.bind(QHostAddress::LocalHost, 0));
    const UpdateProtocol::Message hello{.reply = replyFlag, .session = 42, .sequence = 1};
    QCOMPARE(client.writeDatagram(hello.encode(), called, port), hello.encode().size());
    // An honest request after it: its reply comes after any answer to the first one, so that
    // what came before it shows whether the first was answered.
    const UpdateProtocol::Message later{.session = 43, .sequence = 1};
    QCOMPARE(client.writeDatagram(later.encode(), called, port), later.encode().size());
    bool firstAnswered = false;
    QNetworkDatagram in;
    for (;;) {
        QVERIFY(client.hasPendingDatagrams() || client.waitForReadyRead(30000));
        const QNetworkDatagram datagram = client.receiveDatagram();
        const std::optional<UpdateProtocol::Message> reply = UpdateProtocol::Message::decode(datagram.data());
        QVERIFY(reply && reply->reply);
        if (reply->session == 43)
            break;
        QCOMPARE(reply->session, quint32(42));
        firstAnswered = true;
        in = datagram;
    }
    QCOMPARE(firstAnswered, answered);
    if (!answered)
        return;
    QVERIFY2(in.senderAddress().isEqual(called, QHostAddress::TolerantConversion),
             qPrintable(in.senderAddress().toString() + QStringLiteral(" instead of ") + called.toString()));
    QCOMPARE(in.senderPort(), int(port));
    const std::optional<UpdateProtocol::Message> reply = UpdateProtocol::Message::decode(in.data());
    QVERIFY(reply && reply->reply && reply->session == 42);
}

// Info requests about a kept 4 MiB firmware, 500 a second from another sender, while an update
// of bank.bin runs: the update still succeeds (each Info once cost a CRC over the whole firmware).
void TestUpdater::infoFlood() {
    TestUtil::ProgramFolder dir;
    dir.write(QStringLiteral("MASTER/simTalven.sim"), firmware());
    dir.write(QStringLiteral("bank.bin"), TestUtil::validBankBin(3));
    QByteArray kept(int(UpdateProtocol::MaxFirmwareSize), '\0');
    for (int i = 0; i < kept.size(); ++i)
        kept[i] = char(i * 7);
    dir.write(QStringLiteral("device/simTalven.sim"), kept);
    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(dir.file(QStringLiteral("device")), {}, &error), qPrintable(error));

    QUdpSocket flooder;
    QVERIFY(flooder.bind(QHostAddress::LocalHost, 0));
    quint32 sequence = 0;
    int answered = 0; // Info replies that report the kept firmware
    QTimer flood;
    flood.setInterval(10);
    QObject::connect(&flood, &QTimer::timeout, [&] {
        for (int i = 0; i < 5; ++i) {
            const UpdateProtocol::Message info{.type = UpdateProtocol::Type::Info,
                                               .target = UpdateProtocol::Target::Firmware,
                                               .session = 99,
                                               .sequence = ++sequence};
            flooder.writeDatagram(info.encode(), QHostAddress(simulator.address()), 2007);
        }
        while (flooder.hasPendingDatagrams()) {
            const auto reply = UpdateProtocol::Message::decode(flooder.receiveDatagram().data());
            if (reply && reply->value == UpdateProtocol::MaxFirmwareSize)
                ++answered;
        }
    });
    flood.start();
    // The flood is under way, and answered, before the update starts; it goes on during it.
    QTRY_VERIFY_WITH_TIMEOUT(answered > 50, 30000);

    QProcess updater;
    updater.start(QStringLiteral(TALVEN_UPDATER),
                  QStringList{simulator.address(), "2007", "NO", "NO", "PW", "PR",
                              dir.file(QStringLiteral("MASTER/simTalven.sim")),
                              dir.file(QStringLiteral("bank.bin"))});
    QVERIFY(updater.waitForStarted(5000));
    QEventLoop wait;
    QObject::connect(&updater, &QProcess::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    wait.exec();
    flood.stop();
    QVERIFY(updater.state() == QProcess::NotRunning ||
            (updater.kill(), updater.waitForFinished(5000), false));
    const QString err = QString::fromLocal8Bit(updater.readAllStandardError());
    QVERIFY2(updater.exitCode() == 0, qPrintable(err));
    QCOMPARE(TestUtil::readFile(dir.file(QStringLiteral("device/bank.bin"))), TestUtil::validBankBin(3));
}

// The simulator's help gives every option's default, so that an installer knows where to point
// Update Device without reading the manual.
void TestUpdater::simulatorHelpNamesDefaults() {
    QProcess simulator;
    simulator.start(QStringLiteral(TALVEN_SIMULATOR), {QStringLiteral("--help")});
    QVERIFY(simulator.waitForFinished(10000));
    QCOMPARE(simulator.exitCode(), 0);
    const QString help = QString::fromUtf8(simulator.readAllStandardOutput());
    for (const char *line : {"IPv4 address to listen on. (default: 127.0.0.1)", "UDP port. (default: 2007)",
                             "bank.bin. (default: talvengate-sim)", "(0-100). (default: 0)",
                             "Seed of the losses. (default: 1)", "--reply-budget counts. (default: 1000)"})
        QVERIFY2(help.simplified().contains(QLatin1String(line)), qPrintable(help));
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"

void TestUpdater::simulatorIgnoresItsOwnAddress_data() {
    QTest::addColumn<bool>("fromItself"); // the forged Begin claims the simulator's own address and port
    QTest::newRow("Begin from another loopback sender") << false;
    QTest::newRow("Begin forged from the simulator's own address") << true;
}

// A request whose source is the simulator's own address and port is forged: the simulator
// neither answers it (that would answer itself) nor carries it out. A forged Begin is followed by
// an honest Begin from another sender, which finds the device busy only when the forged one was
// carried out: a transfer belongs to its sender.
void TestUpdater::simulatorIgnoresItsOwnAddress() {
    QFETCH(bool, fromItself);
    TestUtil::ProgramFolder dir;
    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(dir.file(QStringLiteral("device")), {}, &error), qPrintable(error));
    const QHostAddress device(simulator.address());
    const quint16 port = 2007;

    const UpdateProtocol::Message begin{.type = UpdateProtocol::Type::Begin,
                                        .target = UpdateProtocol::Target::Firmware,
                                        .session = 77,
                                        .sequence = 1,
                                        .value = 100};
    const QHostAddress from = fromItself ? device : QHostAddress(QStringLiteral("127.0.0.77"));
    // The other sender is there to take the answer: that answer, or the simulator's word that it
    // ignored the datagram, shows the forged Begin handled before the honest one is sent.
    QUdpSocket otherSender;
    QVERIFY(fromItself || otherSender.bind(from, 0));
    if (!sendForgedDatagram(begin.encode(), from, fromItself ? port : otherSender.localPort(), device, port))
        QSKIP("no raw socket here (CAP_NET_RAW is needed to forge a datagram's source)");
    if (fromItself)
        QVERIFY2(simulator.waitForOutput("ignored a datagram from its own address and port"),
                 simulator.output().constData());
    else
        QVERIFY(otherSender.waitForReadyRead(30000));

    QUdpSocket client;
    QVERIFY(client.bind(QHostAddress::LocalHost, 0));
    UpdateProtocol::Message honest = begin;
    honest.session = 78;
    QCOMPARE(client.writeDatagram(honest.encode(), device, port), honest.encode().size());
    QVERIFY(client.waitForReadyRead(30000));
    const std::optional<UpdateProtocol::Message> reply =
        UpdateProtocol::Message::decode(client.receiveDatagram().data());
    QVERIFY(reply && reply->reply && reply->session == 78);
    QCOMPARE(reply->status, fromItself ? UpdateProtocol::Status::Ok : UpdateProtocol::Status::Busy);
}

// Large replies are counted per sending address, however many ports it uses: 16 ports of
// 127.0.0.1 together get one address's share (each alone would have stayed within it), and
// 127.0.0.2 still gets its own. The budget's second is stretched to ten minutes, so that every
// datagram falls into it however slowly the machine sends.
void TestUpdater::replyBudgetPerAddress() {
    TALVEN_SKIP_UNDER_WINE("a socket asked for one loopback address listens on every address there, and answers from 127.0.0.1");
    TestUtil::ProgramFolder dir;
    SimulatorProcess simulator;
    QString error;
    constexpr int Budget = 50;
    constexpr int Ports = 16;
    constexpr int PerPort = 10;
    QVERIFY2(simulator.start(dir.file(QStringLiteral("device")),
                             {QStringLiteral("--reply-budget"), QString::number(Budget),
                              QStringLiteral("--reply-window"), QStringLiteral("600000")},
                             &error),
             qPrintable(error));
    const QHostAddress device(simulator.address());
    // Hello's reply carries the device's name: larger than the request.
    const auto hello = [](quint32 session, quint32 sequence) {
        return UpdateProtocol::Message{.session = session, .sequence = sequence}.encode();
    };
    std::vector<std::unique_ptr<QUdpSocket>> ports;
    for (int p = 0; p < Ports; ++p) {
        ports.push_back(std::make_unique<QUdpSocket>());
        QVERIFY(ports.back()->bind(QHostAddress::LocalHost, 0));
    }
    for (int i = 0; i < PerPort; ++i) {
        for (int p = 0; p < Ports; ++p)
            ports[size_t(p)]->writeDatagram(hello(quint32(p), quint32(i + 1)), device, 2007);
        QCoreApplication::processEvents();
    }
    const auto collect = [](QUdpSocket &socket) {
        int replies = 0;
        while (socket.hasPendingDatagrams()) {
            const auto m = UpdateProtocol::Message::decode(socket.receiveDatagram().data());
            replies += m && m->reply ? 1 : 0;
        }
        return replies;
    };
    int replies = 0;
    const auto collectAll = [&] {
        for (auto &socket : ports)
            replies += collect(*socket);
        return replies;
    };
    QTRY_VERIFY_WITH_TIMEOUT(collectAll() >= Budget, 30000);

    // One more port of the same address within the same window: its share is spent. A Hello
    // larger than its reply, sent after it, is answered all the same (only larger replies count):
    // when that answer comes, the simulator has handled every request before it.
    QUdpSocket late;
    QVERIFY(late.bind(QHostAddress::LocalHost, 0));
    late.writeDatagram(hello(500, 1), device, 2007);
    const QByteArray small =
        UpdateProtocol::Message{.session = 500, .sequence = 2, .payload = QByteArray(200, 'x')}.encode();
    late.writeDatagram(small, device, 2007);
    QVERIFY(late.waitForReadyRead(30000));
    const auto lateReply = UpdateProtocol::Message::decode(late.receiveDatagram().data());
    QVERIFY(lateReply && lateReply->reply);
    QCOMPARE(lateReply->sequence, quint32(2)); // the first Hello got no answer
    QCOMPARE(collectAll(), Budget);
    QUdpSocket otherAddress;
    QVERIFY(otherAddress.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    otherAddress.writeDatagram(hello(501, 1), device, 2007);
    QVERIFY(otherAddress.waitForReadyRead(30000));
    QCOMPARE(collect(otherAddress), 1);
}
