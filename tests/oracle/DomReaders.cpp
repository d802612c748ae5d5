#include "tests/oracle/DomReaders.h"

#include "comm/RadioModes.h"
#include "base/ReadIntegerText.h"
#include "xml/XmlFile.h"
#include "tests/oracle/DomXmlFile.h"

#include <QDir>
#include <QDomDocument>

#include <optional>
#include <utility>

namespace {

CommSettings fromDocument(const QDomDocument &doc) {
    CommSettings settings;
    const QDomNode root = XmlFile::firstNode(doc);
    const auto text = [&root](const QString &name) {
        QString t;
        return XmlFile::childText(root, name, &t) ? std::optional<QString>(t) : std::nullopt;
    };
    if (const auto t = text(QStringLiteral("wMBus_Mode")))
        settings.wmbusMode = readIntegerText(*t, 0);
    if (const auto t = text(QStringLiteral("wMBus_Radio_Channel")))
        settings.radioChannel = readIntegerText(*t, 0);
    const std::pair<const char *, bool *> flags[] = {
        {"wMBus_En_Filter", &settings.filterEnabled}, {"wMBus_RSSI", &settings.rssiEnabled},
        {"wMBus_LQI", &settings.lqiEnabled},          {"wMBus_Len", &settings.lengthEnabled},
        {"Ethernet_EN_GAT", &settings.gatewayEnabled}};
    for (const auto &[name, flag] : flags) {
        if (const auto t = text(QLatin1String(name)))
            *flag = *t == QLatin1String("1");
    }
    if (const auto t = text(QStringLiteral("Ethernet_PORT")))
        settings.port = *t;
    for (const CommSettings::Address address : CommSettings::Addresses) {
        for (int octet = 0; octet < 4; ++octet) {
            if (const auto t = text(CommSettings::octetElementName(address, octet)))
                settings.octets(address)[octet] = *t;
        }
    }
    return settings;
}

bool accessListFromDocument(const QDomDocument &doc, QList<AccessRow> *rows, QString *error) {
    rows->clear();
    const QStringList &names = accessAttributeNames();
    const QDomNode root = XmlFile::firstNode(doc);
    int number = 0;
    // Every child node is a row, whatever its name or kind.
    for (QDomNode node = root.firstChild(); !node.isNull() && number < AccessMaxRows;
         node = node.nextSibling()) {
        ++number;
        const QDomElement element = node.toElement(); // null for a node that is no element
        AccessRow row;
        row[AccessEnable] = element.hasAttribute(names[AccessEnable]) ? element.attribute(names[AccessEnable])
                                                                      : QStringLiteral("Y");
        for (int column = AccessManufacturerId; column < AccessColumnCount; ++column) {
            if (!element.hasAttribute(names[column])) {
                rows->append(row);
                if (error)
                    *error = QObject::tr("Row %1 of the access list has no attribute \"%2\"")
                                 .arg(number)
                                 .arg(names[column]);
                return false;
            }
            row[column] = element.attribute(names[column]);
        }
        rows->append(row);
    }
    return true;
}

QString valueOf(const QDomNode &root, const QString &group, const QString &name, const QString &fallback) {
    const QDomElement groupElement = root.firstChildElement(group);
    QString text;
    if (groupElement.isNull() || !XmlFile::childText(groupElement, name, &text))
        return fallback;
    return text;
}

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

bool parseNamed(const QByteArray &bytes, const QString &path, QDomDocument &doc, QString *error) {
    QString reason;
    if (XmlFile::parse(bytes, doc, &reason))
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
        *value = Number(*n);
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

namespace DomReaders {

bool commSettings(const QByteArray &bytes, CommSettings *out, QString *error) {
    QDomDocument doc;
    if (!XmlFile::parse(bytes, doc, error))
        return false;
    *out = fromDocument(doc);
    return true;
}

bool accessList(const QByteArray &bytes, QList<AccessRow> *rows, QString *error) {
    rows->clear();
    QDomDocument doc;
    if (!XmlFile::parse(bytes, doc, error))
        return false;
    return accessListFromDocument(doc, rows, error);
}

ProgramSettings programSettings(const QByteArray &bytes) {
    ProgramSettings s;
    QDomDocument doc;
    if (!XmlFile::parse(bytes, doc, nullptr))
        return s;
    const QDomNode root = XmlFile::firstNode(doc);
    const auto text = [](const char *name) { return QString::fromLatin1(name); };
    s.projectName = valueOf(root, text("lastproj"), text("projectname"), QString());
    s.deviceAddress = valueOf(root, text("lastipadd"), text("ipaddress"), s.deviceAddress);
    s.language = valueOf(root, text("lastlang"), text("language"), s.language);
    s.internetEnabled =
        valueOf(root, text("lastinternet"), text("enable_internet"), {}) == QLatin1String("1");
    s.updateCheckEnabled =
        valueOf(root, text("lastinternet"), text("enable_update"), {}) == QLatin1String("1");
    // wM-Bus Access's size and column widths: plain decimal lengths of 1 to 100000, up to 64
    // widths; a value that is there but no length is -1 (a size) or no widths at all.
    const auto length = [](const QString &value) {
        bool ok = false;
        const int n = value.toInt(&ok);
        return ok && n > 0 && n <= 100000 && !value.isEmpty() && value.front().isDigit() ? n : 0;
    };
    const QString absent = QStringLiteral("\x01");
    if (const QString w = valueOf(root, text("lastaccess"), text("width"), absent); w != absent)
        s.accessWindowSize.setWidth(length(w) ? length(w) : -1);
    if (const QString h = valueOf(root, text("lastaccess"), text("height"), absent); h != absent)
        s.accessWindowSize.setHeight(length(h) ? length(h) : -1);
    if (const QString c = valueOf(root, text("lastaccess"), text("columns"), absent); c != absent) {
        for (const QString &part : c.split(u',')) {
            const int width = part.isEmpty() ? 0 : length(part);
            if (width == 0 || s.accessColumnWidths.size() == 64) {
                s.accessColumnWidths.clear();
                break;
            }
            s.accessColumnWidths << width;
        }
    }
    return s;
}

bool loadCommSettings(DeviceImage &image, const QByteArray &bytes, const QString &path, QString *error) {
    storeFixedValues(image);
    QDomDocument doc;
    if (!parseNamed(bytes, path, doc, error))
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
    QString enableGateway;
    if (!XmlFile::childText(root, QStringLiteral("Ethernet_EN_GAT"), &enableGateway) ||
        enableGateway == QLatin1String("0"))
        image.Eth_GAT = {255, 255, 255, 255};
    image.Eth_Port = quint16(numberOf(root, QStringLiteral("Ethernet_PORT"), 10001));
    image.Eth_Port_2 = image.Eth_Port;
    loadOctets(root, QStringLiteral("Ethernet_IP_Comp"), image.Eth_IP_Comp, {192, 168, 0, 10});
    return true;
}

bool loadAccessList(DeviceImage &image, const QByteArray &bytes, const QString &path, QString *error) {
    image.Access_Count = 0;
    QDomDocument doc;
    if (!parseNamed(bytes, path, doc, error))
        return false;
    const QStringList &names = accessAttributeNames();
    const QDomNode root = XmlFile::firstNode(doc);
    int row = 0;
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

QByteArray programSettingsXml(const ProgramSettings &settings) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Conf_Settings"));
    doc.appendChild(root);
    auto addGroup = [&](const QString &group, std::initializer_list<std::pair<QString, QString>> values) {
        QDomElement g = doc.createElement(group);
        root.appendChild(g);
        for (const auto &[name, value] : values) {
            QDomElement e = doc.createElement(name);
            e.appendChild(doc.createTextNode(value));
            g.appendChild(e);
        }
    };
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    addGroup(QStringLiteral("lastproj"), {{QStringLiteral("projectname"), settings.projectName}});
    addGroup(QStringLiteral("lastipadd"), {{QStringLiteral("ipaddress"), settings.deviceAddress}});
    addGroup(QStringLiteral("lastlang"), {{QStringLiteral("language"), settings.language}});
    addGroup(QStringLiteral("lastinternet"),
             {{QStringLiteral("enable_internet"), flag(settings.internetEnabled)},
              {QStringLiteral("enable_update"), flag(settings.updateCheckEnabled)}});
    if (settings.accessWindowSize != QSize() || !settings.accessColumnWidths.isEmpty()) {
        const auto length = [](int n) { return n > 0 ? QString::number(n) : QString(); };
        QStringList widths;
        for (int width : settings.accessColumnWidths)
            widths << QString::number(width);
        addGroup(QStringLiteral("lastaccess"), {{QStringLiteral("width"), length(settings.accessWindowSize.width())},
                                               {QStringLiteral("height"), length(settings.accessWindowSize.height())},
                                               {QStringLiteral("columns"), widths.join(u',')}});
    }
    return XmlFile::toBytes(doc);
}

} // namespace DomReaders
