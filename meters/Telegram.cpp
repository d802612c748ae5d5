#include "meters/Telegram.h"

#include "common/Error.h"
#include "meters/MeterIdentity.h"
#include "meters/WmbusCrc.h"

namespace {

constexpr qsizetype FirstBlock = 10; // L, C, M (2), A (6): the first block of format A
constexpr qsizetype BlockSize = 16;
constexpr qsizetype CiOffset = 10;
constexpr quint8 CiNoHeader = 0x78;
constexpr quint8 CiShortHeader = 0x7A;
constexpr quint8 CiLongHeader = 0x72;
constexpr quint8 CiEllShort = 0x8C;
constexpr quint8 CiEllAes = 0x8D;
constexpr int ModeAesCbcIv = 5;
constexpr int EllEncAesCtr = 1;

quint8 at(QByteArrayView bytes, qsizetype i) {
    return quint8(bytes[i]);
}

quint32 le32(QByteArrayView bytes, qsizetype i) {
    return quint32(at(bytes, i)) | quint32(at(bytes, i + 1)) << 8 | quint32(at(bytes, i + 2)) << 16 |
           quint32(at(bytes, i + 3)) << 24;
}

quint16 le16(QByteArrayView bytes, qsizetype i) {
    return quint16(at(bytes, i) | at(bytes, i + 1) << 8);
}

// The length of a frame in format A whose length byte is l: every block followed by two CRC bytes.
qsizetype formatALength(int l) {
    const qsizetype rest = l + 1 - FirstBlock;
    return l + 1 + 2 * (1 + (rest + BlockSize - 1) / BlockSize);
}

// Removes and checks the block CRCs of format A (high byte first).
bool stripBlockCrcs(QByteArrayView input, QByteArray *frame, QString *error) {
    frame->clear();
    qsizetype pos = 0;
    int block = 1;
    while (pos < input.size()) {
        const qsizetype size = std::min(pos == 0 ? FirstBlock : BlockSize, input.size() - pos - 2);
        if (size <= 0)
            return failWith(error, QStringLiteral("block %1 holds no data").arg(block));
        const QByteArrayView data = input.sliced(pos, size);
        const quint16 sent = quint16(at(input, pos + size) << 8 | at(input, pos + size + 1));
        if (wmbusCrc(data) != sent)
            return failWith(error, QStringLiteral("the CRC of block %1 does not check").arg(block));
        frame->append(data.data(), data.size());
        pos += size + 2;
        ++block;
    }
    return true;
}

void setIv(Telegram *t, QByteArrayView identity8, quint8 accessNumber) {
    for (int i = 0; i < 8; ++i) {
        t->iv[i] = at(identity8, i);
        t->iv[8 + i] = accessNumber;
    }
}

// The transport layer from the CI field at ci on; ellAllowed stops a second extended link layer.
bool decodeTransport(Telegram *t, qsizetype ci, bool ellAllowed, QString *error) {
    const QByteArrayView f(t->frame);
    const auto need = [&](qsizetype count, const char *what) {
        if (ci + 1 + count <= f.size())
            return true;
        return failWith(error, QStringLiteral("the telegram ends inside its %1 (CI %2 needs %3 more bytes)")
                                   .arg(QLatin1String(what), MeterIdentity::hexText(at(f, ci), 2))
                                   .arg(ci + 1 + count - f.size()));
    };
    const quint8 code = at(f, ci);
    if (code == CiNoHeader)
        return true;
    if (code == CiShortHeader || code == CiLongHeader) {
        const bool isLong = code == CiLongHeader;
        if (!need(isLong ? 12 : 4, isLong ? "long header" : "short header"))
            return false;
        qsizetype pos = ci + 1;
        QByteArray identity = f.sliced(2, 8).toByteArray(); // M, A as sent
        if (isLong) {
            t->hasLongHeader = true;
            t->headerAddress = le32(f, pos);
            t->headerManufacturer = le16(f, pos + 4);
            t->headerVersion = at(f, pos + 6);
            t->headerDeviceType = at(f, pos + 7);
            identity = f.sliced(pos + 4, 2).toByteArray() + f.sliced(pos, 4).toByteArray() +
                       f.sliced(pos + 6, 2).toByteArray();
            pos += 8;
        }
        const quint8 access = at(f, pos);
        const quint16 config = le16(f, pos + 2);
        pos += 4;
        t->securityMode = (config >> 8) & 0x1F;
        if (t->securityMode == 0) {
            t->security = TelegramSecurity::None;
            return true;
        }
        if (t->securityMode != ModeAesCbcIv) {
            t->security = TelegramSecurity::Unsupported;
            return true;
        }
        t->security = TelegramSecurity::AesCbcIv;
        t->encryptedOffset = pos;
        t->encryptedLength = ((config >> 4) & 0x0F) * BlockSize;
        if (pos + t->encryptedLength > f.size())
            return failWith(error, QStringLiteral("the header announces %1 encrypted bytes, but %2 follow")
                                       .arg(t->encryptedLength)
                                       .arg(f.size() - pos));
        setIv(t, identity, access);
        return true;
    }
    if (ellAllowed && code == CiEllShort) {
        if (!need(3, "extended link layer"))
            return false;
        return decodeTransport(t, ci + 3, false, error);
    }
    if (ellAllowed && code == CiEllAes) {
        if (!need(8, "extended link layer")) // CC, ACC, SN (4), payload CRC (2)
            return false;
        const quint8 cc = at(f, ci + 1);
        const quint32 session = le32(f, ci + 3);
        t->securityMode = int(session >> 29);
        if (t->securityMode == 0) {
            t->security = TelegramSecurity::None;
            return true;
        }
        if (t->securityMode != EllEncAesCtr) {
            t->security = TelegramSecurity::Unsupported;
            return true;
        }
        t->security = TelegramSecurity::AesCtrEll;
        t->encryptedOffset = ci + 7;
        t->encryptedLength = f.size() - t->encryptedOffset;
        // Counter block: M, A, CC, SN, then the frame number and block counter (zero).
        const QByteArrayView identity = f.sliced(2, 8);
        for (int i = 0; i < 8; ++i)
            t->iv[i] = at(identity, i);
        t->iv[8] = cc;
        for (int i = 0; i < 4; ++i)
            t->iv[9 + i] = at(f, ci + 3 + i);
        t->iv[13] = t->iv[14] = t->iv[15] = 0;
        return true;
    }
    t->security = TelegramSecurity::Unsupported;
    return true;
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

bool parseTelegramHex(QStringView text, QByteArray *bytes, QString *error) {
    QStringView rest = text.trimmed();
    if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        rest = rest.sliced(2);
    QByteArray out;
    int high = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c.isSpace() || c == u':') {
            continue;
        }
        const int value = hexValue(c);
        if (value < 0)
            return failWith(error, QStringLiteral("'%1' is no hexadecimal digit").arg(c));
        if (high < 0) {
            high = value;
        } else {
            out.append(char(high << 4 | value));
            high = -1;
        }
    }
    if (high >= 0)
        return failWith(error, QStringLiteral("an odd number of hexadecimal digits"));
    if (out.isEmpty())
        return failWith(error, QStringLiteral("no hexadecimal digits"));
    *bytes = out;
    return true;
}

