#include "tests/support/TestUtil.h"
#include "ping/IcmpEchoClient.h"
#include "ping/IcmpReply.h"
#include "ping/PingLoop.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// The system's ICMP echo on loopback. The cases that need a host that does not answer, or a
// system that refuses ICMP sockets, run this program again inside network namespaces of their own
// (`unshare`), where echo replies can be switched off without touching the machine's network.
class TestIcmp : public QObject {
    Q_OBJECT
private slots:
    void loopbackAnswers();
    void notAnAddress();
    void notADevice_data();
    void notADevice();
    void replyMatcher_data();
    void replyMatcher();
    void inOwnNamespace_data();
    void inOwnNamespace();
};

namespace {

struct PingResult {
    PingOutcome outcome = PingOutcome::Failed;
    QString reason;
    int echoes = 0;
    qint64 elapsedMs = 0;
};

PingResult ping(const QString &host) {
    IcmpEchoClient client;
    PingLoop loop(&client);
    PingResult result;
    QElapsedTimer clock;
    clock.start();
    QEventLoop wait;
    QObject::connect(&loop, &PingLoop::finished, &wait, [&](PingOutcome outcome, const QString &reason) {
        result.outcome = outcome;
        result.reason = reason;
        wait.quit();
    });
    loop.start(host);
    if (loop.isRunning())
        wait.exec();
    result.echoes = loop.echoesSent();
    result.elapsedMs = clock.elapsed();
    return result;
}

#ifdef Q_OS_UNIX
// Inside the namespace: loopback is down until switched on.
bool loopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Inside the namespace: answers every echo request to `victim` with a reply sent from 127.0.0.99,
// as a hostile host on the network would.
class ReplyForger {
public:
    bool start(const char *victim) {
        // A raw socket bound to an address hears only datagrams to it: one listens, one sends.
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_sendFd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.99", &self.sin_addr);
        ::inet_pton(AF_INET, victim, &m_victim);
        if (m_fd < 0 || m_sendFd < 0 ||
            ::bind(m_sendFd, reinterpret_cast<sockaddr *>(&self), sizeof self) != 0)
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    ~ReplyForger() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_sendFd >= 0)
            ::close(m_sendFd);
    }
    int forged() const { return m_forged; }

private:
    void run() {
        char buffer[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t n =
                ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (n < 28)
                continue;
            const qsizetype header = (quint8(buffer[0]) & 0x0F) * 4;
            in_addr destination{};
            std::memcpy(&destination, buffer + 16, 4);
            if (n < header + 8 || quint8(buffer[header]) != 8 || destination.s_addr != m_victim.s_addr)
                continue;
            QByteArray reply(buffer + header, n - header);
            reply[0] = 0; // echo reply, same identifier, sequence and data
            reply[2] = reply[3] = 0;
            const quint16 sum = internetChecksum(reply);
            reply[2] = char(sum >> 8);
            reply[3] = char(sum & 0xFF);
            if (::sendto(m_sendFd, reply.constData(), size_t(reply.size()), 0,
                         reinterpret_cast<sockaddr *>(&from), fromSize) > 0)
                ++m_forged;
        }
    }

    int m_fd = -1;
    int m_sendFd = -1;
    in_addr m_victim{};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_forged{0};
};

// The child's part; prints one RESULT line that the parent reads.
int namespaceChild(const QString &mode) {
    QTextStream out(stdout);
    const bool forged = mode.startsWith(QLatin1String("forged"));
    if (mode == QLatin1String("silent") || forged) {
        if (!loopbackUp()) {
            out << "SETUP loopback cannot be switched on" << Qt::endl;
            return 1;
        }
        QFile ignore(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
        if (!ignore.open(QIODevice::WriteOnly) || ignore.write("1\n") != 2 || !ignore.flush()) {
            out << "SETUP echo replies cannot be switched off: " << ignore.errorString() << Qt::endl;
            return 1;
        }
    }
    if (forged) {
        // Which socket the client gets: the datagram one when the ping group range holds this
        // process's group, else the raw one (a new namespace's range is empty).
        const bool datagram = mode == QLatin1String("forged-datagram");
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
        if (datagram && (!range.open(QIODevice::WriteOnly) || range.write("0 0\n") != 4 || !range.flush())) {
            out << "SETUP the ping group range cannot be set: " << range.errorString() << Qt::endl;
            return 1;
        }
        range.close();
        const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if ((probe >= 0) != datagram) {
            out << "SETUP the datagram ICMP socket is " << (probe >= 0 ? "allowed" : "refused") << Qt::endl;
            return 1;
        }
        if (probe >= 0)
            ::close(probe);
    }
    ReplyForger forger;
    if (forged && !forger.start("127.0.0.5")) {
        out << "SETUP no raw socket for the forged replies" << Qt::endl;
        return 1;
    }
    const PingResult r = ping(QLatin1String(forged ? "127.0.0.5" : "127.0.0.1"));
    if (forged && forger.forged() == 0) {
        out << "SETUP no echo request reached the forger" << Qt::endl;
        return 1;
    }
    out << "RESULT " << int(r.outcome) << ' ' << r.echoes << ' ' << r.elapsedMs << ' ' << r.reason
        << Qt::endl;
    return 0;
}

#endif

} // namespace

