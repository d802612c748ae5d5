#include "comm/CommSettings.h"
#include "comm/CommValidation.h"
#include "xml/XmlFile.h"
#include "tests/oracle/DomXmlFile.h"
#include "tests/support/TestUtil.h"

#include <QDomDocument>
#include <QtTest>

Q_DECLARE_METATYPE(CommSettings)

namespace {

// Settings read from a ParGen.xml whose root holds `elements`.
CommSettings fromElements(const QString &elements) {
    CommSettings settings;
    // A text that is not well-formed leaves the settings as they were: every default.
    static_cast<void>(CommSettings::fromXml(QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(elements).toUtf8(),
                                            &settings, nullptr));
    return settings;
}

CommSettings with(void (*change)(CommSettings &)) {
    CommSettings s;
    change(s);
    return s;
}

} // namespace

class TestCommSettings : public QObject {
    Q_OBJECT
private slots:
    void fileLayout();
    void roundTrip_data();
    void roundTrip();
    void reading_data();
    void reading();
    void missingAndBrokenFiles();
    void failedSave();
    void validation_data();
    void validation();
};

void TestCommSettings::fileLayout() {
    const QByteArray xml = CommSettings::defaults().toXml();
    QVERIFY(
        xml.startsWith("<Par_Gen><wMBus_Mode>0</wMBus_Mode><wMBus_Radio_Channel>0</wMBus_Radio_Channel>"));
    QVERIFY(xml.contains("</Par_Gen><!--SW_VERSION = " TALVEN_VERSION "-->"));
    QVERIFY(xml.contains("<Ethernet_EN_GAT>0</Ethernet_EN_GAT><Ethernet_PORT>10001</Ethernet_PORT>"));
    QDomDocument doc;
    QVERIFY(XmlFile::parse(xml, doc, nullptr));
    QStringList order;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    QCOMPARE(order, CommSettings::elementNames());
    QCOMPARE(order.size(), 24);
}

void TestCommSettings::roundTrip_data() {
    QTest::addColumn<CommSettings>("settings");
    QTest::addColumn<CommSettings>("read"); // what reading the file gives
    const auto same = [](const CommSettings &s) { return std::pair{s, s}; };
    const auto add = [](const char *name, std::pair<CommSettings, CommSettings> rows) {
        QTest::newRow(name) << rows.first << rows.second;
    };
    add("defaults", same(CommSettings::defaults()));
    add("typed texts kept", same(with([](CommSettings &s) {
        s.wmbusMode = 4;
        s.radioChannel = 8;
        s.filterEnabled = s.rssiEnabled = s.lqiEnabled = s.lengthEnabled = s.gatewayEnabled = true;
        s.ip[0] = QStringLiteral(" 10");
        s.ip[1] = QStringLiteral("0x0A");
        s.port = QStringLiteral("010");
        s.mask[3] = QString();
        s.companion[3] = QStringLiteral("a<b&c");
    })));
    add("unused gateway with letters, no mode selected", same(with([](CommSettings &s) {
        s.wmbusMode = -1;
        s.gateway[0] = QStringLiteral("abc");
        s.gateway[3] = QStringLiteral("$$");
    })));
    // Blanks alone are no text in XML: saved, and read back empty.
    add("unused gateway octet of blanks", {with([](CommSettings &s) { s.gateway[2] = QStringLiteral("  "); }),
                                           with([](CommSettings &s) { s.gateway[2] = QString(); })});
}

void TestCommSettings::roundTrip() {
    QFETCH(CommSettings, settings);
    QFETCH(CommSettings, read);
    TestUtil::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("ParGen.xml"));
    QString error;
    QVERIFY2(settings.save(path, &error), qPrintable(error));
    CommSettings again;
    QVERIFY(CommSettings::read(path, &again, &error));
    QCOMPARE(again, read);
    QCOMPARE(settings.toXml(), folder.read(QStringLiteral("ParGen.xml")));
}

