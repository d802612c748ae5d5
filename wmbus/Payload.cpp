// Where a telegram's application data starts (where the transport layer's reader found it), and
// its decryption.
#include "wmbus/Payload.h"

#include "base/Error.h"
#include "wmbus/KeyOpening.h"

namespace {

constexpr qsizetype CiOffset = 10;

struct TransportPlace {
    qsizetype ci = 0;
    qsizetype data = 0;       // the first byte after the header (and its configuration extension)
    qsizetype status = -1;    // the status byte, -1 without one
    bool recordFrame = false; // 0x78, 0x7A, 0x72: data records follow
};

std::optional<TransportPlace> transportPlace(const Telegram &t) {
    if (t.transportCiOffset < 0 || t.transportDataOffset < 0 || t.transportDataOffset > t.frame.size())
        return std::nullopt;
    TransportPlace place;
    place.ci = t.transportCiOffset;
    const quint8 code = quint8(t.frame.at(place.ci));
    place.recordFrame = code == 0x78 || code == 0x7A || code == 0x72;
    place.data = t.transportDataOffset;
    place.status = t.transportStatusOffset;
    return place;
}

// What the opening found beside the data: the key's verdict and the transport header's CI.
struct Opening {
    bool anyFrame = false; // compact and format frames too: their caller reads what follows
    KeyVerdict verdict = KeyVerdict::NotGiven;
    quint8 ci = 0;
};

bool clearPayload(const Telegram &t, Opening *o, QByteArray *payload, QString *error) {
    const auto place = transportPlace(t);
    if (!place)
        return failWith(error, QStringLiteral("the telegram carries no application data"));
    o->ci = quint8(t.frame.at(place->ci));
    if (!place->recordFrame && !o->anyFrame)
        return failWith(error, QStringLiteral("CI 0x%1 carries no data records of its own")
                                   .arg(QString::number(o->ci, 16).toUpper()));
    *payload = t.frame.sliced(place->data);
    return true;
}

// The key's verdict and the data from one decryption (wmbus/KeyOpening.h).
bool payloadOf(const Telegram &t, const std::optional<AesKey> &key, Opening *o, QByteArray *payload,
               QString *error, int depth) {
    if (t.security == TelegramSecurity::Unsupported) {
        o->verdict = KeyVerdict::Unsupported;
        return failWith(error, t.unsupportedReason);
    }
    if (t.security == TelegramSecurity::None) {
        o->verdict = KeyVerdict::NotNeeded;
        return clearPayload(t, o, payload, error);
    }
    if (t.security != TelegramSecurity::AesCtrEll) {
        if (const auto place = transportPlace(t))
            o->ci = quint8(t.frame.at(place->ci));
    }
    if (!key && t.encryptedLength > 0) {
        o->verdict = KeyVerdict::NotGiven;
        return failWith(error, QStringLiteral("the telegram is encrypted, and no key was given"));
    }
    QByteArray plain;
    o->verdict = keyVerdictOpening(t, key, &plain);
    const bool opens = o->verdict == KeyVerdict::Correct || o->verdict == KeyVerdict::CorrectNoMac;
    const QByteArrayView f(t.frame);
    if (t.security != TelegramSecurity::AesCtrEll) {
        if (t.encryptedLength == 0) {
            *payload = t.frame.sliced(t.encryptedOffset);
            return true;
        }
        if (!opens) {
            QString why;
            return failWith(error,
                            aesAvailable(&why) ? QStringLiteral("the key does not open the telegram") : why);
        }
        *payload = std::move(plain);
        payload->append(f.sliced(t.encryptedOffset + t.encryptedLength));
        return true;
    }
    // The extended link layer encrypts its payload CRC and the frame from the next CI field on:
    // the link layer with that plain text behind it is read as a telegram of its own.
    if (!opens || depth > 0)
        return failWith(error, QStringLiteral("the key does not open the telegram"));
    if (plain.size() < 3)
        return failWith(error, QStringLiteral("the extended link layer carries no application data"));
    QByteArray inner = t.frame.first(CiOffset) + plain.sliced(2);
    inner[0] = char(quint8(inner.size() - 1));
    Telegram innerTelegram;
    if (inner.size() > 256 || !decodeTelegram(inner, &innerTelegram, error))
        return failWith(error,
                        QStringLiteral("inside the extended link layer: ") + (error ? *error : QString()));
    const KeyVerdict outer = o->verdict;
    const bool ok = payloadOf(innerTelegram, key, o, payload, error, depth + 1);
    o->verdict = outer;
    return ok;
}

} // namespace

bool decryptedPayload(const Telegram &telegram, const std::optional<AesKey> &key, QByteArray *payload,
                      QString *error) {
    Opening opening;
    return payloadOf(telegram, key, &opening, payload, error, 0);
}

OpenedTelegram openTelegram(const Telegram &telegram, const std::optional<AesKey> &key) {
    OpenedTelegram result;
    Opening opening;
    opening.anyFrame = true;
    result.opened = payloadOf(telegram, key, &opening, &result.payload, &result.reason, 0);
    result.verdict = opening.verdict;
    result.transportCi = opening.ci;
    if (!result.opened)
        result.payload.clear();
    return result;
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
