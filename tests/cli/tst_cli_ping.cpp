#include "tests/support/TestUtil.h"

#include <QtTest>

// talvencfg-cli ping: the dialog's connection test on the command line, on loopback only.
class TestCliPing : public QObject {
    Q_OBJECT
private slots:
    void ping_data();
    void ping();
    void notAllowed();
};

void TestCliPing::ping_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the first line
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("loopback answers")  << QStringList{"127.0.0.1"}   << 0 << "Device Found!" << "";
    QTest::newRow("read as the dialog reads it") << QStringList{"127.0.0.01"} << 0 << "Device Found!" << "";
    QTest::newRow("multicast")         << QStringList{"224.0.0.1"}   << 2 << "Error!!! Check the Ip Address" << "multicast";
    QTest::newRow("broadcast")         << QStringList{"255.255.255.255"} << 2 << "Error!!! Check the Ip Address" << "broadcast";
    QTest::newRow("octet 256")         << QStringList{"127.0.0.256"} << 2 << "Error!!! Check the Ip Address" << "not an IPv4 address";
    // clang-format on
}

void TestCliPing::ping() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, reason);
    const TestUtil::RunResult r = TestUtil::runCli(QStringList{QStringLiteral("ping")} + arguments);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    if (exitCode == 0 && r.exitCode == 2 && r.out.contains("does not allow the program to ping"))
        QSKIP(qPrintable(QStringLiteral("this system lets the test open no ICMP socket: ") + lines.value(1)));
    QVERIFY2(r.exitCode == exitCode, r.out + r.err);
    QCOMPARE(lines.value(0), out);
    QVERIFY2(lines.value(1).contains(reason), r.out.constData());
}

// As an ordinary user of a network namespace of its own, whose ping group range is empty and who
// has no raw sockets: the computer is named as the reason, with the way to allow it and the
// update without a ping, and the address is not blamed.
void TestCliPing::notAllowed() {
    TALVEN_SKIP_ON_WINDOWS("the ping group range and network namespaces are Linux's");
    const TestUtil::RunResult r = TestUtil::runProgram(
        QStringLiteral("unshare"), {QStringLiteral("-U"), QStringLiteral("-n"), QStringLiteral("--map-user=1000"),
                                    QStringLiteral("--map-group=1000"), QStringLiteral("--"),
                                    TestUtil::cliPath(), QStringLiteral("ping"), QStringLiteral("127.0.0.1")});
    if (!r.out.startsWith("This computer") && r.err.contains("unshare"))
        QSKIP(qPrintable(QStringLiteral("no user and network namespace of its own: ") + QString::fromLocal8Bit(r.err)));
    QVERIFY2(r.exitCode == 2, r.out + r.err);
    const QString out = QString::fromUtf8(r.out);
    QVERIFY2(out.startsWith(QLatin1String("This computer does not allow the program to ping")), r.out.constData());
    for (const char *part : {"sysctl -w net.ipv4.ping_group_range=", "talvencfg-cli update", "--no-ping"})
        QVERIFY2(out.contains(QLatin1String(part)), r.out.constData());
    QVERIFY2(!out.contains(QLatin1String("Check the Ip Address")), r.out.constData());
}

QTEST_GUILESS_MAIN(TestCliPing)
#include "tst_cli_ping.moc"
