#include "meters/AccessList.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/ProductInfo.h"
#include "common/TrimControl.h"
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
    return trimControl(row[AccessManufacturerId]).isEmpty();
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

namespace {

// The rows the file keeps: those before the first blank Manufacturer ID, at most 32.
QList<AccessRow> writtenRows(const QList<AccessRow> &gridRows) {
    QList<AccessRow> rows;
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows; ++i) {
        if (endsAccessList(gridRows.at(i)))
            break;
        rows.append(gridRows.at(i));
    }
    return rows;
}

bool writeAccessList(const QList<AccessRow> &rows, QByteArray *bytes) {
    // Written by a stream writer: the attributes must stand in the order of the columns.
    QXmlStreamWriter writer(bytes);
    writer.writeStartElement(QStringLiteral("COBID"));
    const QStringList &names = accessAttributeNames();
    for (const AccessRow &row : rows) {
        writer.writeEmptyElement(QStringLiteral("row"));
        for (int column = 0; column < AccessColumnCount; ++column)
            writer.writeAttribute(names[column], row[column]);
    }
    writer.writeEndElement();
    writer.writeComment(ProductInfo::versionComment());
    return !writer.hasError();
}

} // namespace

bool checkAccessListWritable(const QList<AccessRow> &gridRows, QString *error) {
    const QList<AccessRow> rows = writtenRows(gridRows);
    const QStringList &names = accessAttributeNames();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < AccessColumnCount; ++column) {
            const QString where = QObject::tr("Row %1, column %2").arg(i + 1).arg(names[column]);
            if (!XmlFile::checkWritable(rows[i][column], where, error))
                return false;
        }
    }
    return true;
}

QByteArray accessListToXml(const QList<AccessRow> &gridRows) {
    QByteArray bytes;
    (void)writeAccessList(writtenRows(gridRows), &bytes);
    return bytes;
}

bool accessListBytes(const QList<AccessRow> &gridRows, QByteArray *bytes, QString *error) {
    if (!checkAccessListWritable(gridRows, error))
        return false;
    const QList<AccessRow> rows = writtenRows(gridRows);
    QByteArray written;
    if (!writeAccessList(rows, &written))
        return failWith(error, QObject::tr("The access list could not be written as XML"));
    // The last check: the file must read back as the very rows it was written from.
    QDomDocument doc;
    QList<AccessRow> again;
    QString reason;
    if (!XmlFile::parse(written, doc, &reason) || !accessListFromDocument(doc, &again, &reason) ||
        again != rows)
        return failWith(error,
                        QObject::tr("The access list would not read back as written, so it was not saved"));
    *bytes = written;
    return true;
}

bool saveAccessList(const QString &path, const QList<AccessRow> &gridRows, QString *error) {
    AtomicFileOptions options;
    options.ownerOnly = true;
    QByteArray bytes;
    if (!accessListBytes(gridRows, &bytes, error))
        return false;
    return writeFileAtomically(path, bytes, options, error);
}
