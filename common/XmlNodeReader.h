#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

// Walks a settings or configuration file node by node, in the shape the files are read in: the
// nodes a document tree of the file would hold, without building that tree. Character data that
// holds only blanks (outside CDATA) is no node, the XML declaration is a processing instruction at document
// level, the document type is no node. Errors carry the parser's words with line and column, and bytes that
// are not UTF-8 are named (XmlFile::checkEncoding) before any node is given.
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

    [[nodiscard]] Node next();
    // The number of open elements around the node: 0 for a node at document level (the root
    // element included), 1 for a child of the root. An end element has the level of its start.
    [[nodiscard]] int level() const { return m_level; }
    // The element's qualified name (at StartElement).
    [[nodiscard]] QStringView name() const { return m_reader.qualifiedName(); }
    // The node's text (at Text).
    [[nodiscard]] QStringView text() const { return m_reader.text(); }
    [[nodiscard]] const QXmlStreamAttributes &attributes() const { return m_attributes; }
    // "<message> (line L, column C)", after Error.
    [[nodiscard]] const QString &errorString() const { return m_error; }

    // Reads on to the end of the document; true when it is well-formed.
    [[nodiscard]] bool finish();

private:
    Node fail(const QString &message);

    QXmlStreamReader m_reader;
    QXmlStreamAttributes m_attributes;
    QString m_error;
    int m_level = 0;
    int m_depth = 0;       // open elements after the current node
    bool m_inBody = false; // past the prolog: a document type or a declaration is out of place
    bool m_seenDtd = false;
    bool m_done = false;
};
