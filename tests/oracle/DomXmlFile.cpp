#include "tests/oracle/DomXmlFile.h"

#include "common/XmlFile.h"

#include <QObject>

namespace XmlFile {

bool parse(const QByteArray &bytes, QDomDocument &doc, QString *error) {
    doc = QDomDocument();
    if (!checkEncoding(bytes, error))
        return false;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column)) {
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
