#include "comm/NetworkSanity.h"
#include "texts/LanguageTable.h"

#include <QtTest>

// Ethernet settings in range that no network can use: warned about, never refused.
class TestNetworkSanity : public QObject {
    Q_OBJECT
private slots:
    void warnings_data();
    void warnings();
    void question();
    void companion_data();
    void companion();
};

using W = NetworkWarning;
Q_DECLARE_METATYPE(QList<NetworkWarning>)

void TestNetworkSanity::warnings_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<bool>("gatewayOn");
    QTest::addColumn<QList<NetworkWarning>>("expected");
    const QString subnet24 = QStringLiteral("192.168.0.0/24");
    // clang-format off
    QTest::newRow("defaults") << "192.168.0.5" << "255.255.255.0" << "192.168.0.1" << true << QList<W>{};
    QTest::newRow("mask with a hole") << "192.168.0.5" << "255.0.255.0" << "192.168.0.1" << true
        << QList<W>{{TextId::CommWarningMaskNotContiguous, W::Mask, "255.0.255.0", {}}};
    QTest::newRow("mask hole in the last bits") << "10.0.0.5" << "255.255.255.253" << "1.1.1.1" << true
        << QList<W>{{TextId::CommWarningMaskNotContiguous, W::Mask, "255.255.255.253", {}}};
    QTest::newRow("network address") << "192.168.0.0" << "255.255.255.0" << "192.168.0.1" << true
        << QList<W>{{TextId::CommWarningIpIsNetwork, W::Address, "192.168.0.0", subnet24}};
    QTest::newRow("broadcast address") << "192.168.0.255" << "255.255.255.0" << "192.168.0.1" << false
        << QList<W>{{TextId::CommWarningIpIsBroadcast, W::Address, "192.168.0.255", subnet24}};
    QTest::newRow("broadcast of a /20") << "10.1.15.255" << "255.255.240.0" << "10.1.0.1" << true
        << QList<W>{{TextId::CommWarningIpIsBroadcast, W::Address, "10.1.15.255", "10.1.0.0/20"}};
    QTest::newRow("gateway outside") << "192.168.0.5" << "255.255.255.0" << "192.168.1.1" << true
        << QList<W>{{TextId::CommWarningGatewayOutside, W::Gateway, "192.168.1.1", subnet24}};
    QTest::newRow("gateway outside but off") << "192.168.0.5" << "255.255.255.0" << "192.168.1.1" << false << QList<W>{};
    QTest::newRow("address and gateway") << "192.168.0.0" << "255.255.255.0" << "10.0.0.1" << true
        << QList<W>{{TextId::CommWarningIpIsNetwork, W::Address, "192.168.0.0", subnet24},
                    {TextId::CommWarningGatewayOutside, W::Gateway, "10.0.0.1", subnet24}};
    // The smallest subnet with a network and a broadcast address: two hosts between them.
    QTest::newRow("broadcast of a /30") << "10.0.0.3" << "255.255.255.252" << "10.0.0.1" << true
        << QList<W>{{TextId::CommWarningIpIsBroadcast, W::Address, "10.0.0.3", "10.0.0.0/30"}};
    QTest::newRow("network of a /30") << "10.0.0.4" << "255.255.255.252" << "10.0.0.5" << true
        << QList<W>{{TextId::CommWarningIpIsNetwork, W::Address, "10.0.0.4", "10.0.0.4/30"}};
    QTest::newRow("last host of a /30") << "10.0.0.2" << "255.255.255.252" << "10.0.0.1" << true << QList<W>{};
    // A /31 is a point-to-point link: both its addresses are hosts.
    QTest::newRow("/31 has no broadcast") << "10.0.0.1" << "255.255.255.254" << "10.0.0.0" << true << QList<W>{};
    QTest::newRow("/32 alone") << "10.0.0.1" << "255.255.255.255" << "10.0.0.1" << false << QList<W>{};
    // Numbers as the range checks read them: hex and leading zeros.
    QTest::newRow("hex octets") << "0xC0.168.0.0x05" << "255.255.0xFF.0" << "192.168.0.1" << true << QList<W>{};
    // An octet the range checks refuse: that refusal comes first, nothing is guessed here.
    QTest::newRow("address out of range") << "192.168.0.256" << "255.0.255.0" << "1.1.1.1" << true << QList<W>{};
    QTest::newRow("gateway out of range") << "192.168.0.5" << "255.255.255.0" << "192.168.1.x" << true << QList<W>{};
    // clang-format on
}