void TestIcmp::loopbackAnswers() {
    const PingResult r = ping(QStringLiteral("127.0.0.1"));
    if (r.outcome == PingOutcome::NotAllowed)
        QSKIP(qPrintable(QStringLiteral("this system lets the test open no ICMP socket: ") + r.reason));
    QCOMPARE(r.outcome, PingOutcome::Found);
    QCOMPARE(r.reason, QString());
    QCOMPARE(r.echoes, 2);
    QVERIFY(r.elapsedMs < 1000);
}

void TestIcmp::notAnAddress() {
    const PingResult r = ping(QStringLiteral("127.0.0.300"));
    QCOMPARE(r.outcome, PingOutcome::Failed);
    QVERIFY2(r.reason.contains(QLatin1String("not an IPv4 address")), qPrintable(r.reason));
}

void TestIcmp::notADevice_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unspecified") << "0.0.0.0"
                                 << "unspecified";
    QTest::newRow("multicast, all hosts") << "224.0.0.1"
                                          << "multicast";
    QTest::newRow("multicast, top") << "239.255.255.255"
                                    << "multicast";
    QTest::newRow("broadcast") << "255.255.255.255"
                               << "broadcast";
}

// Addresses that others answer are refused before any echo goes out.
void TestIcmp::notADevice() {
    QFETCH(QString, host);
    QFETCH(QString, reason);
    const PingResult r = ping(host);
    QCOMPARE(r.outcome, PingOutcome::Failed);
    QCOMPARE(r.echoes, 0);
    QVERIFY2(r.reason.contains(reason), qPrintable(r.reason));
}

namespace {
// The data of the echo the replies answer.
constexpr char EchoData[] = "127.0.0.5";

// An echo reply: on a raw socket behind an IPv4 header with `source`.
QByteArray echoReply(quint8 type, quint16 id, bool withIpHeader, quint32 source = 0x7F000005,
                     const QByteArray &data = EchoData) {
    QByteArray icmp(8, '\0');
    icmp[0] = char(type);
    icmp[4] = char(id >> 8);
    icmp[5] = char(id & 0xFF);
    icmp += data;
    if (!withIpHeader)
        return icmp;
    QByteArray ip(20, '\0');
    ip[0] = char(0x45);
    ip[9] = 1; // ICMP
    for (int i = 0; i < 4; ++i)
        ip[12 + i] = char(source >> (24 - 8 * i));
    return ip + icmp;
}
} // namespace