void TestCommSettings::reading_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<CommSettings>("expected");
    const CommSettings defaults;
    // clang-format off
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><Par_Gen><wMBus_Mode>3</wMBus_Mode></Par_Gen>") << defaults;
    QTest::newRow("comment first") << QByteArray("<!-- x --><Par_Gen><wMBus_Mode>3</wMBus_Mode></Par_Gen>") << defaults;
    QTest::newRow("other root name") << QByteArray("<Foo><Ethernet_PORT>010</Ethernet_PORT><wMBus_Mode>3</wMBus_Mode></Foo>")
        << with([](CommSettings &s) { s.port = QStringLiteral("010"); s.wmbusMode = 3; });
    QTest::newRow("no comment, extra elements") << QByteArray("<Par_Gen><Other>1</Other><wMBus_LQI>1</wMBus_LQI></Par_Gen>")
        << with([](CommSettings &s) { s.lqiEnabled = true; });
    QTest::newRow("mode letters") << QByteArray("<Par_Gen><wMBus_Mode>S</wMBus_Mode></Par_Gen>") << defaults;
    QTest::newRow("mode out of list") << QByteArray("<Par_Gen><wMBus_Mode>7</wMBus_Mode><wMBus_Radio_Channel>$A</wMBus_Radio_Channel></Par_Gen>")
        << with([](CommSettings &s) { s.wmbusMode = 7; s.radioChannel = 10; });
    QTest::newRow("flag 0") << QByteArray("<Par_Gen><wMBus_En_Filter>0</wMBus_En_Filter></Par_Gen>") << defaults;
    QTest::newRow("flag yes") << QByteArray("<Par_Gen><wMBus_En_Filter>yes</wMBus_En_Filter></Par_Gen>") << defaults;
    QTest::newRow("flag empty") << QByteArray("<Par_Gen><wMBus_En_Filter/></Par_Gen>") << defaults;
    QTest::newRow("flag blank 1") << QByteArray("<Par_Gen><wMBus_En_Filter> 1</wMBus_En_Filter></Par_Gen>") << defaults;
    QTest::newRow("flag 1") << QByteArray("<Par_Gen><wMBus_En_Filter>1</wMBus_En_Filter></Par_Gen>")
        << with([](CommSettings &s) { s.filterEnabled = true; });
    QTest::newRow("empty octet") << QByteArray("<Par_Gen><Ethernet_IP1></Ethernet_IP1></Par_Gen>")
        << with([](CommSettings &s) { s.ip[0].clear(); });
    QTest::newRow("element with children") << QByteArray("<Par_Gen><Ethernet_IP1><a>7</a></Ethernet_IP1></Par_Gen>") << defaults;
    QTest::newRow("name case matters") << QByteArray("<Par_Gen><ethernet_ip1>7</ethernet_ip1></Par_Gen>") << defaults;
    QTest::newRow("first of two") << QByteArray("<Par_Gen><Ethernet_IP4>7</Ethernet_IP4><Ethernet_IP4>8</Ethernet_IP4></Par_Gen>")
        << with([](CommSettings &s) { s.ip[3] = QStringLiteral("7"); });
    // Every element holds its own value, so each name must reach its own member.
    QTest::newRow("every element by name") << QByteArray("<Par_Gen><wMBus_Mode>2</wMBus_Mode><wMBus_Radio_Channel>5</wMBus_Radio_Channel>"
        "<wMBus_En_Filter>1</wMBus_En_Filter><wMBus_RSSI>0</wMBus_RSSI><wMBus_LQI>1</wMBus_LQI><wMBus_Len>0</wMBus_Len>"
        "<Ethernet_IP1>11</Ethernet_IP1><Ethernet_IP2>12</Ethernet_IP2><Ethernet_IP3>13</Ethernet_IP3><Ethernet_IP4>14</Ethernet_IP4>"
        "<Ethernet_SM1>21</Ethernet_SM1><Ethernet_SM2>22</Ethernet_SM2><Ethernet_SM3>23</Ethernet_SM3><Ethernet_SM4>24</Ethernet_SM4>"
        "<Ethernet_GAT1>31</Ethernet_GAT1><Ethernet_GAT2>32</Ethernet_GAT2><Ethernet_GAT3>33</Ethernet_GAT3><Ethernet_GAT4>34</Ethernet_GAT4>"
        "<Ethernet_EN_GAT>1</Ethernet_EN_GAT><Ethernet_PORT>4000</Ethernet_PORT>"
        "<Ethernet_IP_Comp1>41</Ethernet_IP_Comp1><Ethernet_IP_Comp2>42</Ethernet_IP_Comp2><Ethernet_IP_Comp3>43</Ethernet_IP_Comp3><Ethernet_IP_Comp4>44</Ethernet_IP_Comp4></Par_Gen>")
        << with([](CommSettings &s) {
               s.wmbusMode = 2; s.radioChannel = 5;
               s.filterEnabled = true; s.rssiEnabled = false; s.lqiEnabled = true; s.lengthEnabled = false;
               s.ip = {"11", "12", "13", "14"};
               s.mask = {"21", "22", "23", "24"};
               s.gateway = {"31", "32", "33", "34"};
               s.gatewayEnabled = true; s.port = "4000";
               s.companion = {"41", "42", "43", "44"};
           });
    // clang-format on
}

