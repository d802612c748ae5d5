// Where a telegram's application data starts, and its decryption. Telegram does not keep the
// transport header's position, so it is found again from the CI fields: the extended link layer
// (always at the first CI field), the authentication and fragmentation layer (its tplOffset),
// then the transport header.
#include "wmbus/Payload.h"

#include "base/Error.h"
#include "wmbus/AesCmac.h"

namespace {

constexpr qsizetype CiOffset = 10;

struct TransportPlace {
    qsizetype ci = 0;
    qsizetype data = 0;       // the first byte after the header (and its configuration extension)
    qsizetype status = -1;    // the status byte, -1 without one
    bool recordFrame = false; // 0x78, 0x7A, 0x72: data records follow
};

std::optional<TransportPlace> transportPlace(const Telegram &t) {
    const QByteArrayView f(t.frame);
    qsizetype ci = CiOffset;
    if (t.afl.present) {
        ci = t.afl.tplOffset;
    } else if (ci < f.size()) {
        const quint8 first = quint8(f[ci]);
        ci += first == 0x8C ? 3 : first == 0x8D ? 9 : first == 0x8E ? 11 : 0;
    }
    if (ci >= f.size())
        return std::nullopt;
    TransportPlace place;
    place.ci = ci;
    const quint8 code = quint8(f[ci]);
    const bool isShort = code == 0x7A || code == 0x7B || code == 0x6A;
    const bool isLong = code == 0x72 || code == 0x73 || code == 0x6B;
    place.recordFrame = code == 0x78 || code == 0x7A || code == 0x72;
    const qsizetype header = isLong ? 12 : isShort ? 4 : 0;
    place.data = ci + 1 + header + (t.securityMode == 7 ? 1 : 0);
    if (isShort || isLong)
        place.status = ci + header - 2; // ACC, then ST
    if (place.data > f.size())
        return std::nullopt;
    return place;
}

// Mode 7's encryption key: AES-CMAC of the meter's key over the derivation constant 0x00, the
// message counter and the meter's id, padded with 0x07 (as the key's verdict derives it).
std::optional<AesBlock> derivedEncryptionKey(const Telegram &t, const AesKey &key) {
    const quint32 id = t.hasLongHeader ? t.headerAddress : t.address;
    QByteArray input(16, '\x07');
    input[0] = 0x00;
    for (int i = 0; i < 4; ++i) {
        input[1 + i] = char(*t.afl.messageCounter >> (8 * i));
        input[5 + i] = char(id >> (8 * i));
    }
    return aes128Cmac(key, input);
}

bool cbcPayload(const Telegram &t, const AesKey &key, QByteArray *payload, QString *error) {
    const QByteArrayView f(t.frame);
    const QByteArrayView encrypted = f.sliced(t.encryptedOffset, t.encryptedLength);
    std::optional<QByteArray> plain;
    if (t.security == TelegramSecurity::AesCbcIv) {
        plain = aes128CbcDecrypt(key, t.iv, encrypted);
    } else {
        // The MAC and the 2F 2F are checked by the key's verdict; the derived key opens the data.
        if (telegramKeyVerdict(t, key) != KeyVerdict::Correct)
            return failWith(error, QStringLiteral("the key does not open the telegram"));
        const auto derived = derivedEncryptionKey(t, key);
        if (derived)
            plain = aes128CbcDecrypt(*derived, AesIv{}, encrypted);
    }
    QString why;
    if (!plain)
        return failWith(error,
                        aesAvailable(&why) ? QStringLiteral("the encrypted part cannot be decrypted") : why);
    if (!plain->startsWith("\x2F\x2F"))
        return failWith(error, QStringLiteral("the key does not open the telegram"));
    *payload = std::move(*plain);
    payload->append(f.sliced(t.encryptedOffset + t.encryptedLength));
    return true;
}

bool clearPayload(const Telegram &t, QByteArray *payload, QString *error) {
    const auto place = transportPlace(t);
    if (!place)
        return failWith(error, QStringLiteral("the telegram carries no application data"));
    if (!place->recordFrame)
        return failWith(error, QStringLiteral("CI 0x%1 carries no data records of its own")
                                   .arg(QString::number(quint8(t.frame.at(place->ci)), 16).toUpper()));
    *payload = t.frame.sliced(place->data);
    return true;
}

bool payloadOf(const Telegram &t, const std::optional<AesKey> &key, QString *error, QByteArray *payload,
               int depth) {
    if (t.security == TelegramSecurity::Unsupported)
        return failWith(error, t.unsupportedReason);
    if (t.security == TelegramSecurity::None)
        return clearPayload(t, payload, error);
    if (!key && t.encryptedLength > 0)
        return failWith(error, QStringLiteral("the telegram is encrypted, and no key was given"));
    if (t.security != TelegramSecurity::AesCtrEll) {
        if (t.encryptedLength == 0) {
            *payload = t.frame.sliced(t.encryptedOffset);
            return true;
        }
        return cbcPayload(t, *key, payload, error);
    }
    // The extended link layer encrypts its payload CRC and the frame from the next CI field on:
    // the link layer with that plain text behind it is read as a telegram of its own.
    if (telegramKeyVerdict(t, key) != KeyVerdict::Correct || depth > 0)
        return failWith(error, QStringLiteral("the key does not open the telegram"));
    const auto plain = aes128Ctr(*key, t.iv, QByteArrayView(t.frame).sliced(t.encryptedOffset));
    if (!plain || plain->size() < 3)
        return failWith(error, QStringLiteral("the extended link layer carries no application data"));
    QByteArray inner = t.frame.first(CiOffset) + plain->sliced(2);
    inner[0] = char(quint8(inner.size() - 1));
    Telegram innerTelegram;
    if (inner.size() > 256 || !decodeTelegram(inner, &innerTelegram, error))
        return failWith(error,
                        QStringLiteral("inside the extended link layer: ") + (error ? *error : QString()));
    return payloadOf(innerTelegram, key, error, payload, depth + 1);
}

} // namespace

bool decryptedPayload(const Telegram &telegram, const std::optional<AesKey> &key, QByteArray *payload,
                      QString *error) {
    return payloadOf(telegram, key, error, payload, 0);
}

std::optional<quint8> transportStatusByte(const Telegram &telegram) {
    if (telegram.security == TelegramSecurity::Unsupported ||
        telegram.security == TelegramSecurity::AesCtrEll)
        return std::nullopt;
    const auto place = transportPlace(telegram);
    if (!place || place->status < 0)
        return std::nullopt;
    return quint8(telegram.frame.at(place->status));
}
