// The transport header: none, short or long (the meter's own identity), its configuration field
// with the security mode and the encrypted length, and the IV of mode 5.
#include "wmbus/LayerReader.h"

#include "base/Error.h"
#include "wmbus/TelegramBytes.h"

using TelegramBytes::at;
using TelegramBytes::le16;
using TelegramBytes::le32;

namespace {

constexpr qsizetype BlockSize = 16; // the configuration field counts the encrypted AES blocks
constexpr int ModeAesCbcIv = 5;
constexpr int ModeAesCbcDerived = 7;

void setIv(Telegram *t, QByteArrayView identity8, quint8 accessNumber) {
    for (int i = 0; i < 8; ++i) {
        t->iv[i] = at(identity8, i);
        t->iv[8 + i] = accessNumber;
    }
}

QString securityModeReason(int mode) {
    const char *name = mode == 2 || mode == 3 ? "DES" : mode == 13 ? "TLS" : nullptr;
    return name ? QStringLiteral("security mode %1 (%2)").arg(mode).arg(QLatin1String(name))
                : QStringLiteral("security mode %1").arg(mode);
}

// The transport headers of EN 13757-3 that carry a configuration field: the full, compact and
// format frames, each without, with a short and with a long header.
enum class TransportHeader { None, Short, Long, NotTransport };

TransportHeader transportHeader(quint8 ci) {
    switch (ci) {
    case 0x78: // full frame
    case 0x79: // compact frame
    case 0x69: // format frame
        return TransportHeader::None;
    case 0x7A:
    case 0x7B:
    case 0x6A:
        return TransportHeader::Short;
    case 0x72:
    case 0x73:
    case 0x6B:
        return TransportHeader::Long;
    default:
        break;
    }
    return TransportHeader::NotTransport;
}

} // namespace

bool LayerReader::readTransport(qsizetype ci) {
    const quint8 code = at(m_f, ci);
    const TransportHeader header = transportHeader(code);
    if (header == TransportHeader::NotTransport) {
        if (code >= 0xA0 && code <= 0xB7)
            return unsupported(m_t, QStringLiteral("manufacturer-specific ") + ciText(code));
        return unsupported(m_t, ciText(code) + QStringLiteral(", which this program does not read"));
    }
    m_t->transportCiOffset = ci;
    if (header == TransportHeader::None) {
        m_t->transportDataOffset = ci + 1;
        return true;
    }
    const bool isLong = header == TransportHeader::Long;
    if (!need(ci, isLong ? 12 : 4, isLong ? "long header" : "short header"))
        return false;
    qsizetype pos = ci + 1;
    QByteArray identity = m_f.sliced(2, 8).toByteArray(); // M, A as sent
    if (isLong) {
        m_t->hasLongHeader = true;
        m_t->headerAddress = le32(m_f, pos);
        m_t->headerManufacturer = le16(m_f, pos + 4);
        m_t->headerVersion = at(m_f, pos + 6);
        m_t->headerDeviceType = at(m_f, pos + 7);
        identity = m_f.sliced(pos + 4, 2).toByteArray() + m_f.sliced(pos, 4).toByteArray() +
                   m_f.sliced(pos + 6, 2).toByteArray();
        pos += 8;
    }
    const quint8 access = at(m_f, pos);
    m_t->transportStatusOffset = pos + 1;
    const quint16 config = le16(m_f, pos + 2);
    pos += 4;
    const int mode = (config >> 8) & 0x1F;
    m_t->securityMode = mode;
    if (mode == 0) {
        m_t->security = TelegramSecurity::None;
        m_t->transportDataOffset = pos;
        return true;
    }
    if (mode == ModeAesCbcDerived) {
        // The configuration field extension (key id, key derivation) follows.
        if (!need(ci, pos - ci, "configuration field extension"))
            return false;
        if (!m_t->afl.messageCounter)
            return unsupported(m_t, QStringLiteral("security mode 7 without the message counter of an "
                                                   "authentication and fragmentation layer"));
        if (!m_t->afl.mac.isEmpty() && !m_t->afl.macIsCmac())
            return unsupported(m_t,
                               QStringLiteral("authentication type %1").arg(m_t->afl.authenticationType));
        pos += 1;
        m_t->security = TelegramSecurity::AesCbcDerived;
        m_t->iv = AesIv{};
    } else if (mode == ModeAesCbcIv) {
        m_t->security = TelegramSecurity::AesCbcIv;
        setIv(m_t, identity, access);
    } else {
        return unsupported(m_t, securityModeReason(mode));
    }
    m_t->encryptedOffset = pos;
    m_t->transportDataOffset = pos;
    m_t->encryptedLength = ((config >> 4) & 0x0F) * BlockSize;
    if (pos + m_t->encryptedLength > m_f.size())
        return failWith(m_error, QStringLiteral("the header announces %1 encrypted bytes, but %2 follow")
                                     .arg(m_t->encryptedLength)
                                     .arg(m_f.size() - pos));
    return true;
}
