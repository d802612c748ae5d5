#include "checks/ConfigWarnings.h"

#include "comm/CommSettings.h"
#include "xml/XmlFile.h"
#include "checks/ConfigWarningTexts.h"
#include "checks/SwitchedOffRowWarnings.h"
#include "meters/AccessList.h"

#include "xml/XmlNodeReader.h"

#include <QObject>

#include <algorithm>
#include <optional>

using namespace ConfigWarningTexts;

namespace {

// A node right under the root, as far as the warnings look at it.
struct ChildNode {
    bool element = false;
    QString name;
    QList<QPair<QString, QString>> attributes; // in document order
    // The element's whole text (character data, CDATA and references; comments and processing
    // instructions skipped), or nothing when it holds an element.
    std::optional<QString> text = QString();

    [[nodiscard]] std::optional<QString> attribute(const QString &attributeName) const {
        for (const auto &[key, value] : attributes) {
            if (key == attributeName)
                return value;
        }
        return std::nullopt;
    }
};

// The nodes right under the root as the readers take it, or a warning when the first node is no
// element; false (and no warning) for a file that is not well-formed, or when the root is no element.
bool rootChildren(const QByteArray &bytes, QList<ChildNode> *children, QStringList *warnings) {
    XmlNodeReader reader(bytes);
    XmlNodeReader::Root root;
    std::optional<XmlNodeReader::Node> first;
    for (;;) {
        const XmlNodeReader::Node node = reader.next();
        if (node == XmlNodeReader::Error)
            return false;
        if (node == XmlNodeReader::End)
            break;
        const int level = reader.level();
        if (level == 0 && !first)
            first = node;
        if (!root.holds(node, level) || node == XmlNodeReader::EndElement)
            continue;
        if (level == 1) {
            ChildNode child;
            child.element = node == XmlNodeReader::StartElement;
            if (child.element) {
                child.name = reader.name().toString();
                for (int i = 0, count = reader.attributeCount(); i < count; ++i)
                    child.attributes.append(
                        {reader.attributeName(i).toString(), reader.attributeValue(i).toString()});
            }
            children->append(std::move(child));
        } else if (level == 2 && children->last().element && children->last().text) {
            std::optional<QString> &text = children->last().text;
            if (node == XmlNodeReader::Text)
                *text += reader.text();
            else if (node != XmlNodeReader::Comment && node != XmlNodeReader::ProcessingInstruction)
                text.reset();
        }
    }
    if (first == XmlNodeReader::ProcessingInstruction) {
        *warnings << QObject::tr("read as empty: the file starts with an XML declaration");
        return false;
    }
    if (first != XmlNodeReader::StartElement) {
        *warnings << QObject::tr("read as empty: the file starts with something other than an element");
        return false;
    }
    return true;
}

// The first element right under the root named `name`.
const ChildNode *childElement(const QList<ChildNode> &children, const QString &name) {
    for (const ChildNode &child : children) {
        if (child.element && child.name == name)
            return &child;
    }
    return nullptr;
}

} // namespace

QStringList commSettingsWarnings(const QByteArray &bytes) {
    QStringList warnings;
    QList<ChildNode> children;
    if (!rootChildren(bytes, &children, &warnings))
        return warnings;
    const QStringList &known = CommSettings::elementNames();
    if (std::none_of(children.cbegin(), children.cend(),
                     [&known](const ChildNode &e) { return e.element && known.contains(e.name); }))
        warnings << noSettingsElement();
    for (const ChildNode &e : children) {
        if (e.element && !known.contains(e.name))
            warnings << unknownName(QObject::tr("element"), e.name, known);
    }
    for (const QString &name : commFlags()) {
        const ChildNode *element = childElement(children, name);
        if (!element || !element->text || *element->text == QLatin1String("0") ||
            *element->text == QLatin1String("1"))
            continue;
        const QString &text = *element->text;
        warnings << flagNeitherZeroNorOne(name, text);
    }
    const ChildNode *gateway = childElement(children, QStringLiteral("Ethernet_EN_GAT"));
    const std::optional<QString> gatewaySwitch = gateway ? gateway->text : std::nullopt;
    for (const CommNumber &n : commNumbers()) {
        const QString &name = n.name;
        const ChildNode *element = childElement(children, name);
        if (!element || unusedGatewayOctet(n, gatewaySwitch))
            continue;
        if (!element->text) {
            warnings << holdsElements(n);
            continue;
        }
        const QString &text = *element->text;
        if (const std::optional<QString> warning = commNumberWarning(n, text))
            warnings << *warning;
    }
    return warnings;
}

QStringList accessListWarnings(const QByteArray &bytes) {
    QStringList warnings;
    QList<ChildNode> children;
    if (!rootChildren(bytes, &children, &warnings))
        return warnings;
    const QStringList &names = accessAttributeNames();
    int number = 0;
    for (const ChildNode &element : children) {
        ++number;
        const QString row = rowLabel(number);
        if (!element.element) {
            warnings << rowIsNoElement(row);
            continue;
        }
        if (element.name != QLatin1String("row"))
            warnings << rowElementName(row, element.name);
        for (const auto &attribute : element.attributes) {
            if (!names.contains(attribute.first))
                warnings << row + QLatin1String(": ") +
                                unknownName(QObject::tr("attribute"), attribute.first, names);
        }
        warnings << rowValueWarnings(row,
                                     [&element](const QString &name) { return element.attribute(name); });
    }
    warnings << markedCellWarnings(bytes);
    warnings << switchedOffRowWarnings(bytes);
    return warnings;
}
