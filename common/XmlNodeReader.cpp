#include "common/XmlNodeReader.h"

#include "common/XmlFile.h"

#include <QObject>

namespace {

// Character data outside CDATA is a node only when it holds a character that is not a blank of
// any kind.
bool holdsNonBlank(QStringView text) {
    for (const QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

bool isNameStart(uchar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(uchar c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isBlank(uchar c) {
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

// The plain form: ASCII without carriage returns or other control characters than tab and line
// feed; element and attribute names of letters, digits, "_", "-" and "."; comments; the five
// predefined entities; no declaration, document type, processing instruction, CDATA or character
// reference; attribute values without tab or line feed (the parser would normalise them). What is
// accepted is well-formed; what is not is left to the parser.
struct XmlNodeReader::Scan {
    struct Event {
        Node node;
        int level;
        int text; // the name of an element, the text of character data or a comment
        int textSize;
        int firstAttribute;
        int attributeCount;
    };
    struct Attribute {
        int name;
        int nameSize;
        int value;
        int valueSize;
    };

    std::vector<char16_t> chars;
    std::vector<Event> events;
    std::vector<Attribute> attributes;
    std::vector<std::pair<int, int>> open; // the names of the open elements
    bool inUse = false;

    [[nodiscard]] QStringView view(int at, int size) const { return QStringView(chars.data() + at, size); }

    bool scan(const QByteArray &bytes);

private:
    const uchar *m_bytes = nullptr;
    qsizetype m_size = 0;
    qsizetype m_at = 0;
    int m_out = 0;

    [[nodiscard]] bool startsWith(const char *text) const {
        for (qsizetype i = 0; text[i]; ++i) {
            if (m_at + i >= m_size || m_bytes[m_at + i] != uchar(text[i]))
                return false;
        }
        return true;
    }
    void skipBlanks() {
        while (m_at < m_size && isBlank(m_bytes[m_at]))
            ++m_at;
    }
    // Copies a name; false when none starts here.
    bool name(int *at, int *size) {
        if (m_at >= m_size || !isNameStart(m_bytes[m_at]))
            return false;
        *at = m_out;
        while (m_at < m_size && isNameChar(m_bytes[m_at]))
            chars[m_out++] = m_bytes[m_at++];
        *size = m_out - *at;
        return true;
    }
    // At "&": copies the character of a predefined entity.
    bool entity() {
        static constexpr struct {
            const char *text;
            char16_t c;
        } Entities[] = {{"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}, {"&quot;", u'"'}, {"&apos;", u'\''}};
        for (const auto &e : Entities) {
            if (startsWith(e.text)) {
                m_at += qsizetype(qstrlen(e.text));
                chars[m_out++] = e.c;
                return true;
            }
        }
        return false;
    }
    bool comment(int level);
    bool startTag(int level, bool *empty);
    bool endTag(int level);
    bool characters(int level);
};

bool XmlNodeReader::Scan::comment(int level) {
    m_at += 4; // "<!--"
    const int start = m_out;
    for (;;) {
        if (m_at + 1 >= m_size)
            return false;
        const uchar c = m_bytes[m_at];
        if (c == '-' && m_bytes[m_at + 1] == '-') {
            // "--" only as the end, and not after another "-".
            if (m_at + 2 >= m_size || m_bytes[m_at + 2] != '>')
                return false;
            m_at += 3;
            break;
        }
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n'))
            return false;
        chars[m_out++] = c;
        ++m_at;
    }
    events.push_back({Comment, level, start, m_out - start, 0, 0});
    return true;
}

bool XmlNodeReader::Scan::startTag(int level, bool *empty) {
    ++m_at; // "<"
    Event element{StartElement, level, 0, 0, int(attributes.size()), 0};
    if (!name(&element.text, &element.textSize))
        return false;
    quint64 seen = 0; // a cheap print of the names so far: duplicates are compared only on a match
    for (;;) {
        const qsizetype before = m_at;
        skipBlanks();
        if (m_at >= m_size)
            return false;
        if (m_bytes[m_at] == '>') {
            ++m_at;
            *empty = false;
            break;
        }
        if (m_bytes[m_at] == '/') {
            if (m_at + 1 >= m_size || m_bytes[m_at + 1] != '>')
                return false;
            m_at += 2;
            *empty = true;
            break;
        }
        Attribute attribute{};
        if (m_at == before || !name(&attribute.name, &attribute.nameSize))
            return false;
        const QStringView attributeName = view(attribute.name, attribute.nameSize);
        if (attributeName.startsWith(u"xmlns"))
            return false;
        const quint64 print = quint64(1)
                              << ((attributeName.size() * 7 + attributeName.back().unicode()) & 63);
        if (seen & print) {
            for (int i = element.firstAttribute; i < int(attributes.size()); ++i) {
                if (view(attributes[i].name, attributes[i].nameSize) == attributeName)
                    return false;
            }
        }
        seen |= print;
        skipBlanks();
        if (m_at >= m_size || m_bytes[m_at] != '=')
            return false;
        ++m_at;
        skipBlanks();
        if (m_at >= m_size || (m_bytes[m_at] != '"' && m_bytes[m_at] != '\''))
            return false;
        const uchar quote = m_bytes[m_at++];
        attribute.value = m_out;
        for (;;) {
            if (m_at >= m_size)
                return false;
            const uchar c = m_bytes[m_at];
            if (c == quote) {
                ++m_at;
                break;
            }
            if (c == '&') {
                if (!entity())
                    return false;
                continue;
            }
            if (c == '<' || c >= 0x80 || c < 0x20)
                return false;
            chars[m_out++] = c;
            ++m_at;
        }
        attribute.valueSize = m_out - attribute.value;
        attributes.push_back(attribute);
    }
    element.attributeCount = int(attributes.size()) - element.firstAttribute;
    events.push_back(element);
    open.emplace_back(element.text, element.textSize);
    if (*empty) {
        open.pop_back();
        events.push_back({EndElement, level, element.text, element.textSize, 0, 0});
    }
    return true;
}

bool XmlNodeReader::Scan::endTag(int level) {
    m_at += 2; // "</"
    int at = 0;
    int size = 0;
    if (open.empty() || !name(&at, &size) || view(at, size) != view(open.back().first, open.back().second))
        return false;
    skipBlanks();
    if (m_at >= m_size || m_bytes[m_at] != '>')
        return false;
    ++m_at;
    open.pop_back();
    events.push_back({EndElement, level, at, size, 0, 0});
    return true;
}

bool XmlNodeReader::Scan::characters(int level) {
    const int start = m_out;
    bool nonBlank = false;
    while (m_at < m_size && m_bytes[m_at] != '<') {
        const uchar c = m_bytes[m_at];
        if (c == '&') {
            if (!entity())
                return false;
            nonBlank = true;
            continue;
        }
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n'))
            return false;
        if (c == '>' && m_at >= 2 && m_bytes[m_at - 1] == ']' && m_bytes[m_at - 2] == ']')
            return false; // "]]>" outside CDATA
        nonBlank = nonBlank || !isBlank(c);
        chars[m_out++] = c;
        ++m_at;
    }
    if (!nonBlank)
        return true; // blanks are no node
    if (level == 0)
        return false; // text outside the root
    events.push_back({Text, level, start, m_out - start, 0, 0});
    return true;
}

bool XmlNodeReader::Scan::scan(const QByteArray &bytes) {
    m_bytes = reinterpret_cast<const uchar *>(bytes.constData());
    m_size = bytes.size();
    m_at = 0;
    m_out = 0;
    // Nothing scanned grows: a name, a value or a text takes at most the bytes it came from.
    if (chars.size() < std::size_t(m_size))
        chars.resize(std::size_t(m_size));
    events.clear();
    attributes.clear();
    open.clear();
    bool rootSeen = false;
    while (m_at < m_size) {
        const int level = int(open.size());
        if (m_bytes[m_at] != '<') {
            if (!characters(level))
                return false;
        } else if (startsWith("<!--")) {
            if (!comment(level))
                return false;
        } else if (startsWith("</")) {
            if (!endTag(level - 1))
                return false;
        } else {
            if (rootSeen && level == 0)
                return false; // a second root, or "<!" or "<?" that the parser reads
            bool empty = false;
            if (!startTag(level, &empty))
                return false;
            rootSeen = true;
        }
    }
    return rootSeen && open.empty();
}

namespace {
thread_local XmlNodeReader::Scan threadScan;
} // namespace

XmlNodeReader::XmlNodeReader(const QByteArray &bytes) {
    Scan *scan = &threadScan;
    if (scan->inUse) {
        m_ownScan = std::make_unique<Scan>();
        scan = m_ownScan.get();
    }
    scan->inUse = true;
    if (scan->scan(bytes)) {
        m_scan = scan;
        return;
    }
    scan->inUse = false;
    m_reader = std::make_unique<QXmlStreamReader>(bytes);
    m_reader->setNamespaceProcessing(false);
    if (!XmlFile::checkEncoding(bytes, &m_error))
        m_done = true;
}

XmlNodeReader::~XmlNodeReader() {
    if (m_scan)
        m_scan->inUse = false;
}

QStringView XmlNodeReader::name() const {
    if (m_scan) {
        const Scan::Event &e = m_scan->events[m_event - 1];
        return m_scan->view(e.text, e.textSize);
    }
    return m_reader->qualifiedName();
}

QStringView XmlNodeReader::text() const {
    if (m_scan) {
        const Scan::Event &e = m_scan->events[m_event - 1];
        return m_scan->view(e.text, e.textSize);
    }
    return m_reader->text();
}

int XmlNodeReader::attributeCount() const {
    return m_scan ? m_scan->events[m_event - 1].attributeCount : int(m_attributes.size());
}

QStringView XmlNodeReader::attributeName(int i) const {
    if (m_scan) {
        const Scan::Attribute &a = m_scan->attributes[m_scan->events[m_event - 1].firstAttribute + i];
        return m_scan->view(a.name, a.nameSize);
    }
    return m_attributes[i].qualifiedName();
}

QStringView XmlNodeReader::attributeValue(int i) const {
    if (m_scan) {
        const Scan::Attribute &a = m_scan->attributes[m_scan->events[m_event - 1].firstAttribute + i];
        return m_scan->view(a.value, a.valueSize);
    }
    return m_attributes[i].value();
}

XmlNodeReader::Node XmlNodeReader::fail(const QString &message) {
    m_done = true;
    m_error = QObject::tr("%1 (line %2, column %3)")
                  .arg(message)
                  .arg(int(m_reader->lineNumber()))
                  .arg(int(m_reader->columnNumber()));
    return Error;
}

XmlNodeReader::Node XmlNodeReader::next() {
    if (m_scan) {
        if (m_event >= m_scan->events.size())
            return End;
        const Scan::Event &e = m_scan->events[m_event++];
        m_level = e.level;
        return e.node;
    }
    return nextParsed();
}

XmlNodeReader::Node XmlNodeReader::nextParsed() {
    if (m_done)
        return m_error.isEmpty() ? End : Error;
    QXmlStreamReader &reader = *m_reader;
    for (;;) {
        if (reader.atEnd()) {
            // Fed in one piece, the reader ends only at the document's end or at an error.
            if (reader.hasError())
                return fail(reader.errorString());
            m_done = true;
            return End;
        }
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            return fail(reader.errorString());
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (m_inBody)
                return fail(QObject::tr("Unexpected token"));
            if (reader.documentVersion().isEmpty())
                continue;
            m_level = m_depth;
            return ProcessingInstruction; // the declaration, as a tree holds it
        case QXmlStreamReader::DTD:
            if (m_inBody)
                return fail(QObject::tr("Unexpected token"));
            if (m_seenDtd)
                return fail(QObject::tr("Multiple DTD sections are not allowed"));
            m_seenDtd = true;
            continue;
        case QXmlStreamReader::Comment:
            m_level = m_depth;
            return Comment;
        case QXmlStreamReader::ProcessingInstruction:
            m_level = m_depth;
            return ProcessingInstruction;
        case QXmlStreamReader::StartElement:
            m_inBody = true;
            m_attributes = reader.attributes();
            m_level = m_depth++;
            return StartElement;
        case QXmlStreamReader::EndElement:
            m_inBody = true;
            m_level = --m_depth;
            return EndElement;
        case QXmlStreamReader::Characters:
            m_inBody = true;
            // A CDATA section is a node even when it is empty.
            if (!reader.isCDATA() && !holdsNonBlank(reader.text()))
                continue;
            if (m_depth == 0)
                return fail(QObject::tr("Error occurred while processing the element content"));
            m_level = m_depth;
            return Text;
        case QXmlStreamReader::EntityReference:
            m_inBody = true;
            m_level = m_depth;
            return EntityReference;
        case QXmlStreamReader::EndDocument:
            continue; // atEnd() now holds
        default:
            m_inBody = true;
            return fail(QObject::tr("Unexpected token"));
        }
    }
}

bool XmlNodeReader::finish() {
    for (;;) {
        switch (next()) {
        case End:
            return true;
        case Error:
            return false;
        default:
            break;
        }
    }
}
