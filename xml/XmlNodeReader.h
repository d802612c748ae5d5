#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

// Walks a settings or configuration file node by node, in the shape the files are read in: the
// nodes a document tree of the file would hold, without building that tree. Character data that
// holds only blanks (outside CDATA) is no node, the XML declaration is a processing instruction at
// document level. A document type declaration is refused where the parser meets it. Errors carry the parser's words with line and
// column, and bytes that are not UTF-8 are named (XmlFile::checkEncoding) before any node is given.
//
// A file in the plain form the program writes (ASCII, elements, attributes, comments, the five
// predefined entities) is scanned directly, widened once and read in place, without allocating
// once warm; anything else, errors included, is read by QXmlStreamReader from the start, so that
// every message and position is the parser's.
class XmlNodeReader {
public:
    enum Node {
        StartElement,
        EndElement,
        Text, // character data or CDATA
        Comment,
        ProcessingInstruction,
        EntityReference,
        End,   // the document ended well-formed
        Error, // the document is not well-formed: errorString()
    };

    // Follows which nodes lie inside the root, the document's first node: when that node is no
    // element (a declaration, a comment or a processing instruction comes first), nothing does.
    class Root {
    public:
        // True for a node inside the root element (level 1 or deeper).
        [[nodiscard]] bool holds(Node node, int level) {
            if (level == 0) {
                m_state = m_state == Before && node == StartElement ? Inside : Done;
                return false;
            }
            return m_state == Inside;
        }

    private:
        enum { Before, Inside, Done } m_state = Before;
    };

    explicit XmlNodeReader(const QByteArray &bytes);
    ~XmlNodeReader();
    XmlNodeReader(const XmlNodeReader &) = delete;
    XmlNodeReader &operator=(const XmlNodeReader &) = delete;

    [[nodiscard]] Node next() {
        if (!m_scan)
            return nextParsed();
        if (m_next >= m_eventCount)
            return End;
        m_event = m_events + m_next++;
        m_attribute = m_scanAttributes + m_event->firstAttribute;
        m_level = m_event->level;
        return m_event->node;
    }
    // The number of open elements around the node: 0 for a node at document level (the root
    // element included), 1 for a child of the root. An end element has the level of its start.
    [[nodiscard]] int level() const { return m_level; }
    // The element's qualified name (at StartElement).
    [[nodiscard]] QStringView name() const {
        return m_scan ? QStringView(m_chars + m_event->text, m_event->textSize) : parsedName();
    }
    // The node's text (at Text).
    [[nodiscard]] QStringView text() const {
        return m_scan ? QStringView(m_chars + m_event->text, m_event->textSize) : parsedText();
    }
    // The element's attributes (at StartElement), in document order.
    [[nodiscard]] int attributeCount() const {
        return m_scan ? m_event->attributeCount : int(m_attributes.size());
    }
    [[nodiscard]] QStringView attributeName(int i) const {
        if (!m_scan)
            return m_attributes[i].qualifiedName();
        const ScanAttribute &a = m_attribute[i];
        return QStringView(m_chars + a.name, a.nameSize);
    }
    [[nodiscard]] QStringView attributeValue(int i) const {
        if (!m_scan)
            return m_attributes[i].value();
        const ScanAttribute &a = m_attribute[i];
        return QStringView(m_chars + a.value, a.valueSize);
    }
    // "<message> (line L, column C)", after Error.
    [[nodiscard]] const QString &errorString() const { return m_error; }

    // True when the file is in the plain form and its nodes come from the direct scan.
    [[nodiscard]] bool scannedDirectly() const { return m_scan != nullptr; }

    // The message (before the position) of a file refused for its document type declaration.
    [[nodiscard]] static QString documentTypeRefusal();

    // Reads on to the end of the document; true when it is well-formed.
    [[nodiscard]] bool finish();

    // The scanned nodes of a plain file; kept for the next reader (base/SparePool.h).
    struct Scan;

    // A scanned node and attribute: offsets into the scan's characters.
    struct ScanEvent {
        Node node;
        int level;
        int text; // the name of an element, the text of character data or a comment
        int textSize;
        int firstAttribute;
        int attributeCount;
    };
    struct ScanAttribute {
        int name;
        int nameSize;
        int value;
        int valueSize;
    };

private:
    Node fail(const QString &message);
    Node nextParsed();
    [[nodiscard]] QStringView parsedName() const;
    [[nodiscard]] QStringView parsedText() const;

    Scan *m_scan = nullptr;          // set while the nodes come from the plain scan
    std::unique_ptr<Scan> m_ownScan; // taken from the spare scans, given back at the end
    // The scanned nodes and attributes, the current node and its first attribute.
    const char16_t *m_chars = nullptr;
    const ScanEvent *m_events = nullptr;
    const ScanAttribute *m_scanAttributes = nullptr;
    int m_eventCount = 0;
    int m_next = 0;
    const ScanEvent *m_event = nullptr;
    const ScanAttribute *m_attribute = nullptr;
    std::unique_ptr<QXmlStreamReader> m_reader;
    QXmlStreamAttributes m_attributes;
    QString m_error;
    int m_level = 0;
    int m_depth = 0;       // open elements after the current node
    bool m_inBody = false; // past the prolog: a declaration is out of place
    bool m_done = false;
};
