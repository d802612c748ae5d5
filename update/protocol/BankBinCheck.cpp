#include "update/protocol/BankBinCheck.h"

#include "base/Error.h"
#include "image/ImageLayout.h"
#include "image/ImageWriter.h"

#include <QtEndian>

bool checkBankBin(const QByteArray &image, QString *error) {
    if (image.size() != ImageLayout::Size)
        return failWith(
            error,
            QStringLiteral("it holds %1 bytes instead of %2").arg(image.size()).arg(ImageLayout::Size));
    const auto *bytes = reinterpret_cast<const quint8 *>(image.constData());
    const quint32 sum = imageChecksum(bytes + ImageLayout::ParamOffset);
    const quint32 stored = qFromLittleEndian<quint32>(bytes + ImageLayout::ChecksumOffset);
    if (stored != sum)
        return failWith(error,
                        QStringLiteral("its checksum %1 disagrees with the sum of its parameter bytes, %2")
                            .arg(stored)
                            .arg(sum));
    return true;
}
