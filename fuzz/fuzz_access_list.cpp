// Any bytes as wMBus_Access.xml, read as the wM-Bus Access dialog reads it. The checked writer
// either refuses or writes a file that reads back as the rows it keeps; when the cells hold text
// XML can carry it must not refuse, and the plain writer must round-trip them too.
#include "XmlText.h"
#include "meters/AccessList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<AccessRow> read;
    const bool whole = accessListFromXml(bytes, &read, nullptr);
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
        QList<AccessRow> rows;
        if (!accessListFromXml(checked, &rows, nullptr) || rows != kept)
            __builtin_trap();
    } else if (carried) {
        __builtin_trap();
    }
    if (!carried)
        return 0;
    QList<AccessRow> reread;
    if (!accessListFromXml(accessListToXml(read), &reread, nullptr) || reread != kept)
        __builtin_trap();
    return 0;
}
