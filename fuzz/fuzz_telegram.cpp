// Any bytes as a captured telegram, both as raw bytes and as hex text: decoding never reads out of
// bounds, a decoded frame is exactly as long as its length byte says and holds its encrypted part,
// and a key verdict comes only from a decoded telegram and agrees with its security (a reason for
// each unsupported one); the layers found lie inside the frame.
#include "wmbus/Telegram.h"
#include "wmbus/WmbusCrc.h"

namespace {

bool crcAt(QByteArrayView frame, qsizetype size) {
    return size > 0 && frame.size() >= size + 2 &&
           wmbusCrc(frame.first(size)) == quint16(quint8(frame[size]) << 8 | quint8(frame[size + 1]));
}

void checkDecoded(const Telegram &t) {
    if (t.frame.size() != qsizetype(quint8(t.frame.at(0))) + 1 || t.frame.size() < 11)
        __builtin_trap();
    if (t.encryptedOffset < 0 || t.encryptedLength < 0 ||
        t.encryptedOffset + t.encryptedLength > t.frame.size())
        __builtin_trap();
    AesKey key{};
    key[0] = 0x5A;
    const KeyVerdict withKey = telegramKeyVerdict(t, key);
    const KeyVerdict without = telegramKeyVerdict(t, std::nullopt);
    if (withKey == KeyVerdict::NotGiven || without == KeyVerdict::Correct || without == KeyVerdict::Wrong)
        __builtin_trap();
    if (t.security == TelegramSecurity::None &&
        (withKey != KeyVerdict::NotNeeded || without != KeyVerdict::NotNeeded))
        __builtin_trap();
    if ((t.security == TelegramSecurity::Unsupported) != (withKey == KeyVerdict::Unsupported) ||
        (t.security == TelegramSecurity::Unsupported) == t.unsupportedReason.isEmpty())
        __builtin_trap();
    if (t.afl.present && (t.afl.tplOffset < 11 || t.afl.tplOffset > t.frame.size()))
        __builtin_trap();
    // The frame without CRCs decodes to the same telegram, unless bytes of it happen to sit as CRCs
    // where format B has them.
    if (crcAt(t.frame, t.frame.size() - 2) || crcAt(t.frame, 126))
        return;
    Telegram again;
    if (!decodeTelegram(t.frame, &again, nullptr) || again.frame != t.frame || again.security != t.security ||
        again.ci != t.ci || again.address != t.address || again.securityMode != t.securityMode)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Telegram t;
    QString error;
    if (decodeTelegram(bytes, &t, &error))
        checkDecoded(t);
    else if (error.isEmpty())
        __builtin_trap();
    Telegram fromText;
    if (decodeTelegramText(QString::fromLatin1(bytes), &fromText, nullptr))
        checkDecoded(fromText);
    return 0;
}