bool decodeTelegram(QByteArrayView bytes, Telegram *telegram, QString *error) {
    if (bytes.isEmpty())
        return failWith(error, QStringLiteral("no bytes"));
    const int l = at(bytes, 0);
    Telegram t;
    if (bytes.size() == l + 1) {
        t.frame = bytes.toByteArray();
    } else if (l >= FirstBlock && bytes.size() == formatALength(l)) {
        if (!stripBlockCrcs(bytes, &t.frame, error))
            return false;
        t.hadBlockCrcs = true;
    } else {
        return failWith(error, l >= FirstBlock
                                   ? QStringLiteral("the length byte %1 calls for %2 bytes (%3 with block "
                                                    "CRCs), but there are %4")
                                         .arg(MeterIdentity::hexText(quint32(l), 2))
                                         .arg(l + 1)
                                         .arg(formatALength(l))
                                         .arg(bytes.size())
                                   : QStringLiteral("the length byte %1 calls for %2 bytes, but there are %3")
                                         .arg(MeterIdentity::hexText(quint32(l), 2))
                                         .arg(l + 1)
                                         .arg(bytes.size()));
    }
    if (t.frame.size() < CiOffset + 1)
        return failWith(
            error,
            QStringLiteral("too short for a telegram: %1 bytes, at least 11 needed").arg(t.frame.size()));
    const QByteArrayView f(t.frame);
    t.cField = at(f, 1);
    t.manufacturer = le16(f, 2);
    t.address = le32(f, 4);
    t.version = at(f, 8);
    t.deviceType = at(f, 9);
    t.ci = at(f, CiOffset);
    if (!decodeTransport(&t, CiOffset, true, error))
        return false;
    *telegram = t;
    return true;
}

bool decodeTelegramText(QStringView text, Telegram *telegram, QString *error) {
    QByteArray bytes;
    return parseTelegramHex(text, &bytes, error) && decodeTelegram(bytes, telegram, error);
}

KeyVerdict telegramKeyVerdict(const Telegram &telegram, const std::optional<AesKey> &key) {
    if (telegram.security == TelegramSecurity::Unsupported)
        return KeyVerdict::Unsupported;
    if (telegram.security == TelegramSecurity::None || telegram.encryptedLength == 0)
        return KeyVerdict::NotNeeded;
    if (!key)
        return KeyVerdict::NotGiven;
    const QByteArrayView data =
        QByteArrayView(telegram.frame).sliced(telegram.encryptedOffset, telegram.encryptedLength);
    if (telegram.security == TelegramSecurity::AesCbcIv) {
        const auto plain = aes128CbcDecrypt(*key, telegram.iv, data);
        return plain && plain->startsWith("\x2F\x2F") ? KeyVerdict::Correct : KeyVerdict::Wrong;
    }
    const auto plain = aes128Ctr(*key, telegram.iv, data);
    if (!plain || plain->size() < 2)
        return KeyVerdict::Wrong;
    const quint16 crc = wmbusCrc(QByteArrayView(*plain).sliced(2));
    const quint8 first = quint8(plain->at(0));
    const quint8 second = quint8(plain->at(1));
    // Receivers print the payload CRC in either byte order; both are taken.
    const bool checks = crc == quint16(first | second << 8) || crc == quint16(first << 8 | second);
    return checks ? KeyVerdict::Correct : KeyVerdict::Wrong;
}

QString securityName(TelegramSecurity security) {
    switch (security) {
    case TelegramSecurity::None:
        return QStringLiteral("none");
    case TelegramSecurity::AesCbcIv:
        return QStringLiteral("aes-cbc-iv");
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
    case KeyVerdict::Unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}
