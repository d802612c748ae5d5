#include "settings/ProgramSettings.h"

#include "files/AtomicFile.h"
#include "base/Error.h"
#include "xml/XmlFile.h"
#include "xml/XmlNodeReader.h"

#include <QFile>
#include <functional>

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

// The four groups in file order, and the five values: each in one group.
const QString *const Groups[] = {&ProjectGroup, &AddressGroup, &LanguageGroup, &InternetGroup};
struct Value {
    int group;
    const QString *name;
};
const Value Values[] = {
    {0, &ProjectElement},  {1, &AddressElement}, {2, &LanguageElement},
    {3, &InternetElement}, {3, &UpdateElement},
};

// Gives take(i, text) for each value found: in the root's first child element named as its group,
// the first child element named as the value, with the text XmlFile::readChildTexts() would take. False for
// a file that is not well-formed.
bool readValues(const QByteArray &bytes, const std::function<void(int, QStringView)> &take) {
    XmlNodeReader reader(bytes);
    XmlNodeReader::Root root;
    quint32 groupsSeen = 0;
    quint32 valuesSeen = 0;
    int group = -1;   // the group element being read, when it is the first of its name
    int current = -1; // the value element whose text is being gathered
    bool usable = false;
    QString text;
    for (;;) {
        const XmlNodeReader::Node node = reader.next();
        if (node == XmlNodeReader::End)
            return true;
        if (node == XmlNodeReader::Error)
            return false;
        if (!root.holds(node, reader.level()))
            continue;
        const int level = reader.level();
        if (level == 1) {
            group = -1;
            if (node != XmlNodeReader::StartElement)
                continue;
            for (int g = 0; g < int(std::size(Groups)); ++g) {
                if (*Groups[g] == reader.name() && !(groupsSeen & (1u << g))) {
                    groupsSeen |= 1u << g;
                    group = g;
                    break;
                }
            }
        } else if (level == 2 && group >= 0) {
            if (node == XmlNodeReader::StartElement) {
                for (int i = 0; i < int(std::size(Values)); ++i) {
                    if (Values[i].group == group && *Values[i].name == reader.name() &&
                        !(valuesSeen & (1u << i))) {
                        valuesSeen |= 1u << i;
                        current = i;
                        usable = true;
                        text.clear();
                        break;
                    }
                }
            } else if (node == XmlNodeReader::EndElement) {
                if (current >= 0 && usable)
                    take(current, text);
                current = -1;
            }
        } else if (level == 3 && current >= 0) {
            if (node == XmlNodeReader::Text)
                text += reader.text();
            else if (node != XmlNodeReader::Comment && node != XmlNodeReader::ProcessingInstruction &&
                     node != XmlNodeReader::EndElement)
                usable = false; // an element or an entity reference
        }
    }
}

} // namespace

ProgramSettings ProgramSettings::fromXml(const QByteArray &bytes) {
    ProgramSettings read;
    const auto take = [&read](int index, QStringView text) {
        switch (index) {
        case 0:
            read.projectName = text.toString();
            break;
        case 1:
            read.deviceAddress = text.toString();
            break;
        case 2:
            read.language = text.toString();
            break;
        case 3:
            read.internetEnabled = text == u"1";
            break;
        default:
            read.updateCheckEnabled = text == u"1";
            break;
        }
    };
    // A file that is not well-formed gives every default.
    return readValues(bytes, take) ? read : ProgramSettings();
}

ProgramSettings ProgramSettings::read(const QString &path) {
    // A file that cannot be read, or is far too large to be the settings, gives every default.
    QByteArray bytes;
    if (!XmlFile::readBounded(path, &bytes, nullptr))
        return ProgramSettings();
    return fromXml(bytes);
}

QByteArray ProgramSettings::toXml() const {
    // Written as text: four groups of plain elements need no document tree. No declaration, no
    // indentation; "<" and "&" escaped, ">" only after "]]", a carriage return as a reference so
    // that it reads back.
    QString xml;
    xml.reserve(256 + projectName.size() + deviceAddress.size() + language.size());
    const auto appendText = [&xml](QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'<')
                xml += QLatin1String("&lt;");
            else if (c == u'&')
                xml += QLatin1String("&amp;");
            else if (c == u'>' && i >= 2 && text[i - 1] == u']' && text[i - 2] == u']')
                xml += QLatin1String("&gt;");
            else if (c == u'\r')
                xml += QLatin1String("&#xd;");
            else
                xml += c;
        }
    };
    const auto addGroup = [&](const QString &group,
                              std::initializer_list<std::pair<QString, QString>> values) {
        xml += u'<' + group + u'>';
        for (const auto &[name, value] : values) {
            xml += u'<' + name + u'>';
            appendText(value);
            xml += QLatin1String("</") + name + u'>';
        }
        xml += QLatin1String("</") + group + u'>';
    };
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    xml += QLatin1String("<Conf_Settings>");
    addGroup(ProjectGroup, {{ProjectElement, projectName}});
    addGroup(AddressGroup, {{AddressElement, deviceAddress}});
    addGroup(LanguageGroup, {{LanguageElement, language}});
    addGroup(InternetGroup,
             {{InternetElement, flag(internetEnabled)}, {UpdateElement, flag(updateCheckEnabled)}});
    xml += QLatin1String("</Conf_Settings>");
    return xml.toUtf8();
}

bool ProgramSettings::toCheckedXml(QByteArray *bytes, QString *error, const LanguageTable &texts) const {
    if (!XmlFile::checkWritable(projectName, ProjectElement, error, texts) ||
        !XmlFile::checkWritable(deviceAddress, AddressElement, error, texts) ||
        !XmlFile::checkWritable(language, LanguageElement, error, texts))
        return false;
    const QByteArray written = toXml();
    if (!XmlFile::checkFileSize(written, error, texts))
        return false;
    // The last check: the file must read back as the very values it was written from.
    if (fromXml(written) != *this)
        return failWith(error, texts[TextId::WriteSettingsReadBack]);
    *bytes = written;
    return true;
}

bool ProgramSettings::save(const QString &path, QString *error, const LanguageTable &texts) const {
    QByteArray bytes;
    if (!toCheckedXml(&bytes, error, texts))
        return false;
    return writeFileAtomically(path, bytes, {}, error, texts);
}
