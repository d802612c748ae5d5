// The warnings of `talvencfg-cli check` as they were first read: from a document tree.
#include "tests/oracle/DomReaders.h"

#include "comm/CommSettings.h"
#include "common/LanguageTable.h"
#include "common/ReadIntegerText.h"
#include "common/XmlFile.h"
#include "meters/AccessHints.h"
#include "meters/AccessList.h"
#include "tests/oracle/DomXmlFile.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QObject>

namespace {

// The element's root as the readers take it, or a warning when that is no element.
bool rootOf(const QByteArray &bytes, QDomDocument &doc, QDomElement *root, QStringList *warnings) {
    if (!XmlFile::parse(bytes, doc, nullptr))
        return false;
    const QDomNode first = XmlFile::firstNode(doc);
    if (first.isProcessingInstruction()) {
        *warnings << QObject::tr("read as empty: the file starts with an XML declaration");
        return false;
    }
    if (!first.isElement()) {
        *warnings << QObject::tr("read as empty: the file starts with something other than an element");
        return false;
    }
    *root = first.toElement();
    return true;
}

// "unknown ... "x"", with the right spelling when only the case differs.
QString unknownName(const QString &kind, const QString &name, const QStringList &known) {
    for (const QString &k : known) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return QObject::tr("%1 \"%2\" is ignored: the name is \"%3\" (names are case-sensitive)")
                .arg(kind, name, k);
    }
    return QObject::tr("unknown %1 \"%2\" is ignored").arg(kind, name);
}

// How a number is cut to the field the device keeps it in.
QString cutWarning(const QString &where, const QString &text, qint64 value, int bits) {
    const qint64 kept = value & ((qint64(1) << bits) - 1);
    return QObject::tr("%1 \"%2\" does not fit %3 bits: the device gets %4")
        .arg(where, text)
        .arg(bits)
        .arg(kept);
}

struct CommNumber {
    const char *name;
    int bits;
    int fallback;
};

} // namespace

namespace DomReaders {

QStringList commSettingsWarnings(const QByteArray &bytes) {
    QStringList warnings;
    QDomDocument doc;
    QDomElement root;
    if (!rootOf(bytes, doc, &root, &warnings))
        return warnings;
    const QStringList &known = CommSettings::elementNames();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!known.contains(e.tagName()))
            warnings << unknownName(QObject::tr("element"), e.tagName(), known);
    }
    const QString flags[] = {QStringLiteral("wMBus_En_Filter"), QStringLiteral("wMBus_RSSI"),
                             QStringLiteral("wMBus_LQI"), QStringLiteral("wMBus_Len"),
                             QStringLiteral("Ethernet_EN_GAT")};
    for (const QString &name : flags) {
        QString text;
        if (!XmlFile::childText(root, name, &text) || text == QLatin1String("0") ||
            text == QLatin1String("1"))
            continue;
        // The dialog takes only "1" as on; the device image takes only "0" as the gateway off.
        warnings << (name == QLatin1String("Ethernet_EN_GAT")
                         ? QObject::tr("%1 \"%2\" is neither \"0\" nor \"1\": the dialog shows it off, the "
                                       "device gets the gateway on")
                         : QObject::tr("%1 \"%2\" is neither \"0\" nor \"1\": it is off"))
                        .arg(name, text);
    }
    const CommNumber numbers[] = {
        {"wMBus_Mode", 32, 0},         {"wMBus_Radio_Channel", 8, 0}, {"Ethernet_IP1", 8, 192},
        {"Ethernet_IP2", 8, 168},      {"Ethernet_IP3", 8, 0},        {"Ethernet_IP4", 8, 5},
        {"Ethernet_SM1", 8, 255},      {"Ethernet_SM2", 8, 255},      {"Ethernet_SM3", 8, 255},
        {"Ethernet_SM4", 8, 0},        {"Ethernet_GAT1", 8, 192},     {"Ethernet_GAT2", 8, 168},
        {"Ethernet_GAT3", 8, 0},       {"Ethernet_GAT4", 8, 1},       {"Ethernet_PORT", 16, 10001},
        {"Ethernet_IP_Comp1", 8, 192}, {"Ethernet_IP_Comp2", 8, 168}, {"Ethernet_IP_Comp3", 8, 0},
        {"Ethernet_IP_Comp4", 8, 10},
    };
    for (const CommNumber &n : numbers) {
        const QString name = QLatin1String(n.name);
        if (root.firstChildElement(name).isNull())
            continue;
        QString text;
        if (!XmlFile::childText(root, name, &text)) {
            warnings << QObject::tr("%1 holds elements, not a value: the device gets the fallback %2")
                            .arg(name)
                            .arg(n.fallback);
            continue;
        }
        const std::optional<qint32> value = readIntegerText(text);
        if (!value)
            warnings << QObject::tr("%1 \"%2\" is not a number: the device gets the fallback %3")
                            .arg(name, text)
                            .arg(n.fallback);
        else if (n.bits < 32 && (*value < 0 || *value >= (1 << n.bits)))
            warnings << cutWarning(name, text, *value, n.bits);
    }
    return warnings;
}

