#pragma once
// The byte readers the telegram's layers share: one byte, and the little-endian fields of the
// link layer and the headers behind it. Only wmbus/ uses them; the caller keeps within the bytes.

#include <QByteArrayView>
#include <QtGlobal>

namespace TelegramBytes {

inline quint8 at(QByteArrayView bytes, qsizetype i) {
    return quint8(bytes[i]);
}

inline quint32 le32(QByteArrayView bytes, qsizetype i) {
    return quint32(at(bytes, i)) | quint32(at(bytes, i + 1)) << 8 | quint32(at(bytes, i + 2)) << 16 |
           quint32(at(bytes, i + 3)) << 24;
}

inline quint16 le16(QByteArrayView bytes, qsizetype i) {
    return quint16(at(bytes, i) | at(bytes, i + 1) << 8);
}

} // namespace TelegramBytes
