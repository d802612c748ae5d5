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

} // namespace

XmlNodeReader::XmlNodeReader(const QByteArray &bytes) : m_reader(bytes) {
    m_reader.setNamespaceProcessing(false);
    if (!XmlFile::checkEncoding(bytes, &m_error))
        m_done = true;
}

XmlNodeReader::Node XmlNodeReader::fail(const QString &message) {
    m_done = true;
    m_error = QObject::tr("%1 (line %2, column %3)")
                  .arg(message)
                  .arg(int(m_reader.lineNumber()))
                  .arg(int(m_reader.columnNumber()));
    return Error;
}

XmlNodeReader::Node XmlNodeReader::next() {
    if (m_done)
        return m_error.isEmpty() ? End : Error;
    for (;;) {
        if (m_reader.atEnd()) {
            // Fed in one piece, the reader ends only at the document's end or at an error.
            if (m_reader.hasError())
                return fail(m_reader.errorString());
            m_done = true;
            return End;
        }
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (m_reader.hasError())
            return fail(m_reader.errorString());
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (m_inBody)
                return fail(QObject::tr("Unexpected token"));
            if (m_reader.documentVersion().isEmpty())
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
            m_attributes = m_reader.attributes();
            m_level = m_depth++;
            return StartElement;
        case QXmlStreamReader::EndElement:
            m_inBody = true;
            m_level = --m_depth;
            return EndElement;
        case QXmlStreamReader::Characters:
            m_inBody = true;
            // A CDATA section is a node even when it is empty.
            if (!m_reader.isCDATA() && !holdsNonBlank(m_reader.text()))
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
