#include "common/ProgramSettings.h"

#include "common/AtomicFile.h"
#include "common/XmlFile.h"

#include <QFile>

namespace {

QString valueOf(const QDomNode &root, const QString &group, const QString &name, const QString &fallback) {
    const QDomElement groupElement = root.firstChildElement(group);
    QString text;
    if (groupElement.isNull() || !XmlFile::childText(groupElement, name, &text))
        return fallback;
    return text;
}

} // namespace

ProgramSettings ProgramSettings::fromXml(const QByteArray &bytes) {
    ProgramSettings s;
    QDomDocument doc;
    if (!XmlFile::parse(bytes, doc, nullptr))
        return s;
    const QDomNode root = XmlFile::firstNode(doc);
    s.projectName = valueOf(root, QStringLiteral("lastproj"), QStringLiteral("projectname"), QString());
    s.deviceAddress = valueOf(root, QStringLiteral("lastipadd"), QStringLiteral("ipaddress"), s.deviceAddress);
    s.language = valueOf(root, QStringLiteral("lastlang"), QStringLiteral("language"), s.language);
    s.internetEnabled =
        valueOf(root, QStringLiteral("lastinternet"), QStringLiteral("enable_internet"), {}) == QLatin1String("1");
    s.updateCheckEnabled =
        valueOf(root, QStringLiteral("lastinternet"), QStringLiteral("enable_update"), {}) == QLatin1String("1");
    return s;
}

ProgramSettings ProgramSettings::read(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ProgramSettings();
    return fromXml(file.readAll());
}

QByteArray ProgramSettings::toXml() const {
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
    addGroup(QStringLiteral("lastproj"), {{QStringLiteral("projectname"), projectName}});
    addGroup(QStringLiteral("lastipadd"), {{QStringLiteral("ipaddress"), deviceAddress}});
    addGroup(QStringLiteral("lastlang"), {{QStringLiteral("language"), language}});
    addGroup(QStringLiteral("lastinternet"), {{QStringLiteral("enable_internet"), flag(internetEnabled)},
                                              {QStringLiteral("enable_update"), flag(updateCheckEnabled)}});
    return XmlFile::toBytes(doc);
}

bool ProgramSettings::save(const QString &path, QString *error) const {
    return writeFileAtomically(path, toXml(), {}, error);
}
