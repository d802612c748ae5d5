// Any bytes as wMBus_Access.xml, read as the wM-Bus Access dialog reads it. The checked writer
// either refuses or writes a file that reads back as the rows it keeps; when the cells hold text
// XML can carry it must not refuse, and the plain writer must round-trip them too.
#include "XmlText.h"
#include "common/XmlFile.h"
#include "meters/AccessList.h"

#include <QDomDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QDomDocument doc;
    if (!XmlFile::parse(bytes, doc, nullptr))
        return 0;
    QList<AccessRow> read;
    const bool whole = accessListFromDocument(doc, &read, nullptr);
    if (read.size() > AccessMaxRows)
        __builtin_trap();
    if (!whole)
        return 0;
    // The rows that a save keeps: up to the first blank Manufacturer ID.
    QList<AccessRow> kept;
    bool carried = true;
    for (const AccessRow &row : read) {
        if (endsAccessList(row))
            break;
        for (const QString &cell : row)
            carried = carried && xmlCarries(cell);
        kept.append(row);
    }
    QByteArray checked;
    if (accessListBytes(read, &checked, nullptr)) {
        QDomDocument written;
        QList<AccessRow> rows;
        if (!XmlFile::parse(checked, written, nullptr) || !accessListFromDocument(written, &rows, nullptr) ||
            rows != kept)
            __builtin_trap();
    } else if (carried) {
        __builtin_trap();
    }
    if (!carried)
        return 0;
    QDomDocument again;
    if (!XmlFile::parse(accessListToXml(read), again, nullptr))
        __builtin_trap();
    QList<AccessRow> reread;
    if (!accessListFromDocument(again, &reread, nullptr) || reread != kept)
        __builtin_trap();
    return 0;
}