void TestIcmp::replyMatcher_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<quint32>("sender");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<int>("length");
    constexpr quint32 target = 0x7F000005; // 127.0.0.5
    constexpr quint32 forger = 0x7F000063; // 127.0.0.99
    // clang-format off
    QTest::newRow("datagram: from the target")   << echoReply(0, 7, false) << target << false << 17;
    QTest::newRow("datagram: forged elsewhere")  << echoReply(0, 7, false) << forger << false << 0;
    QTest::newRow("datagram: other id counts")   << echoReply(0, 9, false) << target << false << 17;
    QTest::newRow("datagram: a request")         << echoReply(8, 7, false) << target << false << 0;
    QTest::newRow("datagram: short")             << echoReply(0, 7, false).left(7) << target << false << 0;
    QTest::newRow("raw: from the target")        << echoReply(0, 7, true) << target << true << 17;
    QTest::newRow("raw: forged elsewhere")       << echoReply(0, 7, true) << forger << true << 0;
    QTest::newRow("raw: header says elsewhere")  << echoReply(0, 7, true, forger) << target << true << 0;
    QTest::newRow("raw: other id")               << echoReply(0, 9, true) << target << true << 0;
    QTest::newRow("raw: header only")            << echoReply(0, 7, true).left(20) << target << true << 0;
    QTest::newRow("raw: header length too big")  << (QByteArray(1, char(0x4F)) + echoReply(0, 7, true).mid(1)) << target << true << 0;
    QTest::newRow("empty")                       << QByteArray() << target << true << 0;
    // The right sender and identifier, but not the data that was sent: forged, or for another echo.
    QTest::newRow("datagram: other data")        << echoReply(0, 7, false, target, "127.0.0.6") << target << false << 0;
    QTest::newRow("datagram: data cut short")    << echoReply(0, 7, false).chopped(1) << target << false << 0;
    QTest::newRow("datagram: data and more")     << echoReply(0, 7, false) + 'x' << target << false << 0;
    QTest::newRow("datagram: no data")           << echoReply(0, 7, false).left(8) << target << false << 0;
    QTest::newRow("raw: other data")             << echoReply(0, 7, true, target, "forged!!!") << target << true << 0;
    QTest::newRow("raw: data cut short")         << echoReply(0, 7, true).chopped(1) << target << true << 0;
    // clang-format on
}

void TestIcmp::replyMatcher() {
    QFETCH(QByteArray, datagram);
    QFETCH(quint32, sender);
    QFETCH(bool, raw);
    QFETCH(int, length);
    QCOMPARE(echoReplyLength(datagram, sender, EchoExpectation{0x7F000005, 7, raw, EchoData}), length);
}

void TestIcmp::inOwnNamespace_data() {
    QTest::addColumn<QStringList>("unshare");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("reason");
    // As root of a new user namespace, with echo replies off: a host that never answers.
    QTest::newRow("silent host") << QStringList{"-r", "-n"} << "silent" << int(PingOutcome::NotFound) << "";
    // Echo replies off, and every echo to the device answered from another address: not found.
    QTest::newRow("forged replies, datagram socket")
        << QStringList{"-r", "-n"} << "forged-datagram" << int(PingOutcome::NotFound) << "";
    QTest::newRow("forged replies, raw socket")
        << QStringList{"-r", "-n"} << "forged-raw" << int(PingOutcome::NotFound) << "";
    // As an ordinary user there: no raw sockets, and the new namespace's ping group range is empty.
    QTest::newRow("sockets refused") << QStringList{"-U", "-n", "--map-user=1000", "--map-group=1000"}
                                     << "refused" << int(PingOutcome::NotAllowed) << "ping group range";
}

void TestIcmp::inOwnNamespace() {
    QFETCH(QStringList, unshare);
    QFETCH(QString, mode);
    QFETCH(int, outcome);
    QFETCH(QString, reason);
#ifndef Q_OS_UNIX
    QSKIP("network namespaces (unshare) exist on Linux only");
#endif

    QProcess child;
    child.start(QStringLiteral("unshare"),
                unshare + QStringList{QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                                      QStringLiteral("--namespace-child"), mode});
    if (!child.waitForStarted(5000))
        QSKIP("the unshare program is not available, so the test cannot make a network namespace of its own");
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    const qsizetype at = out.indexOf(QLatin1String("RESULT "));
    if (at < 0)
        QSKIP(
            qPrintable(QStringLiteral("this system does not let the test make its own network namespace: ") +
                       (out + err).trimmed()));
    const QStringList fields = out.mid(at + 7).trimmed().split(u' ');
    QVERIFY(fields.size() >= 3);
    QCOMPARE(fields[0].toInt(), outcome);
    const QString childReason = fields.mid(3).join(u' ');
    QVERIFY2(childReason.contains(reason), qPrintable(childReason));
    if (PingOutcome(outcome) == PingOutcome::NotFound) {
        // Echoes go on for 10 s, then the last one's time-out ends the test.
        const qint64 elapsed = fields[2].toLongLong();
        QVERIFY2(elapsed >= PingLoop::TotalMs && elapsed < PingLoop::TotalMs + 1500, qPrintable(fields[2]));
    }
}

int main(int argc, char *argv[]) {
#ifdef Q_OS_UNIX
    if (argc == 3 && std::strcmp(argv[1], "--namespace-child") == 0) {
        QCoreApplication app(argc, argv);
        return namespaceChild(QString::fromLocal8Bit(argv[2]));
    }
#endif
    QCoreApplication app(argc, argv);
    TestIcmp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icmp.moc"
