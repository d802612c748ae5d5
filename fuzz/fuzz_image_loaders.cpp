// Any bytes as the two configuration files of an image build: the input is split at the first
// "\n--\n" into ParGen.xml and wMBus_Access.xml. A build that succeeds must give a valid image.
#include "image/CreateBin.h"
#include "image/DecodedImage.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, QByteArrayView bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    f.write(bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf(QByteArrayView("\n--\n"));
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString access = dir.filePath(QStringLiteral("wMBus_Access.xml"));
    writeFile(parGen, cut < 0 ? input : input.first(cut));
    writeFile(access, cut < 0 ? QByteArrayView() : input.sliced(cut + 4));
    QByteArray image;
    QString error;
    if (!buildDeviceImage(parGen, access, &image, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    const DecodedImage decoded = DecodedImage::decode(image);
    if (image.size() != 3072 || !decoded.checksumOk() || !decoded.reservedDifferences.isEmpty() ||
        decoded.accessCount > 32 || !decoded.strayEntries.isEmpty())
        __builtin_trap();
    return 0;
}