void TestCommSettings::reading() {
    QFETCH(QByteArray, file);
    QFETCH(CommSettings, expected);
    TestUtil::ProgramFolder folder;
    folder.write(QStringLiteral("ParGen.xml"), file);
    CommSettings read;
    read.ip[0] = QStringLiteral("stale"); // nothing of the earlier value survives
    QString error;
    QVERIFY(CommSettings::read(folder.file(QStringLiteral("ParGen.xml")), &read, &error));
    QCOMPARE(read, expected);
}

void TestCommSettings::missingAndBrokenFiles() {
    TestUtil::ProgramFolder folder;
    CommSettings read;
    read.port = QStringLiteral("1");
    QString error;
    QVERIFY(CommSettings::read(folder.file(QStringLiteral("ParGen.xml")), &read, &error));
    QCOMPARE(read, CommSettings::defaults());

    folder.write(QStringLiteral("ParGen.xml"), "<Par_Gen><wMBus_Mode>1</wMBus_Mode>");
    read.port = QStringLiteral("1");
    QVERIFY(!CommSettings::read(folder.file(QStringLiteral("ParGen.xml")), &read, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(read.port, QStringLiteral("1")); // the caller keeps its values
}

void TestCommSettings::failedSave() {
    TestUtil::ProgramFolder folder;
    QString error;
    QVERIFY(!CommSettings::defaults().save(folder.file(QStringLiteral("missing/ParGen.xml")), &error));
    QVERIFY(!error.isEmpty());
}

void TestCommSettings::validation_data() {
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QList<TextId>>("failures");
    const QString gatewayOn = QStringLiteral("<Ethernet_EN_GAT>1</Ethernet_EN_GAT>");
    // clang-format off
    QTest::newRow("defaults") << QString() << QList<TextId>{};
    QTest::newRow("empty octet") << "<Ethernet_IP1/>" << QList<TextId>{TextId::CommErrorIp1};
    QTest::newRow("letters") << "<Ethernet_IP2>abc</Ethernet_IP2>" << QList<TextId>{TextId::CommErrorIp2};
    QTest::newRow("256") << "<Ethernet_IP3>256</Ethernet_IP3>" << QList<TextId>{TextId::CommErrorIp3};
    QTest::newRow("0 and 255, hex and leading blank") << "<Ethernet_IP4>0</Ethernet_IP4><Ethernet_SM1>255</Ethernet_SM1><Ethernet_SM2>$FF</Ethernet_SM2><Ethernet_SM3> 7</Ethernet_SM3>" << QList<TextId>{};
    QTest::newRow("trailing blank") << "<Ethernet_SM3>7 </Ethernet_SM3>" << QList<TextId>{TextId::CommErrorMask3};
    QTest::newRow("negative") << "<Ethernet_SM4>-1</Ethernet_SM4>" << QList<TextId>{TextId::CommErrorMask4};
    QTest::newRow("gateway off, letters") << "<Ethernet_GAT1>x</Ethernet_GAT1><Ethernet_GAT4>abc</Ethernet_GAT4>" << QList<TextId>{};
    QTest::newRow("gateway on, letters") << gatewayOn + "<Ethernet_GAT1>x</Ethernet_GAT1><Ethernet_GAT4>abc</Ethernet_GAT4>" << QList<TextId>{TextId::CommErrorGateway1, TextId::CommErrorGateway4};
    QTest::newRow("gateway on, valid") << gatewayOn << QList<TextId>{};
    QTest::newRow("port 0") << "<Ethernet_PORT>0</Ethernet_PORT>" << QList<TextId>{TextId::CommErrorPort};
    QTest::newRow("port 10000") << "<Ethernet_PORT>10000</Ethernet_PORT>" << QList<TextId>{TextId::CommErrorPort};
    QTest::newRow("port 65536") << "<Ethernet_PORT>65536</Ethernet_PORT>" << QList<TextId>{TextId::CommErrorPort};
    QTest::newRow("port empty") << "<Ethernet_PORT/>" << QList<TextId>{TextId::CommErrorPort};
    QTest::newRow("port 1") << "<Ethernet_PORT>1</Ethernet_PORT>" << QList<TextId>{};
    QTest::newRow("port 9999") << "<Ethernet_PORT>9999</Ethernet_PORT>" << QList<TextId>{};
    QTest::newRow("port 65535") << "<Ethernet_PORT>65535</Ethernet_PORT>" << QList<TextId>{};
    QTest::newRow("port 0x2711") << "<Ethernet_PORT>0x2711</Ethernet_PORT>" << QList<TextId>{};
    QTest::newRow("companion") << "<Ethernet_IP_Comp1>x100</Ethernet_IP_Comp1><Ethernet_IP_Comp4>300</Ethernet_IP_Comp4>" << QList<TextId>{TextId::CommErrorCompanion1, TextId::CommErrorCompanion4};
    {
        // Each octet's element reaches its own check, and the seventeen come in the dialog's order.
        QString everyOctet;
        for (const CommSettings::Address address : CommSettings::Addresses) {
            for (int octet = 0; octet < 4; ++octet)
                everyOctet += QStringLiteral("<%1>x</%1>").arg(CommSettings::octetElementName(address, octet));
        }
        QTest::newRow("every check fails") << gatewayOn + everyOctet + "<Ethernet_PORT>0</Ethernet_PORT>"
            << QList<TextId>{TextId::CommErrorIp1, TextId::CommErrorIp2, TextId::CommErrorIp3, TextId::CommErrorIp4,
                             TextId::CommErrorMask1, TextId::CommErrorMask2, TextId::CommErrorMask3, TextId::CommErrorMask4,
                             TextId::CommErrorGateway1, TextId::CommErrorGateway2, TextId::CommErrorGateway3, TextId::CommErrorGateway4,
                             TextId::CommErrorPort, TextId::CommErrorCompanion1, TextId::CommErrorCompanion2,
                             TextId::CommErrorCompanion3, TextId::CommErrorCompanion4};
    }
    QTest::newRow("order of several") << "<Ethernet_IP_Comp2>-</Ethernet_IP_Comp2><Ethernet_PORT>0</Ethernet_PORT><Ethernet_IP1>a</Ethernet_IP1>" << QList<TextId>{TextId::CommErrorIp1, TextId::CommErrorPort, TextId::CommErrorCompanion2};
    // clang-format on
}

void TestCommSettings::validation() {
    QFETCH(QString, elements);
    QFETCH(QList<TextId>, failures);
    QCOMPARE(commValidationFailures(fromElements(elements)), failures);
}

QTEST_GUILESS_MAIN(TestCommSettings)
#include "tst_commsettings.moc"
