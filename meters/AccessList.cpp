#include "meters/AccessList.h"

#include "files/AtomicFile.h"
#include "base/Error.h"
#include "base/ProductInfo.h"
#include "base/TrimControl.h"
#include "xml/XmlFile.h"
#include "xml/XmlNodeReader.h"
#include "meters/WrittenAccessRows.h"

#include <QXmlStreamWriter>

#include <bit>
#include <cstring>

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

namespace {

// True when the `size` characters at `a` are those of `b`.
bool sameName(const char16_t *a, const char16_t *b, qsizetype size) {
    return std::memcmp(a, b, std::size_t(size) * sizeof(char16_t)) == 0;
}

} // namespace

int accessColumnOf(QStringView name) {
    // Looked up by length first: each is compared with at most two names.
    const qsizetype size = name.size();
    const char16_t *c = name.utf16();
    if (size < 4)
        return -1;
    // Key1 to Key16 by their number.
    if (size <= 5 && c[0] == u'K' && c[1] == u'e' && c[2] == u'y' && c[3] >= u'1' && c[3] <= u'9') {
        if (size == 4)
            return AccessKey1 + (c[3] - u'1');
        if (c[3] == u'1' && c[4] >= u'0' && c[4] <= u'6')
            return AccessKey1 + 9 + (c[4] - u'0');
        return -1;
    }
    switch (size) {
    case 6:
        return sameName(c, u"Enable", 6) ? AccessEnable : -1;
    case 7:
        if (sameName(c, u"Address", 7))
            return AccessAddress;
        return sameName(c, u"Version", 7) ? AccessVersion : -1;
    case 8:
        return sameName(c, u"Mnemonic", 8) ? AccessMnemonic : -1;
    case 9:
        return sameName(c, u"KeyEnable", 9) ? AccessKeyEnable : -1;
    case 10:
        return sameName(c, u"DeviceType", 10) ? AccessDeviceType : -1;
    case 14:
        return sameName(c, u"ManufacturerID", 14) ? AccessManufacturerId : -1;
    default:
        return -1;
    }
}

bool forEachAccessRow(const QByteArray &bytes, const std::function<bool(int, const AccessRowCells &)> &visit,
                      QString *error) {
    {
        // The form the program writes is read without the general reader.
        const WrittenAccessRows written(bytes);
        if (written.isWrittenForm()) {
            for (int i = 0; i < written.size(); ++i) {
                if (!visit(i + 1, written.row(i)))
                    break;
            }
            return true;
        }
    }
    XmlNodeReader reader(bytes);
    XmlNodeReader::Root root;
    int number = 0;
    bool taking = true;
    // One set of cells for every row: only the cells the previous row set are cleared.
    AccessRowCells row;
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
        for (quint32 set = row.present; set != 0; set &= set - 1)
            row.cells[std::countr_zero(set)] = QStringView();
        row.present = 0;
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

namespace {

// The reading of accessListFromXml; with `passOverIncompleteOff`, a row that is not switched on and
// lacks attributes is left out instead of ending the list. *numbers: each row's number in the file.
bool readRows(const QByteArray &bytes, bool passOverIncompleteOff, QList<AccessRow> *rows,
              QList<int> *numbers, QString *error, const LanguageTable &texts) {
    rows->clear();
    QList<AccessRow> read;
    QList<int> readNumbers;
    QString rowError;
    const auto visit = [&](int number, const AccessRowCells &cells) {
        if (number > AccessMaxRows)
            return false;
        AccessRow row;
        row[AccessEnable] = cells.enable().toString();
        for (int column = AccessManufacturerId; column < AccessColumnCount; ++column) {
            if (!cells.has(column)) {
                if (passOverIncompleteOff && row[AccessEnable].toUpper() != QLatin1String("Y"))
                    return true;
                read.append(row);
                readNumbers.append(number);
                rowError = texts[TextId::ReadNoAttribute].arg(number).arg(accessAttributeNames()[column]);
                return false;
            }
            row[column] = cells.cells[column].toString();
        }
        read.append(row);
        readNumbers.append(number);
        return true;
    };
    if (!forEachAccessRow(bytes, visit, error))
        return false;
    *rows = std::move(read);
    if (numbers)
        *numbers = std::move(readNumbers);
    if (!rowError.isEmpty())
        return failWith(error, rowError);
    return true;
}

} // namespace

bool accessListFromXml(const QByteArray &bytes, QList<AccessRow> *rows, QString *error,
                       const LanguageTable &texts) {
    return readRows(bytes, false, rows, nullptr, error, texts);
}

bool accessListForImage(const QByteArray &bytes, QList<AccessRow> *rows, QList<int> *numbers, QString *error,
                        const LanguageTable &texts) {
    return readRows(bytes, true, rows, numbers, error, texts);
}

bool readAccessList(const QString &path, QList<AccessRow> *rows, QString *error, const LanguageTable &texts) {
    rows->clear();
    QByteArray bytes;
    bool absent = false;
    if (!XmlFile::readPresentNamed(path, &bytes, &absent, error, texts))
        return false;
    QString reason;
    if (!absent && !accessListFromXml(bytes, rows, &reason, texts))
        return failWith(error, XmlFile::namedError(path, reason, texts));
    return true;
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

bool checkAccessListWritable(const QList<AccessRow> &gridRows, QString *error, const LanguageTable &texts) {
    const QList<AccessRow> rows = writtenRows(gridRows);
    const QStringList &names = accessAttributeNames();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < AccessColumnCount; ++column) {
            const QString where = texts[TextId::WriteAccessCell].arg(i + 1).arg(names[column]);
            if (!XmlFile::checkWritable(rows[i][column], where, error, texts))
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

bool accessListBytes(const QList<AccessRow> &gridRows, QByteArray *bytes, QString *error,
                     const LanguageTable &texts) {
    if (!checkAccessListWritable(gridRows, error, texts))
        return false;
    const QList<AccessRow> rows = writtenRows(gridRows);
    QByteArray written;
    if (!writeAccessList(rows, &written))
        return failWith(error, texts[TextId::WriteAccessNotXml]);
    if (!XmlFile::checkFileSize(written, error, texts))
        return false;
    // The last check: the file must read back as the very rows it was written from.
    QList<AccessRow> again;
    if (!accessListFromXml(written, &again, nullptr) || again != rows)
        return failWith(error, texts[TextId::WriteAccessReadBack]);
    *bytes = written;
    return true;
}

AtomicFileOptions accessListFileOptions() {
    return {.ownerOnly = true};
}

bool saveAccessList(const QString &path, const QList<AccessRow> &gridRows, QString *error) {
    QByteArray bytes;
    if (!accessListBytes(gridRows, &bytes, error))
        return false;
    return writeFileAtomically(path, bytes, accessListFileOptions(), error);
}
