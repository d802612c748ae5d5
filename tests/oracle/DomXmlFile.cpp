#include "tests/oracle/DomXmlFile.h"

#include "xml/XmlFile.h"
#include "base/Windows1252.h"
#include "xml/XmlNodeReader.h"

#include <QObject>
#include <QXmlStreamReader>

#include <optional>
#include <utility>

namespace XmlFile {

namespace {

// Where the parser meets a document type declaration, unless it finds an error first.
std::optional<std::pair<int, int>> documentTypeAt(const QByteArray &bytes) {
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD && !reader.hasError())
            return std::pair{int(reader.lineNumber()), int(reader.columnNumber())};
    }
    return std::nullopt;
}

} // namespace

bool parse(const QByteArray &bytes, QDomDocument &doc, QString *error) {
    doc = QDomDocument();
    if (!checkEncoding(bytes, error))
        return false;
    QString message;
    int line = 0;
    int column = 0;
    const auto documentType = documentTypeAt(bytes);
    // Windows-1252 is decoded here, as the program's readers decode it, whatever Qt was built with.
    const std::optional<QString> windows1252 = Windows1252::decodeDeclaredXml(bytes);
    const bool parsed = windows1252 ? doc.setContent(*windows1252, &message, &line, &column)
                                    : doc.setContent(bytes, &message, &line, &column);
    // A document type is refused, as the program's readers refuse it, unless the tree's parser
    // failed before it.
    if (documentType && (parsed || std::pair{line, column} >= *documentType)) {
        if (error)
            *error = QObject::tr("%1 (line %2, column %3)")
                         .arg(XmlNodeReader::documentTypeRefusal())
                         .arg(documentType->first)
                         .arg(documentType->second);
        doc = QDomDocument();
        return false;
    }
    if (!parsed) {
        if (error)
            *error = QObject::tr("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        doc = QDomDocument();
        return false;
    }
    return true;
}

bool load(const QString &path, QDomDocument &doc, QString *error) {
    QByteArray bytes;
    if (!readBounded(path, &bytes, error))
        return false;
    return parse(bytes, doc, error);
}

QDomNode firstNode(const QDomDocument &doc) {
    return doc.firstChild();
}

bool childText(const QDomNode &parent, const QString &name, QString *text) {
    const QDomElement element = parent.firstChildElement(name);
    if (element.isNull())
        return false;
    QString collected;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // nodeValue(), not toCharacterData(): the latter gives a CDATA section as empty.
        if (child.isText() || child.isCDATASection())
            collected += child.nodeValue();
        else if (!child.isComment() && !child.isProcessingInstruction())
            return false;
    }
    *text = collected;
    return true;
}

QByteArray toBytes(const QDomDocument &doc) {
    return doc.toByteArray(-1);
}

} // namespace XmlFile
