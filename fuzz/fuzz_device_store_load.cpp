// What a device store reads back from its folder after a restart: any bytes in the two files,
// each possibly a symbolic link, a folder or missing. Checked: load succeeds exactly when every
// file there is a regular file within its limit; a refused file keeps nothing, an accepted one
// keeps exactly its bytes, and Info then reports their size and CRC-32.
#include "image/ImageLayout.h"
#include "update/protocol/DeviceStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace UpdateProtocol;

namespace {

enum class Shape { Missing, Regular, SymbolicLink, Folder };

void place(const QString &path, Shape shape, const QByteArray &bytes, const QString &linkTarget) {
    switch (shape) {
    case Shape::Missing:
        break;
    case Shape::Regular: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            __builtin_trap();
        break;
    }
    case Shape::SymbolicLink: {
        QFile target(linkTarget);
        if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size())
            __builtin_trap();
        target.close();
        if (!QFile::link(linkTarget, path))
            __builtin_trap();
        break;
    }
    case Shape::Folder:
        QDir().mkdir(path);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (!dir.isValid() || size < 3)
        return 0;
    const QString folder = dir.path() + QStringLiteral("/store");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    // Byte 0: the two files' shapes; bytes 1-2: where the firmware's bytes end and the bank's begin.
    const Shape shapes[2] = {Shape(data[0] & 3), Shape((data[0] >> 2) & 3)};
    const size_t split = qMin<size_t>(size - 3, size_t(data[1]) << 8 | data[2]);
    const QByteArray bytes[2] = {
        QByteArray(reinterpret_cast<const char *>(data + 3), qsizetype(split)),
        QByteArray(reinterpret_cast<const char *>(data + 3 + split), qsizetype(size - 3 - split))};
    const Target targets[2] = {Target::Firmware, Target::Configuration};
    const quint64 limits[2] = {MaxFirmwareSize, quint64(ImageLayout::Size)};

    bool acceptable = true;
    for (int i = 0; i < 2; ++i) {
        place(QDir(folder).filePath(DeviceStore::fileName(targets[i])), shapes[i], bytes[i],
              dir.path() + QStringLiteral("/outside-%1").arg(i));
        if (shapes[i] == Shape::SymbolicLink || shapes[i] == Shape::Folder ||
            (shapes[i] == Shape::Regular && quint64(bytes[i].size()) > limits[i]))
            acceptable = false;
    }

    DeviceStore store(folder);
    QString error;
    const bool loaded = store.load(&error);
    if (loaded != acceptable || loaded != error.isEmpty())
        __builtin_trap();
    for (int i = 0; i < 2; ++i) {
        const bool kept = shapes[i] == Shape::Regular && quint64(bytes[i].size()) <= limits[i];
        const QByteArray expected = kept ? bytes[i] : QByteArray();
        if (store.stored(targets[i]) != expected)
            __builtin_trap();
        const std::optional<Message> reply = store.handle(
            {.type = Type::Info, .target = targets[i], .session = 1, .sequence = quint32(i + 1)});
        if (!reply || reply->value != quint32(expected.size()) || reply->extra != crc32(expected))
            __builtin_trap();
    }
    return 0;
}
