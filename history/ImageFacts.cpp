#include "history/ImageFacts.h"

#include "files/BoundedFile.h"
#include "image/ImageLayout.h"

#include <QCryptographicHash>

ImageFacts ImageFacts::of(const QString &bankBinPath) {
    ImageFacts facts;
    QByteArray bytes;
    if (!BoundedFile::readFile(bankBinPath, ImageLayout::Size, &bytes) || bytes.size() != ImageLayout::Size)
        return facts;
    facts.present = true;
    facts.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    quint32 sum = 0;
    for (int i = ImageLayout::ChecksumSize - 1; i >= 0; --i) // stored low byte first
        sum = (sum << 8) | quint8(bytes.at(ImageLayout::ChecksumOffset + i));
    facts.checksum = QStringLiteral("0x") + QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')).toUpper();
    return facts;
}