QStringList accessListWarnings(const QByteArray &bytes) {
    QStringList warnings;
    QDomDocument doc;
    QDomElement root;
    if (!rootOf(bytes, doc, &root, &warnings))
        return warnings;
    const QStringList &names = accessAttributeNames();
    int number = 0;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        ++number;
        const QString row = QObject::tr("row %1").arg(number);
        const QDomElement element = node.toElement();
        if (element.isNull()) {
            warnings
                << QObject::tr("%1 is no element: it reads as a switched-on row without values").arg(row);
            continue;
        }
        if (element.tagName() != QLatin1String("row"))
            warnings << QObject::tr("%1: the element is \"%2\", not \"row\"; it is read as a row")
                            .arg(row, element.tagName());
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QString name = attributes.item(i).nodeName();
            if (!names.contains(name))
                warnings << row + QLatin1String(": ") + unknownName(QObject::tr("attribute"), name, names);
        }
        const QString enable = element.hasAttribute(names[AccessEnable])
                                   ? element.attribute(names[AccessEnable])
                                   : QStringLiteral("Y");
        const bool on = enable.toUpper() == QLatin1String("Y");
        if (!on && enable.toUpper() != QLatin1String("N"))
            warnings << QObject::tr(
                            "%1: Enable \"%2\" is neither \"Y\" nor \"N\": the device gets the meter off")
                            .arg(row, enable);
        if (!on)
            continue;
        const QString keyEnable = element.attribute(names[AccessKeyEnable]);
        const QString key = keyEnable.toUpper();
        const bool keyOn = key == QLatin1String("Y");
        if (!keyOn && key != QLatin1String("N") && !key.isEmpty())
            warnings << QObject::tr("%1: KeyEnable \"%2\" is neither \"Y\" nor \"N\": the device gets no key")
                            .arg(row, keyEnable);
        const auto checkCut = [&](int column, int bits) {
            const QString text = element.attribute(names[column]);
            const std::optional<qint64> value =
                bits == 32 ? readIntegerText64(text) : std::optional<qint64>(readIntegerText(text));
            if (value && (*value < 0 || *value >= (qint64(1) << bits)))
                warnings << row + QLatin1String(": ") + cutWarning(names[column], text, *value, bits);
        };
        checkCut(AccessManufacturerId, 16);
        checkCut(AccessAddress, 32);
        checkCut(AccessVersion, 8);
        checkCut(AccessDeviceType, 8);
        if (keyOn) {
            for (int k = 0; k < AccessKeyBytes; ++k)
                checkCut(AccessKey1 + k, 8);
        }
    }
    // The cells wM-Bus Access marks: read as decimal where they look like hex.
    QList<AccessRow> rows;
    if (QString error; accessListFromXml(bytes, &rows, &error) || !rows.isEmpty()) {
        LanguageTable texts;
        texts.loadDefaults();
        for (const AccessHints::MarkedCell &cell : AccessHints::markedCells(rows))
            warnings << AccessHints::markedCellLine(texts, cell);
    }
    return warnings;
}

} // namespace DomReaders
