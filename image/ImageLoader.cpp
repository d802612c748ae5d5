#include "image/ImageLoader.h"

#include "comm/RadioModes.h"
#include "common/ReadIntegerText.h"
#include "common/XmlFile.h"
#include "meters/AccessList.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

namespace {

// The setting's text converted as a number, or the fallback when it is absent or no number.
qint32 numberOf(const QDomNode &root, const QString &name, qint32 fallback) {
    QString text;
    if (!XmlFile::childText(root, name, &text))
        return fallback;
    return readIntegerText(text, fallback);
}

bool isOn(const QDomNode &root, const QString &name) {
    QString text;
    return XmlFile::childText(root, name, &text) && text == QLatin1String("1");
}

void loadOctets(const QDomNode &root, const QString &prefix, std::array<quint8, 4> &octets,
                const std::array<quint8, 4> &fallback) {
    for (int i = 0; i < 4; ++i)
        octets[i] = quint8(numberOf(root, prefix + QString::number(i + 1), fallback[i]));
}

bool loadDocument(const QString &path, QDomDocument &doc, QString *error) {
    QString reason;
    if (XmlFile::load(path, doc, &reason))
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

// Reads the numeric attributes of one switched-on row; reports what is missing or no number.
class RowReader {
public:
    RowReader(const QDomElement &element, const QString &path, int row)
        : m_element(element), m_path(path), m_row(row) {}

    bool text(const QString &name, QString *value) {
        if (!m_element.hasAttribute(name)) {
            m_error = QObject::tr("%1: row %2: the attribute \"%3\" is missing")
                          .arg(QDir::toNativeSeparators(m_path))
                          .arg(m_row)
                          .arg(name);
            return false;
        }
        *value = m_element.attribute(name);
        return true;
    }

    template <typename Number> bool number(const QString &name, Number *value, bool wide = false) {
        QString text;
        if (!this->text(name, &text))
            return false;
        std::optional<qint64> n;
        if (wide)
            n = readIntegerText64(text);
        else if (const auto narrow = readIntegerText(text))
            n = *narrow;
        if (!n) {
            m_error = QObject::tr("%1: row %2: the attribute \"%3\" is not a number: \"%4\"")
                          .arg(QDir::toNativeSeparators(m_path))
                          .arg(m_row)
                          .arg(name, text);
            return false;
        }
        *value = Number(*n); // keeps the low bits that fit the field
        return true;
    }

    QString error() const { return m_error; }

private:
    QDomElement m_element;
    QString m_path;
    int m_row;
    QString m_error;
};

} // namespace

bool loadCommSettings(DeviceImage &image, const QString &path, QString *error) {
    storeFixedValues(image);
    if (!QFileInfo::exists(path))
        return true;
    QDomDocument doc;
    if (!loadDocument(path, doc, error))
        return false;
    const QDomNode root = XmlFile::firstNode(doc);

    image.wMBus_Mode_Code = radioModeCode(numberOf(root, QStringLiteral("wMBus_Mode"), 0));
    image.radioChannel = quint8(numberOf(root, QStringLiteral("wMBus_Radio_Channel"), 0));
    image.filterEnabled = isOn(root, QStringLiteral("wMBus_En_Filter")) ? 1 : 0;
    image.wMBus_Options = 0x1E;
    if (isOn(root, QStringLiteral("wMBus_RSSI")))
        image.wMBus_Options |= 0x80;
    if (isOn(root, QStringLiteral("wMBus_LQI")))
        image.wMBus_Options |= 0x20;
    if (isOn(root, QStringLiteral("wMBus_Len")))
        image.wMBus_Options |= 0x01;
    loadOctets(root, QStringLiteral("Ethernet_IP"), image.Eth_IP, {192, 168, 0, 5});
    loadOctets(root, QStringLiteral("Ethernet_SM"), image.Eth_SM, {255, 255, 255, 0});
    loadOctets(root, QStringLiteral("Ethernet_GAT"), image.Eth_GAT, {192, 168, 0, 1});
    // Only an explicit "0" or a missing element switches the gateway off; any other text keeps it.
    QString enableGateway;
    if (!XmlFile::childText(root, QStringLiteral("Ethernet_EN_GAT"), &enableGateway) ||
        enableGateway == QLatin1String("0"))
        image.Eth_GAT = {255, 255, 255, 255};
    image.Eth_Port = quint16(numberOf(root, QStringLiteral("Ethernet_PORT"), 10001));
    image.Eth_Port_2 = image.Eth_Port;
    loadOctets(root, QStringLiteral("Ethernet_IP_Comp"), image.Eth_IP_Comp, {192, 168, 0, 10});
    return true;
}

bool loadAccessList(DeviceImage &image, const QString &path, QString *error) {
    image.Access_Count = 0;
    if (!QFileInfo::exists(path))
        return true;
    QDomDocument doc;
    if (!loadDocument(path, doc, error))
        return false;
    const QStringList &names = accessAttributeNames();
    const QDomNode root = XmlFile::firstNode(doc);
    int row = 0;
    // Every child node is a row, whatever its name or kind; a node without attributes reads as
    // switched on and then lacks its values.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        ++row;
        const QDomElement element = node.toElement();
        const QString enable = element.hasAttribute(names[AccessEnable])
                                   ? element.attribute(names[AccessEnable])
                                   : QStringLiteral("Y");
        if (enable.toUpper() != QLatin1String("Y"))
            continue;
        if (image.Access_Count >= MeterAccessEntries) {
            if (error)
                *error = QObject::tr("%1: row %2 is the 33rd switched-on meter; the device takes at most 32")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(row);
            return false;
        }
        MeterAccessEntry entry;
        RowReader reader(element, path, row);
        QString keyEnable;
        bool ok = reader.number(names[AccessManufacturerId], &entry.ManufacturerID) &&
                  reader.number(names[AccessAddress], &entry.Address, true) &&
                  reader.number(names[AccessVersion], &entry.Version) &&
                  reader.number(names[AccessDeviceType], &entry.DeviceType) &&
                  reader.text(names[AccessKeyEnable], &keyEnable);
        if (ok && keyEnable.toUpper() == QLatin1String("Y")) {
            entry.KeyEnable = 1;
            for (int k = 0; ok && k < AccessKeyBytes; ++k)
                ok = reader.number(names[AccessKey1 + k], &entry.Key[k]);
        }
        if (!ok) {
            if (error)
                *error = reader.error();
            return false;
        }
        image.Access[image.Access_Count++] = entry;
    }
    return true;
}
