#include "settings/ProgramSettings.h"

#include "base/Error.h"
#include "files/AtomicFile.h"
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
const QString AccessGroup = QStringLiteral("lastaccess");
const QString AccessWidthElement = QStringLiteral("width");
const QString AccessHeightElement = QStringLiteral("height");
const QString AccessColumnsElement = QStringLiteral("columns");
// A remembered length beyond this is no screen's: it is not taken.
constexpr int LargestLength = 100000;
// At most this many column widths are taken.
constexpr int MostColumns = 64;

// The groups in file order, and the values: each in one group.
const QString *const Groups[] = {&ProjectGroup, &AddressGroup, &LanguageGroup, &InternetGroup, &AccessGroup};
struct Value {
    int group;
    const QString *name;
};
const Value Values[] = {
    {0, &ProjectElement}, {1, &AddressElement},     {2, &LanguageElement},     {3, &InternetElement},
    {3, &UpdateElement},  {4, &AccessWidthElement}, {4, &AccessHeightElement}, {4, &AccessColumnsElement},
};

// A length written as plain decimal digits, 1 to LargestLength; 0 for anything else.
int lengthOf(QStringView text) {
    bool ok = false;
    const int length = text.toInt(&ok);
    return ok && length > 0 && length <= LargestLength && text.front().isDigit() ? length : 0;
}

// Widths separated by commas; empty when any of them is no length or there are too many.
QList<int> widthsOf(QStringView text) {
    QList<int> widths;
    for (const QStringView part : text.split(u',')) {
        const int width = part.isEmpty() ? 0 : lengthOf(part);
        if (width == 0 || widths.size() == MostColumns)
            return {};
        widths << width;
    }
    return widths;
}

// Gives take(i, text) for each value found: in the root's first child element named as its group,
// the first child element named as the value, with the text XmlFile::readChildTexts() would take. False for
// a file that is not well-formed, with the parser's message in *error.
bool readValues(const QByteArray &bytes, const std::function<void(int, QStringView)> &take, QString *error) {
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
            return failWith(error, reader.errorString());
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
    return fromXml(bytes, nullptr);
}

ProgramSettings ProgramSettings::fromXml(const QByteArray &bytes, QString *error) {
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
        case 4:
            read.updateCheckEnabled = text == u"1";
            break;
        case 5:
            // A length that is not one stays unset (-1); the window takes only a whole size.
            read.accessWindowSize.setWidth(lengthOf(text) ? lengthOf(text) : -1);
            break;
        case 6:
            read.accessWindowSize.setHeight(lengthOf(text) ? lengthOf(text) : -1);
            break;
        default:
            read.accessColumnWidths = widthsOf(text);
            break;
        }
    };
    // A file that is not well-formed gives every default.
    return readValues(bytes, take, error) ? read : ProgramSettings();
}

ProgramSettings ProgramSettings::read(const QString &path, QString *problem, const LanguageTable &texts) {
    if (problem)
        problem->clear();
    // A file that cannot be read, or is far too large to be the settings, gives every default.
    QByteArray bytes;
    bool absent = false;
    if (!XmlFile::readPresent(path, &bytes, &absent, problem, texts) || absent)
        return ProgramSettings();
    return fromXml(bytes, problem);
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
    // Only once wM-Bus Access was closed: a first run's file stays as it was.
    if (accessWindowSize != QSize() || !accessColumnWidths.isEmpty()) {
        const auto length = [](int n) { return n > 0 ? QString::number(n) : QString(); };
        QStringList widths;
        for (int width : accessColumnWidths)
            widths << QString::number(width);
        addGroup(AccessGroup, {{AccessWidthElement, length(accessWindowSize.width())},
                               {AccessHeightElement, length(accessWindowSize.height())},
                               {AccessColumnsElement, widths.join(u',')}});
    }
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
