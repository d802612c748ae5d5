#include "update/protocol/BankBinCheck.h"

#include "image/ImageLayout.h"

#include <QtEndian>

QString checkBankBin(const QByteArray &image) {
    if (image.size() != ImageLayout::Size)
        return QStringLiteral("it holds %1 bytes instead of %2").arg(image.size()).arg(ImageLayout::Size);
    quint32 sum = 0;
    for (int i = ImageLayout::ParamOffset; i < ImageLayout::ChecksumOffset; ++i)
        sum += quint8(image[i]);
    const quint32 stored = qFromLittleEndian<quint32>(image.constData() + ImageLayout::ChecksumOffset);
    if (stored != sum)
        return QStringLiteral("its checksum %1 disagrees with the sum of its parameter bytes, %2")
            .arg(stored)
            .arg(sum);
    return {};
}
