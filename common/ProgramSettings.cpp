#include "common/ProgramSettings.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/XmlFile.h"

#include <QFile>

namespace {

// The file's groups and elements: Conf_Settings/<group>/<element>.
const QString ProjectGroup = QStringLiteral("lastproj");
const QString ProjectElement = QStringLiteral("projectname");
const QString AddressGroup = QStringLiteral("lastipadd");
const QString AddressElement = QStringLiteral("ipaddress");
const QString LanguageGroup = QStringLiteral("lastlang");
const QString LanguageElement = QStringLiteral("language");
const QString InternetGroup = QStringLiteral("lastinternet");
const QString InternetElement = QStringLiteral("enable_internet");
const QString UpdateElement = QStringLiteral("enable_update");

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
    s.projectName = valueOf(root, ProjectGroup, ProjectElement, QString());
    s.deviceAddress = valueOf(root, AddressGroup, AddressElement, s.deviceAddress);
    s.language = valueOf(root, LanguageGroup, LanguageElement, s.language);
    s.internetEnabled = valueOf(root, InternetGroup, InternetElement, {}) == QLatin1String("1");
    s.updateCheckEnabled = valueOf(root, InternetGroup, UpdateElement, {}) == QLatin1String("1");
    return s;
}

ProgramSettings ProgramSettings::read(const QString &path) {
    // A file that cannot be read, or is far too large to be the settings, gives every default.
    QByteArray bytes;
    if (!XmlFile::readBounded(path, &bytes, nullptr))
        return ProgramSettings();
    return fromXml(bytes);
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
    addGroup(ProjectGroup, {{ProjectElement, projectName}});
    addGroup(AddressGroup, {{AddressElement, deviceAddress}});
    addGroup(LanguageGroup, {{LanguageElement, language}});
    addGroup(InternetGroup,
             {{InternetElement, flag(internetEnabled)}, {UpdateElement, flag(updateCheckEnabled)}});
    return XmlFile::toBytes(doc);
}

bool ProgramSettings::toCheckedXml(QByteArray *bytes, QString *error) const {
    if (!XmlFile::checkWritable(projectName, ProjectElement, error) ||
        !XmlFile::checkWritable(deviceAddress, AddressElement, error) ||
        !XmlFile::checkWritable(language, LanguageElement, error))
        return false;
    const QByteArray written = toXml();
    // The last check: the file must read back as the very values it was written from.
    if (fromXml(written) != *this)
        return failWith(
            error,
            QObject::tr("The program settings would not read back as written, so they were not saved"));
    *bytes = written;
    return true;
}

bool ProgramSettings::save(const QString &path, QString *error) const {
    QByteArray bytes;
    if (!toCheckedXml(&bytes, error))
        return false;
    return writeFileAtomically(path, bytes, {}, error);
}
