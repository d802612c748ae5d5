#include "history/KeyFingerprint.h"

#include "meters/TelegramCheck.h"

#include <QCryptographicHash>

QString keyFingerprint(const AesKey &key) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(key.data()), qsizetype(key.size())),
        QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(4).toHex());
}

QString rowKeyFingerprint(const AccessRow &row) {
    const std::optional<AesKey> key = rowKey(row);
    return key ? keyFingerprint(*key) : QString();
}
