#pragma once

#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <span>

// The device's communication settings as ParGen.xml carries them. Octets and the port keep the
// text the user typed; the two list choices are zero-based indices, used without a range check.
struct CommSettings {
    using Octets = std::array<QString, 4>;
    // The addresses in the order of the file (the port stands between the gateway and the companion).
    enum Address { Ip, Mask, Gateway, Companion };
    static constexpr Address Addresses[] = {Ip, Mask, Gateway, Companion};

    int wmbusMode = 0;
    int radioChannel = 0;
    bool filterEnabled = false;
    bool rssiEnabled = false;
    bool lqiEnabled = false;
    bool lengthEnabled = false;
    QString port = QStringLiteral("10001");
    bool gatewayEnabled = false;
    // The four addresses of the Ethernet group, each as the texts of its four octets.
    Octets ip = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("5")};
    Octets mask = {QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0")};
    Octets gateway = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("1")};
    Octets companion = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                        QStringLiteral("10")};

    [[nodiscard]] static CommSettings defaults() { return {}; }

    // The texts of the mode (comm/RadioModes.h) and radio channel lists; the stored indices point
    // into them.
    [[nodiscard]] static const QStringList &modeNames();
    [[nodiscard]] static const QStringList &channelNames();
    // The 24 element names in file order.
    [[nodiscard]] static const QStringList &elementNames();
    // The same names as Latin-1 views, for the readers of the file.
    [[nodiscard]] static std::span<const QLatin1StringView> elementNameViews();
    // The element of one octet (0 to 3) of an address: Ethernet_IP1 ... Ethernet_IP_Comp4.
    [[nodiscard]] static QString octetElementName(Address address, int octet);

    [[nodiscard]] Octets &octets(Address address);
    [[nodiscard]] const Octets &octets(Address address) const;

    // No file (no directory entry of that name, XmlFile::readPresent()): *out becomes the defaults
    // and the result is true. A name that cannot be read as a file (a dangling link too) or a file
    // that is not well-formed: false with the reason, naming the file, in *error, and *out is left
    // as it was.
    [[nodiscard]] static bool read(const QString &path, CommSettings *out, QString *error,
                                   const LanguageTable &texts = LanguageTable::english());
    // Takes every value from the file's bytes (its first node is the root); missing values default.
    // Bytes that are not well-formed XML: false with the parser's message in *error, *out untouched.
    [[nodiscard]] static bool fromXml(const QByteArray &bytes, CommSettings *out, QString *error);

    [[nodiscard]] QByteArray toXml() const;
    // Fails naming the element and the character when a text holds a character XML cannot carry.
    [[nodiscard]] bool checkWritable(QString *error,
                                     const LanguageTable &texts = LanguageTable::english()) const;
    // The file's bytes after that check, the writer's own error state and a reading back that must
    // give the same values; false with the reason in *error otherwise.
    [[nodiscard]] bool toCheckedXml(QByteArray *bytes, QString *error,
                                    const LanguageTable &texts = LanguageTable::english()) const;
    // Replaces the file atomically; false with the reason in *error, and nothing written, when
    // toCheckedXml fails or the system cannot write the file.
    [[nodiscard]] bool save(const QString &path, QString *error) const;

    bool operator==(const CommSettings &) const = default;

private:
    [[nodiscard]] bool writeXml(QByteArray *bytes) const;
};
