#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QDomDocument;

// The device's communication settings as ParGen.xml carries them. Octets and the port keep the
// text the user typed; the two list choices are zero-based indices, used without a range check.
struct CommSettings {
    int wMBus_Mode = 0;
    int wMBus_Radio_Channel = 0;
    bool wMBus_En_Filter = false;
    bool wMBus_RSSI = false;
    bool wMBus_LQI = false;
    bool wMBus_Len = false;
    QString Ethernet_IP1 = QStringLiteral("192");
    QString Ethernet_IP2 = QStringLiteral("168");
    QString Ethernet_IP3 = QStringLiteral("0");
    QString Ethernet_IP4 = QStringLiteral("5");
    QString Ethernet_SM1 = QStringLiteral("255");
    QString Ethernet_SM2 = QStringLiteral("255");
    QString Ethernet_SM3 = QStringLiteral("255");
    QString Ethernet_SM4 = QStringLiteral("0");
    QString Ethernet_GAT1 = QStringLiteral("192");
    QString Ethernet_GAT2 = QStringLiteral("168");
    QString Ethernet_GAT3 = QStringLiteral("0");
    QString Ethernet_GAT4 = QStringLiteral("1");
    bool Ethernet_EN_GAT = false;
    QString Ethernet_PORT = QStringLiteral("10001");
    QString Ethernet_IP_Comp1 = QStringLiteral("192");
    QString Ethernet_IP_Comp2 = QStringLiteral("168");
    QString Ethernet_IP_Comp3 = QStringLiteral("0");
    QString Ethernet_IP_Comp4 = QStringLiteral("10");

    static CommSettings defaults() { return {}; }

    // The texts of the mode and radio channel lists; the stored indices point into them.
    static const QStringList &modeNames();
    static const QStringList &channelNames();
    // The 24 element names in file order.
    static const QStringList &elementNames();

    // No file: *out becomes the defaults and the result is true. A file that cannot be read or is
    // not well-formed: false with the reason in *error, and *out is left as it was.
    static bool read(const QString &path, CommSettings *out, QString *error);
    // Takes every value from a parsed document (its first node is the root); missing values default.
    static CommSettings fromDocument(const QDomDocument &doc);

    QByteArray toXml() const;
    // Replaces the file atomically; returns the system's error text, empty on success.
    QString save(const QString &path) const;

    bool operator==(const CommSettings &) const = default;
};
