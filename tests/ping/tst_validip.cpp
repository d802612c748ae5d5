#include "texts/LanguageTable.h"
#include "ping/ValidIP.h"
#include "update/protocol/UpdaterJob.h"

#include <QtTest>

// The reading of a device address, held against the updater's own reading of what it is handed.
class TestValidIP : public QObject {
    Q_OBJECT
private slots:
    void validIP_data();
    void validIP();
    void oneReading_data();
    void oneReading();
};

void TestValidIP::validIP_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("octets");
    // clang-format off
    QTest::newRow("settings default")  << "192.168.2.205"         << true  << QStringList{"192", "168", "2", "205"};
    QTest::newRow("blanks around parts") << "  10 . 0 .1 . 7  "   << true  << QStringList{"10", "0", "1", "7"};
    QTest::newRow("control characters around parts") << "\t10.\x01" "0.1.7\r" << true << QStringList{"10", "0", "1", "7"};
    QTest::newRow("no-break space is not a blank") << QStringLiteral("10.0.1.7\u00A0") << false << QStringList{};
    QTest::newRow("zeros and 255")     << "0.0.0.255"             << true  << QStringList{"0", "0", "0", "255"};
    QTest::newRow("hex octet")         << "$7F.0x0.x1.1"          << true  << QStringList{"$7F", "0x0", "x1", "1"};
    QTest::newRow("two dots")          << "10.0.0"                << false << QStringList{};
    QTest::newRow("five parts")         << "1.2.3.4.5"             << false << QStringList{};
    QTest::newRow("octet 256")         << "1.2.3.256"             << false << QStringList{};
    QTest::newRow("negative octet")    << "1.2.-1.4"              << false << QStringList{};
    QTest::newRow("letters")           << "a.b.c.d"               << false << QStringList{};
    QTest::newRow("empty part")        << "1..3.4"                << false << QStringList{};
    QTest::newRow("empty")             << ""                      << false << QStringList{};
    // clang-format on
}

void TestValidIP::validIP() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, octets);
    QStringList parts{"kept"};
    QCOMPARE(isValidIpAddress(text, &parts), valid);
    QCOMPARE(parts, valid ? octets : QStringList{"kept"});
}

void TestValidIP::oneReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dotted"); // pinged and handed to the updater; empty: refused
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("updaterTakesText"); // the updater's own, strict reading of the text
    // clang-format off
    QTest::newRow("plain")            << "192.168.2.205"     << "192.168.2.205" << ""            << true;
    QTest::newRow("leading zero")     << "127.0.0.05"        << "127.0.0.5"     << ""            << false;
    QTest::newRow("octal-looking")    << "127.0.0.010"       << "127.0.0.10"    << ""            << false;
    QTest::newRow("hex")              << "$7F.0.0.x1"        << "127.0.0.1"     << ""            << false;
    QTest::newRow("blanks")           << " 10 . 0 .0. 7 "    << "10.0.0.7"      << ""            << false;
    QTest::newRow("zero octets")      << "10.0.0.0"          << "10.0.0.0"      << ""            << true;
    QTest::newRow("sign")             << "+10.0.0.7"         << "10.0.0.7"      << ""            << false;
    QTest::newRow("unspecified")      << "0.0.0.0"           << ""              << "unspecified" << true;
    QTest::newRow("multicast low")    << "224.0.0.1"         << ""              << "multicast"   << true;
    QTest::newRow("multicast high")   << "239.1.2.3"         << ""              << "multicast"   << true;
    QTest::newRow("not multicast")    << "240.0.0.1"         << "240.0.0.1"     << ""            << true;
    QTest::newRow("broadcast")        << "255.255.255.255"   << ""              << "broadcast"   << true;
    QTest::newRow("octet 256")        << "1.2.3.256"         << ""              << "not an IPv4" << false;
    QTest::newRow("five parts")       << "1.2.3.4.5"         << ""              << "not an IPv4" << false;
    // clang-format on
}

// The dialog reads the address once, as the settings do; what it hands on is plain dotted
// decimal, the only form the updater takes.
void TestValidIP::oneReading() {
    QFETCH(QString, text);
    QFETCH(QString, dotted);
    QFETCH(QString, reason);
    QFETCH(bool, updaterTakesText);
    QString result = QStringLiteral("kept");
    QString error;
    QCOMPARE(deviceAddress(LanguageTable::english(), text, &result, &error), !dotted.isEmpty());
    if (dotted.isEmpty()) {
        QCOMPARE(result, QStringLiteral("kept"));
        QVERIFY2(error.contains(reason), qPrintable(error));
    } else {
        QCOMPARE(result, dotted);
        QCOMPARE(error, QString());
    }

    const auto updaterTakes = [](const QString &address, QString *why) {
        UpdaterJob job;
        return UpdaterJob::parse({address, "2007", "FW", "FR", "PW", "PR", "f", "b"}, &job, why);
    };
    QString why;
    QCOMPARE(updaterTakes(text, &why), updaterTakesText);
    if (!updaterTakesText)
        QVERIFY2(why.contains(QLatin1String("without leading zeros")), qPrintable(why));
    if (!dotted.isEmpty())
        QVERIFY(updaterTakes(dotted, nullptr));
}

QTEST_GUILESS_MAIN(TestValidIP)
#include "tst_validip.moc"
