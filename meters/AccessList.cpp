#include "meters/AccessList.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/ProductInfo.h"
#include "common/XmlFile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QXmlStreamWriter>

const QStringList &accessAttributeNames() {
    static const QStringList names = [] {
        QStringList list = {QStringLiteral("Enable"), QStringLiteral("ManufacturerID"),
                            QStringLiteral("Address"), QStringLiteral("Version"),
                            QStringLiteral("DeviceType")};
        for (int k = 1; k <= AccessKeyBytes; ++k)
            list << QStringLiteral("Key%1").arg(k);
        list << QStringLiteral("KeyEnable") << QStringLiteral("Mnemonic");
        return list;
    }();
    return names;
}

bool endsAccessList(const AccessRow &row) {
    return row[AccessManufacturerId].trimmed().isEmpty();
}

bool accessListFromDocument(const QDomDocument &doc, QList<AccessRow> *rows, QString *error) {
    rows->clear();
    const QStringList &names = accessAttributeNames();
    const QDomNode root = XmlFile::firstNode(doc);
    int number = 0;
    // Every child node is a row, whatever its name or kind.
    for (QDomNode node = root.firstChild(); !node.isNull() && number < AccessMaxRows;
         node = node.nextSibling()) {
        ++number;
        const QDomElement element = node.toElement(); // null for a node that is no element
        AccessRow row;
        row[AccessEnable] = element.hasAttribute(names[AccessEnable]) ? element.attribute(names[AccessEnable])
                                                                      : QStringLiteral("Y");
        for (int column = AccessManufacturerId; column < AccessColumnCount; ++column) {
            if (!element.hasAttribute(names[column])) {
                rows->append(row);
                return failWith(error, QObject::tr("Row %1 of the access list has no attribute \"%2\"")
                                           .arg(number)
                                           .arg(names[column]));
            }
            row[column] = element.attribute(names[column]);
        }
        rows->append(row);
    }
    return true;
}

bool readAccessList(const QString &path, QList<AccessRow> *rows, QString *error) {
    rows->clear();
    if (!QFileInfo::exists(path))
        return true;
    QDomDocument doc;
    if (!XmlFile::load(path, doc, error))
        return false;
    return accessListFromDocument(doc, rows, error);
}

QByteArray accessListToXml(const QList<AccessRow> &gridRows) {
    // Written by a stream writer: the attributes must stand in the order of the columns.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartElement(QStringLiteral("COBID"));
    const QStringList &names = accessAttributeNames();
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows; ++i) {
        const AccessRow &row = gridRows.at(i);
        if (endsAccessList(row))
            break;
        writer.writeEmptyElement(QStringLiteral("row"));
        for (int column = 0; column < AccessColumnCount; ++column)
            writer.writeAttribute(names[column], row[column]);
    }
    writer.writeEndElement();
    writer.writeComment(ProductInfo::versionComment());
    return bytes;
}

bool saveAccessList(const QString &path, const QList<AccessRow> &gridRows, QString *error) {
    AtomicFileOptions options;
    options.ownerOnly = true;
    return writeFileAtomically(path, accessListToXml(gridRows), options, error);
}
