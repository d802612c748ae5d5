// The warnings of `talvencfg-cli check` as they were first read: from a document tree.
#include "tests/oracle/DomReaders.h"

#include "comm/CommSettings.h"
#include "xml/XmlFile.h"
#include "checks/ConfigWarningTexts.h"
#include "checks/SwitchedOffRowWarnings.h"
#include "meters/AccessList.h"
#include "tests/oracle/DomXmlFile.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QObject>

using namespace ConfigWarningTexts;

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

} // namespace

namespace DomReaders {

QStringList commSettingsWarnings(const QByteArray &bytes) {
    QStringList warnings;
    QDomDocument doc;
    QDomElement root;
    if (!rootOf(bytes, doc, &root, &warnings))
        return warnings;
    const QStringList &known = CommSettings::elementNames();
    bool anyKnown = false;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        anyKnown = anyKnown || known.contains(e.tagName());
    if (!anyKnown)
        warnings << noSettingsElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!known.contains(e.tagName()))
            warnings << unknownName(QObject::tr("element"), e.tagName(), known);
    }
    for (const QString &name : commFlags()) {
        QString text;
        if (!XmlFile::childText(root, name, &text) || text == QLatin1String("0") ||
            text == QLatin1String("1"))
            continue;
        warnings << flagNeitherZeroNorOne(name, text);
    }
    std::optional<QString> gatewaySwitch;
    if (QString text; XmlFile::childText(root, QStringLiteral("Ethernet_EN_GAT"), &text))
        gatewaySwitch = text;
    for (const CommNumber &n : commNumbers()) {
        const QString &name = n.name;
        if (root.firstChildElement(name).isNull() || unusedGatewayOctet(n, gatewaySwitch))
            continue;
        QString text;
        if (!XmlFile::childText(root, name, &text)) {
            warnings << holdsElements(n);
            continue;
        }
        if (const std::optional<QString> warning = commNumberWarning(n, text))
            warnings << *warning;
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
        const QString row = rowLabel(number);
        const QDomElement element = node.toElement();
        if (element.isNull()) {
            warnings << rowIsNoElement(row);
            continue;
        }
        if (element.tagName() != QLatin1String("row"))
            warnings << rowElementName(row, element.tagName());
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QString name = attributes.item(i).nodeName();
            if (!names.contains(name))
                warnings << row + QLatin1String(": ") + unknownName(QObject::tr("attribute"), name, names);
        }
        warnings << rowValueWarnings(row, [&element](const QString &name) -> std::optional<QString> {
            if (!element.hasAttribute(name))
                return std::nullopt;
            return element.attribute(name);
        });
    }
    warnings << markedCellWarnings(bytes);
    warnings << switchedOffRowWarnings(bytes);
    return warnings;
}

} // namespace DomReaders