void TestNetworkSanity::warnings() {
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(bool, gatewayOn);
    QFETCH(QList<NetworkWarning>, expected);
    const QList<NetworkWarning> found = networkWarnings(address.split(u'.'), mask.split(u'.'), gateway.split(u'.'), gatewayOn);
    QCOMPARE(found.size(), expected.size());
    for (int i = 0; i < found.size(); ++i)
        QVERIFY2(found.at(i) == expected.at(i), qPrintable(found.at(i).address + QLatin1Char(' ') + found.at(i).subnet));
}

// The question lists every warning in the language in use and asks whether to save.
void TestNetworkSanity::question() {
    LanguageTable texts;
    texts.loadDefaults();
    CommSettings settings;
    settings.ip[3] = QStringLiteral("255");
    settings.gatewayEnabled = true;
    settings.gateway[2] = QStringLiteral("7");
    QCOMPARE(networkWarningQuestion(texts, networkWarnings(settings)),
             QStringLiteral("These network settings cannot work on a network:\n\n"
                            "- the IP address 192.168.0.255 is the broadcast address of its subnet\n"
                            "- the gateway 192.168.7.1 is outside the device's subnet 192.168.0.0/24\n\n"
                            "Save them anyway?"));
}

// A device without a gateway reaches only its subnet: an IP Companion outside it is never reached.
void TestNetworkSanity::companion_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("gatewayOn");
    QTest::addColumn<QString>("companion");
    QTest::addColumn<QList<NetworkWarning>>("expected");
    // clang-format off
    QTest::newRow("outside, no gateway") << "192.168.0.5" << "255.255.255.0" << false << "192.168.1.10"
        << QList<W>{{TextId::CommWarningCompanionUnreachable, W::Companion, "192.168.1.10", "192.168.0.0/24"}};
    QTest::newRow("outside, through the gateway") << "192.168.0.5" << "255.255.255.0" << true << "10.0.0.10" << QList<W>{};
    QTest::newRow("inside, no gateway") << "192.168.0.5" << "255.255.255.0" << false << "192.168.0.10" << QList<W>{};
    QTest::newRow("last address of a /20") << "10.1.0.5" << "255.255.240.0" << false << "10.1.15.254" << QList<W>{};
    QTest::newRow("just past a /20") << "10.1.0.5" << "255.255.240.0" << false << "10.1.16.1"
        << QList<W>{{TextId::CommWarningCompanionUnreachable, W::Companion, "10.1.16.1", "10.1.0.0/20"}};
    QTest::newRow("companion out of range") << "192.168.0.5" << "255.255.255.0" << false << "192.168.1.300" << QList<W>{};
    // clang-format on
}

void TestNetworkSanity::companion() {
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(bool, gatewayOn);
    QFETCH(QString, companion);
    QFETCH(QList<NetworkWarning>, expected);
    const QList<NetworkWarning> found = networkWarnings(address.split(u'.'), mask.split(u'.'),
                                                        QStringLiteral("192.168.0.1").split(u'.'), gatewayOn,
                                                        companion.split(u'.'));
    QCOMPARE(found, expected);
    // The settings of a file are held the same way (check), and the text names both.
    CommSettings settings;
    const auto octets = [](const QString &dotted) {
        const QStringList parts = dotted.split(u'.');
        return CommSettings::Octets{parts.at(0), parts.at(1), parts.at(2), parts.at(3)};
    };
    settings.ip = octets(address);
    settings.mask = octets(mask);
    settings.gateway = octets(QStringLiteral("192.168.0.1"));
    settings.gatewayEnabled = gatewayOn;
    settings.companion = octets(companion);
    QCOMPARE(networkWarnings(settings), expected);
    if (!expected.isEmpty())
        QCOMPARE(networkWarningText(LanguageTable::english(), found.first()),
                 QStringLiteral("the IP Companion %1 is outside the device's subnet %2, and no gateway is set: "
                                "the device cannot reach it")
                     .arg(expected.first().address, expected.first().subnet));
}

QTEST_GUILESS_MAIN(TestNetworkSanity)
#include "tst_networksanity.moc"
