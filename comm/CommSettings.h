#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The device's communication settings as ParGen.xml carries them. Octets and the port keep the
// text the user typed; the two list choices are zero-based indices, used without a range check.
struct CommSettings {
    int wmbusMode = 0;
    int radioChannel = 0;
    bool filterEnabled = false;
    bool rssiEnabled = false;
    bool lqiEnabled = false;
    bool lengthEnabled = false;
    QString ip1 = QStringLiteral("192");
    QString ip2 = QStringLiteral("168");
    QString ip3 = QStringLiteral("0");
    QString ip4 = QStringLiteral("5");
    QString mask1 = QStringLiteral("255");
    QString mask2 = QStringLiteral("255");
    QString mask3 = QStringLiteral("255");
    QString mask4 = QStringLiteral("0");
    QString gateway1 = QStringLiteral("192");
    QString gateway2 = QStringLiteral("168");
    QString gateway3 = QStringLiteral("0");
    QString gateway4 = QStringLiteral("1");
    bool gatewayEnabled = false;
    QString port = QStringLiteral("10001");
    QString companion1 = QStringLiteral("192");
    QString companion2 = QStringLiteral("168");
    QString companion3 = QStringLiteral("0");
    QString companion4 = QStringLiteral("10");

    [[nodiscard]] static CommSettings defaults() { return {}; }

    // The texts of the mode (comm/RadioModes.h) and radio channel lists; the stored indices point
    // into them.
    [[nodiscard]] static const QStringList &modeNames();
    [[nodiscard]] static const QStringList &channelNames();
    // The 24 element names in file order.
    [[nodiscard]] static const QStringList &elementNames();

    // No file: *out becomes the defaults and the result is true. A file that cannot be read or is
    // not well-formed: false with the reason in *error, and *out is left as it was.
    [[nodiscard]] static bool read(const QString &path, CommSettings *out, QString *error);
    // Takes every value from the file's bytes (its first node is the root); missing values default.
    // Bytes that are not well-formed XML: false with the parser's message in *error, *out untouched.
    [[nodiscard]] static bool fromXml(const QByteArray &bytes, CommSettings *out, QString *error);

    [[nodiscard]] QByteArray toXml() const;
    // Fails naming the element and the character when a text holds a character XML cannot carry.
    [[nodiscard]] bool checkWritable(QString *error) const;
    // The file's bytes after that check, the writer's own error state and a reading back that must
    // give the same values; false with the reason in *error otherwise.
    [[nodiscard]] bool toCheckedXml(QByteArray *bytes, QString *error) const;
    // Replaces the file atomically; false with the reason in *error, and nothing written, when
    // toCheckedXml fails or the system cannot write the file.
    [[nodiscard]] bool save(const QString &path, QString *error) const;

    bool operator==(const CommSettings &) const = default;

private:
    [[nodiscard]] bool writeXml(QByteArray *bytes) const;
};
