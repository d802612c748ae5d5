#include "common/XmlFile.h"

#include <QFile>

namespace XmlFile {

bool parse(const QByteArray &bytes, QDomDocument &doc, QString *error) {
    QString message;
    int line = 0;
    int column = 0;
    doc = QDomDocument();
    if (!doc.setContent(bytes, &message, &line, &column)) {
        if (error)
            *error = QObject::tr("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        doc = QDomDocument();
        return false;
    }
    return true;
}

bool load(const QString &path, QDomDocument &doc, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return parse(file.readAll(), doc, error);
}

QDomNode firstNode(const QDomDocument &doc) { return doc.firstChild(); }

bool childText(const QDomNode &parent, const QString &name, QString *text) {
    const QDomElement element = parent.firstChildElement(name);
    if (element.isNull())
        return false;
    QString collected;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            collected += child.toCharacterData().data();
        else if (!child.isComment() && !child.isProcessingInstruction())
            return false;
    }
    *text = collected;
    return true;
}

QByteArray toBytes(const QDomDocument &doc) { return doc.toByteArray(-1); }

} // namespace XmlFile
