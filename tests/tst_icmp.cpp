#include "update/IcmpEchoClient.h"
#include "update/PingLoop.h"

#include <QtTest>

#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// The system's ICMP echo on loopback. The cases that need a host that does not answer, or a
// system that refuses ICMP sockets, run this program again inside network namespaces of their own
// (`unshare`), where echo replies can be switched off without touching the machine's network.
class TestIcmp : public QObject {
    Q_OBJECT
private slots:
    void loopbackAnswers();
    void notAnAddress();
    void inOwnNamespace_data();
    void inOwnNamespace();
};

namespace {

// What one run of ping() gives back. The namespace child prints these same four values for its
// parent.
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

// The child's part; prints one RESULT line that the parent reads.
int namespaceChild(const QString &mode) {
    QTextStream out(stdout);
    if (mode == QLatin1String("silent")) {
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
    const PingResult r = ping(QStringLiteral("127.0.0.1"));
    out << "RESULT " << int(r.outcome) << ' ' << r.echoes << ' ' << r.elapsedMs << ' ' << r.reason
        << Qt::endl;
    return 0;
}

} // namespace

void TestIcmp::loopbackAnswers() {
    const PingResult r = ping(QStringLiteral("127.0.0.1"));
    if (r.outcome == PingOutcome::Failed && r.reason.startsWith(QLatin1String("No ICMP socket")))
        QSKIP(qPrintable(QStringLiteral("this system lets the test open no ICMP socket: ") + r.reason));
    QCOMPARE(r.outcome, PingOutcome::Found);
    QCOMPARE(r.reason, QString());
    QCOMPARE(r.echoes, 2);
    QVERIFY(r.elapsedMs < 1000);
}

void TestIcmp::notAnAddress() {
    // 300 is beyond the 255 that fits one part of an address.
    const PingResult r = ping(QStringLiteral("127.0.0.300"));
    QCOMPARE(r.outcome, PingOutcome::Failed);
    QVERIFY2(r.reason.contains(QLatin1String("not an IPv4 address")), qPrintable(r.reason));
}

void TestIcmp::inOwnNamespace_data() {
    QTest::addColumn<QStringList>("unshare");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("reason");
    // As root of a new user namespace, with echo replies off: a host that never answers.
    QTest::newRow("silent host") << QStringList{"-r", "-n"} << "silent" << int(PingOutcome::NotFound) << "";
    // As an ordinary user there: no raw sockets, and the new namespace's ping group range is empty.
    QTest::newRow("sockets refused") << QStringList{"-U", "-n", "--map-user=1000", "--map-group=1000"}
                                     << "refused" << int(PingOutcome::Failed) << "ping group range";
}

void TestIcmp::inOwnNamespace() {
    QFETCH(QStringList, unshare);
    QFETCH(QString, mode);
    QFETCH(int, outcome);
    QFETCH(QString, reason);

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
    if (argc == 3 && std::strcmp(argv[1], "--namespace-child") == 0) {
        QCoreApplication app(argc, argv);
        return namespaceChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestIcmp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icmp.moc"
