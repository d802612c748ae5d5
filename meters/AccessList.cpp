#include "meters/AccessList.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/ProductInfo.h"
#include "common/TrimControl.h"
#include "common/XmlFile.h"
#include "common/XmlNodeReader.h"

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

int accessColumnOf(QStringView name) {
    // Key1 to Key16 by their number; the other seven by name.
    if (name.size() >= 4 && name.size() <= 5 && name.startsWith(u"Key") && name[3] >= u'1' &&
        name[3] <= u'9') {
        if (name.size() == 4)
            return AccessKey1 + (name[3].unicode() - u'1');
        if (name[3] == u'1' && name[4] >= u'0' && name[4] <= u'6')
            return AccessKey1 + 9 + (name[4].unicode() - u'0');
        return -1;
    }
    static constexpr std::pair<QLatin1StringView, int> Others[] = {
        {QLatin1StringView("Enable"), AccessEnable},
        {QLatin1StringView("ManufacturerID"), AccessManufacturerId},
        {QLatin1StringView("Address"), AccessAddress},
        {QLatin1StringView("Version"), AccessVersion},
        {QLatin1StringView("DeviceType"), AccessDeviceType},
        {QLatin1StringView("KeyEnable"), AccessKeyEnable},
        {QLatin1StringView("Mnemonic"), AccessMnemonic},
    };
    for (const auto &[other, column] : Others) {
        if (other == name)
            return column;
    }
    return -1;
}

bool forEachAccessRow(const QByteArray &bytes, const std::function<bool(int, const AccessRowCells &)> &visit,
                      QString *error) {
    XmlNodeReader reader(bytes);
    XmlNodeReader::Root root;
    int number = 0;
    bool taking = true;
    for (;;) {
        const XmlNodeReader::Node node = reader.next();
        if (node == XmlNodeReader::End)
            return true;
        if (node == XmlNodeReader::Error)
            return failWith(error, reader.errorString());
        // Every node right under the root is a row, except the ends of elements.
        if (!taking || !root.holds(node, reader.level()) || reader.level() != 1 ||
            node == XmlNodeReader::EndElement)
            continue;
        AccessRowCells row;
        if (node == XmlNodeReader::StartElement) {
            for (int i = 0, count = reader.attributeCount(); i < count; ++i) {
                const int column = accessColumnOf(reader.attributeName(i));
                if (column >= 0) {
                    row.cells[column] = reader.attributeValue(i);
                    row.present |= quint32(1) << column;
                }
            }
        }
        taking = visit(++number, row);
    }
}

bool accessListFromXml(const QByteArray &bytes, QList<AccessRow> *rows, QString *error) {
    rows->clear();
    QList<AccessRow> read;
    QString rowError;
    const auto visit = [&](int number, const AccessRowCells &cells) {
        if (number > AccessMaxRows)
            return false;
        AccessRow row;
        row[AccessEnable] = cells.enable().toString();
        for (int column = AccessManufacturerId; column < AccessColumnCount; ++column) {
            if (!cells.has(column)) {
                read.append(row);
                rowError = QObject::tr("Row %1 of the access list has no attribute \"%2\"")
                               .arg(number)
                               .arg(accessAttributeNames()[column]);
                return false;
            }
            row[column] = cells.cells[column].toString();
        }
        read.append(row);
        return true;
    };
    if (!forEachAccessRow(bytes, visit, error))
        return false;
    *rows = std::move(read);
    if (!rowError.isEmpty())
        return failWith(error, rowError);
    return true;
}

bool readAccessList(const QString &path, QList<AccessRow> *rows, QString *error) {
    rows->clear();
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    return XmlFile::readBounded(path, &bytes, error) && accessListFromXml(bytes, rows, error);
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
    QList<AccessRow> again;
    if (!accessListFromXml(written, &again, nullptr) || again != rows)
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
