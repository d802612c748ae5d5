// The key's verdict: whether a key opens the telegram, by the security its headers name (mode 5,
// mode 7 with its derived keys and the AFL's MAC, AES-CTR in the extended link layer), and the
// names the command line prints.
#include "wmbus/Telegram.h"

#include "wmbus/AesCmac.h"
#include "wmbus/KeyOpening.h"
#include "wmbus/WmbusCrc.h"

namespace {

// Mode 7: the message's keys from the meter's key, by AES-CMAC over the derivation constant (0x00
// encryption, 0x01 MAC, from the meter), the message counter and the meter's id as sent, padded
// with 0x07 to a block; the MAC over the AFL's covered fields and the transport layer as sent.
KeyVerdict derivedKeyVerdict(const Telegram &t, const AesKey &key, QByteArray *opened) {
    if (!t.afl.messageCounter)
        return KeyVerdict::Unsupported;
    const quint32 id = t.hasLongHeader ? t.headerAddress : t.address;
    const auto derived = [&](quint8 constant) {
        QByteArray input(16, '\x07');
        input[0] = char(constant);
        for (int i = 0; i < 4; ++i) {
            input[1 + i] = char(*t.afl.messageCounter >> (8 * i));
            input[5 + i] = char(id >> (8 * i));
        }
        return aes128Cmac(key, input);
    };
    if (!t.afl.mac.isEmpty()) {
        const auto macKey = derived(0x01);
        const auto tag =
            macKey ? aes128Cmac(*macKey, t.afl.macFields + t.frame.sliced(t.afl.tplOffset)) : std::nullopt;
        if (!tag || !std::equal(t.afl.mac.begin(), t.afl.mac.end(), tag->begin(),
                                [](char a, quint8 b) { return quint8(a) == b; }))
            return KeyVerdict::Wrong;
    }
    if (t.encryptedLength == 0)
        return KeyVerdict::Correct;
    const auto encryptionKey = derived(0x00);
    const auto plain =
        encryptionKey ? aes128CbcDecrypt(*encryptionKey, AesIv{},
                                         QByteArrayView(t.frame).sliced(t.encryptedOffset, t.encryptedLength))
                      : std::nullopt;
    if (!plain || !plain->startsWith("\x2F\x2F"))
        return KeyVerdict::Wrong;
    if (opened)
        *opened = std::move(*plain);
    // Two known bytes alone are no proof: one key in 65536 gives them.
    return t.afl.mac.isEmpty() ? KeyVerdict::CorrectNoMac : KeyVerdict::Correct;
}

} // namespace

KeyVerdict telegramKeyVerdict(const Telegram &telegram, const std::optional<AesKey> &key) {
    return keyVerdictOpening(telegram, key, nullptr);
}

KeyVerdict keyVerdictOpening(const Telegram &telegram, const std::optional<AesKey> &key, QByteArray *opened) {
    if (telegram.security == TelegramSecurity::Unsupported)
        return KeyVerdict::Unsupported;
    // Mode 7 without encrypted blocks may still carry a MAC, which only the right key makes.
    const bool authenticated =
        telegram.security == TelegramSecurity::AesCbcDerived && !telegram.afl.mac.isEmpty();
    if (telegram.security == TelegramSecurity::None || (telegram.encryptedLength == 0 && !authenticated))
        return KeyVerdict::NotNeeded;
    if (!key)
        return KeyVerdict::NotGiven;
    if (telegram.security == TelegramSecurity::AesCbcDerived)
        return derivedKeyVerdict(telegram, *key, opened);
    const QByteArrayView data =
        QByteArrayView(telegram.frame).sliced(telegram.encryptedOffset, telegram.encryptedLength);
    if (telegram.security == TelegramSecurity::AesCbcIv) {
        auto plain = aes128CbcDecrypt(*key, telegram.iv, data);
        if (!plain || !plain->startsWith("\x2F\x2F"))
            return KeyVerdict::Wrong;
        if (opened)
            *opened = std::move(*plain);
        return KeyVerdict::Correct;
    }
    auto plain = aes128Ctr(*key, telegram.iv, data);
    if (!plain || plain->size() < 2)
        return KeyVerdict::Wrong;
    const quint16 crc = wmbusCrc(QByteArrayView(*plain).sliced(2));
    const quint8 first = quint8(plain->at(0));
    const quint8 second = quint8(plain->at(1));
    // Receivers print the payload CRC in either byte order; both are taken.
    const bool checks = crc == quint16(first | second << 8) || crc == quint16(first << 8 | second);
    if (checks && opened)
        *opened = std::move(*plain);
    return checks ? KeyVerdict::Correct : KeyVerdict::Wrong;
}

QString securityName(TelegramSecurity security) {
    switch (security) {
    case TelegramSecurity::None:
        return QStringLiteral("none");
    case TelegramSecurity::AesCbcIv:
        return QStringLiteral("aes-cbc-iv");
    case TelegramSecurity::AesCbcDerived:
        return QStringLiteral("aes-cbc-derived");
    case TelegramSecurity::AesCtrEll:
        return QStringLiteral("aes-ctr-ell");
    case TelegramSecurity::Unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}

QString keyVerdictName(KeyVerdict verdict) {
    switch (verdict) {
    case KeyVerdict::Correct:
        return QStringLiteral("correct");
    case KeyVerdict::Wrong:
        return QStringLiteral("wrong");
    case KeyVerdict::NotNeeded:
        return QStringLiteral("not needed");
    case KeyVerdict::NotGiven:
        return QStringLiteral("not given");
    case KeyVerdict::CorrectNoMac:
        return QStringLiteral("decrypts, no MAC");
    case KeyVerdict::Unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}
