// Differential: a file the one-pass reader takes as the written form of the access list must read
// exactly as the document tree reads it: the rows, the image and the messages. Files it does not
// take go to the general reader, which fuzz_xml_readers compares.
#include "image/ImageLoader.h"
#include "image/ImageWriter.h"
#include "meters/WrittenAccessRows.h"
#include "tests/oracle/DomReaders.h"

#include <QByteArray>

namespace {

void same(bool condition) {
    if (!condition)
        __builtin_trap();
}

QByteArray accessEntries(const DeviceImage &image) {
    ImageBuffer buffer;
    writeAccessEntries(image, buffer);
    return buffer.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!WrittenAccessRows(bytes).isWrittenForm())
        return 0;

    QList<AccessRow> rows, treeRows;
    QString error, treeError;
    same(accessListFromXml(bytes, &rows, &error) == DomReaders::accessList(bytes, &treeRows, &treeError));
    same(rows == treeRows && error == treeError);

    const QString path = QStringLiteral("/configuration/wMBus_Access.xml");
    DeviceImage image;
    resetImage(image);
    clearAccessEntries(image);
    DeviceImage treeImage = image;
    error.clear();
    treeError.clear();
    const bool read = loadAccessListFrom(image, bytes, path, &error);
    same(read == DomReaders::loadAccessList(treeImage, bytes, path, &treeError));
    same(error == treeError);
    if (read)
        same(accessEntries(image) == accessEntries(treeImage));
    return 0;
}
