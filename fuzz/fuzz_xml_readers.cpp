// Differential: the same bytes to the streaming readers of ParGen.xml, wMBus_Access.xml and
// Oxlen.xml and to the document-tree readers kept as their oracle. Values, rows, cells, image fields
// and messages (with line and column) must be identical, and so must the check's warnings (as sets
// where a row has several unknown attributes, whose order the tree does not keep). Oxlen.xml written
// from what was read must be the tree's bytes.
#include "xml/XmlFile.h"
#include "checks/ConfigWarnings.h"
#include "image/ImageLoader.h"
#include "image/ImageWriter.h"
#include "tests/oracle/DomReaders.h"

#include <QByteArray>

namespace {

void same(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The image as bank.bin would hold it: every field the loaders may set.
QByteArray imageBytes(const DeviceImage &image) {
    ImageBuffer buffer;
    writeAccessEntries(image, buffer);
    writeParameters(image, buffer);
    return buffer.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QStringLiteral("/configuration/file.xml");

    CommSettings streamed, tree;
    QString streamedError, treeError;
    same(CommSettings::fromXml(bytes, &streamed, &streamedError) ==
         DomReaders::commSettings(bytes, &tree, &treeError));
    same(streamed == tree && streamedError == treeError);

    QList<AccessRow> streamedRows, treeRows;
    streamedError.clear();
    treeError.clear();
    same(accessListFromXml(bytes, &streamedRows, &streamedError) ==
         DomReaders::accessList(bytes, &treeRows, &treeError));
    same(streamedRows == treeRows && streamedError == treeError);

    const ProgramSettings settings = ProgramSettings::fromXml(bytes);
    same(settings == DomReaders::programSettings(bytes));
    if (XmlFile::firstUnwritable(settings.projectName) < 0 &&
        XmlFile::firstUnwritable(settings.deviceAddress) < 0 &&
        XmlFile::firstUnwritable(settings.language) < 0)
        same(settings.toXml() == DomReaders::programSettingsXml(settings));

    same(commSettingsWarnings(bytes) == DomReaders::commSettingsWarnings(bytes));
    QStringList warnings = accessListWarnings(bytes);
    QStringList treeWarnings = DomReaders::accessListWarnings(bytes);
    warnings.sort();
    treeWarnings.sort();
    same(warnings == treeWarnings);

    // The loaders start from the same reset image; on failure the build discards it, so only the
    // messages are compared then.
    DeviceImage streamedImage, treeImage;
    resetImage(streamedImage);
    clearAccessEntries(streamedImage);
    treeImage = streamedImage;
    streamedError.clear();
    treeError.clear();
    const bool commRead = loadCommSettingsFrom(streamedImage, bytes, path, &streamedError);
    same(commRead == DomReaders::loadCommSettings(treeImage, bytes, path, &treeError));
    same(streamedError == treeError);
    const bool accessRead = loadAccessListFrom(streamedImage, bytes, path, &streamedError);
    same(accessRead == DomReaders::loadAccessList(treeImage, bytes, path, &treeError));
    same(streamedError == treeError);
    if (commRead && accessRead)
        same(imageBytes(streamedImage) == imageBytes(treeImage));
    return 0;
}
