#include "wmbus/Telegram.h"

#include "base/Error.h"
#include "wmbus/AesCmac.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/WmbusCrc.h"

namespace {

constexpr qsizetype FirstBlock = 10; // L, C, M (2), A (6): the first block of formats A and B
constexpr qsizetype BlockSize = 16;
// Format B: one CRC closes blocks 1 and 2 (at most 126 bytes with the length byte), a second one
// the third block, which holds at least one byte.
constexpr qsizetype FormatBFirstPart = 126;
constexpr qsizetype CiOffset = 10;
constexpr quint8 CiEllShort = 0x8C;   // CC, ACC
constexpr quint8 CiEllSession = 0x8D; // CC, ACC, SN (4), payload CRC (2)
constexpr quint8 CiEllAddress = 0x8E; // CC, ACC, M2 (2), A2 (6)
constexpr quint8 CiAfl = 0x90;
constexpr int ModeAesCbcIv = 5;
constexpr int ModeAesCbcDerived = 7;
constexpr int EllEncAesCtr = 1;
// The communication-control bits a repeater may set on the way: hop (H) and repeated access (R).
constexpr quint8 CcRelayBits = 0x10 | 0x02;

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

QString ciText(quint8 ci) {
    return QStringLiteral("CI ") + MeterIdentity::hexText(ci, 2);
}

// The length of a frame in format A whose length byte is l: every block followed by two CRC bytes.
qsizetype formatALength(int l) {
    const qsizetype rest = l + 1 - FirstBlock;
    return l + 1 + 2 * (1 + (rest + BlockSize - 1) / BlockSize);
}

bool crcFollows(QByteArrayView input, qsizetype pos, qsizetype size) {
    return wmbusCrc(input.sliced(pos, size)) ==
           quint16(at(input, pos + size) << 8 | at(input, pos + size + 1));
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
        if (!crcFollows(input, pos, size))
            return failWith(error, QStringLiteral("the CRC of block %1 does not check").arg(block));
        frame->append(input.sliced(pos, size).data(), size);
        pos += size + 2;
        ++block;
    }
    return true;
}

enum class FormatB { No, Yes, Damaged };

// Whether a frame whose length byte counts all its bytes is in format B, and then the frame without
// its CRCs and with its length byte counting without them. A long frame whose first CRC checks and
// whose second does not is a damaged one in format B, not a frame without CRCs.
FormatB stripFormatB(QByteArrayView input, QByteArray *frame) {
    const qsizetype size = input.size();
    if (size < FirstBlock + 1 + 2 || (size > FormatBFirstPart + 2 && size < FormatBFirstPart + 2 + 3))
        return FormatB::No;
    if (size <= FormatBFirstPart + 2) {
        if (!crcFollows(input, 0, size - 2))
            return FormatB::No;
        *frame = input.first(size - 2).toByteArray();
    } else {
        if (!crcFollows(input, 0, FormatBFirstPart))
            return FormatB::No;
        const qsizetype rest = size - FormatBFirstPart - 2 - 2;
        if (!crcFollows(input, FormatBFirstPart + 2, rest))
            return FormatB::Damaged;
        *frame = input.first(FormatBFirstPart).toByteArray() +
                 input.sliced(FormatBFirstPart + 2, rest).toByteArray();
    }
    (*frame)[0] = char(frame->size() - 1);
    return FormatB::Yes;
}

void setIv(Telegram *t, QByteArrayView identity8, quint8 accessNumber) {
    for (int i = 0; i < 8; ++i) {
        t->iv[i] = at(identity8, i);
        t->iv[8 + i] = accessNumber;
    }
}

bool unsupported(Telegram *t, const QString &reason) {
    t->security = TelegramSecurity::Unsupported;
    t->unsupportedReason = reason;
    return true;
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

// Reads the layers from the CI field at ci on: at most one extended link layer, at most one
// authentication and fragmentation layer, then the transport header.
class LayerReader {
public:
    LayerReader(Telegram *t, QString *error) : m_t(t), m_f(t->frame), m_error(error) {}

    bool read(qsizetype ci) {
        bool ellSeen = false;
        for (;;) {
            if (ci == m_f.size()) // a layer without anything behind it: no data, so nothing encrypted
                return true;
            const quint8 code = at(m_f, ci);
            const bool isEll = code == CiEllShort || code == CiEllSession || code == CiEllAddress;
            if (isEll && !ellSeen && !m_t->afl.present) {
                ellSeen = true;
                std::optional<qsizetype> next;
                if (!readEll(ci, &next))
                    return false;
                if (!next)
                    return true;
                ci = *next;
            } else if (code == CiAfl && !m_t->afl.present) {
                if (!readAfl(ci))
                    return false;
                if (m_t->security == TelegramSecurity::Unsupported)
                    return true;
                ci = m_t->afl.tplOffset;
            } else {
                return readTransport(ci);
            }
        }
    }

private:
    // Fails unless count bytes follow the CI field at ci.
    bool need(qsizetype ci, qsizetype count, const char *what) const {
        if (ci + 1 + count <= m_f.size())
            return true;
        return failWith(m_error, QStringLiteral("the telegram ends inside its %1 (%2 needs %3 more bytes)")
                                     .arg(QLatin1String(what), ciText(at(m_f, ci)))
                                     .arg(ci + 1 + count - m_f.size()));
    }

    // *next: the CI field that follows an unencrypted extended link layer; nothing when the layer
    // encrypts what follows (and then decides the security itself).
    bool readEll(qsizetype ci, std::optional<qsizetype> *next) {
        const quint8 code = at(m_f, ci);
        if (code == CiEllShort) {
            if (!need(ci, 2, "extended link layer"))
                return false;
            *next = ci + 3;
            return true;
        }
        if (code == CiEllAddress) {
            if (!need(ci, 10, "extended link layer"))
                return false;
            *next = ci + 11;
            return true;
        }
        if (!need(ci, 8, "extended link layer")) // CC, ACC, SN (4), payload CRC (2)
            return false;
        const quint8 cc = at(m_f, ci + 1);
        const int encryption = int(le32(m_f, ci + 3) >> 29);
        if (encryption == 0) {
            *next = ci + 9;
            return true;
        }
        if (encryption != EllEncAesCtr)
            return unsupported(m_t, QStringLiteral("extended link layer encryption %1").arg(encryption));
        m_t->security = TelegramSecurity::AesCtrEll;
        m_t->encryptedOffset = ci + 7;
        m_t->encryptedLength = m_f.size() - m_t->encryptedOffset;
        // Counter block: M, A, CC, SN, then the frame number and block counter (zero). CC enters
        // without its hop and repeated-access bits: EN 13757-4 builds the counter block of the
        // extended link layer's AES-CTR from CC with H and R set to zero, as a repeater sets them on
        // a telegram it relays, after the meter encrypted it.
        const QByteArrayView identity = m_f.sliced(2, 8);
        for (int i = 0; i < 8; ++i)
            m_t->iv[i] = at(identity, i);
        m_t->iv[8] = quint8(cc & ~CcRelayBits);
        for (int i = 0; i < 4; ++i)
            m_t->iv[9 + i] = at(m_f, ci + 3 + i);
        m_t->iv[13] = m_t->iv[14] = m_t->iv[15] = 0;
        return true;
    }

    // AFL.L, then the fields its control field (FCL) names: message control (MCL), key information
    // (KI), message counter (MCR), MAC, message length (ML).
    bool readAfl(qsizetype ci) {
        if (!need(ci, 1, "authentication and fragmentation layer"))
            return false;
        const qsizetype length = at(m_f, ci + 1);
        if (!need(ci, 1 + length, "authentication and fragmentation layer"))
            return false;
        TelegramAfl &afl = m_t->afl;
        afl.present = true;
        afl.tplOffset = ci + 2 + length;
        if (length < 2)
            return failWith(
                m_error, QStringLiteral("the authentication and fragmentation layer has no control field"));
        const qsizetype start = ci + 2;
        const quint16 fcl = le16(m_f, start);
        const bool moreFragments = fcl & 0x4000;
        const bool hasMcl = fcl & 0x2000, hasMl = fcl & 0x1000, hasMcr = fcl & 0x0800;
        const bool hasMac = fcl & 0x0400, hasKi = fcl & 0x0200;
        const qsizetype fixed = 2 + (hasMcl ? 1 : 0) + (hasKi ? 2 : 0) + (hasMcr ? 4 : 0) + (hasMl ? 2 : 0);
        const qsizetype macLength = hasMac ? length - fixed : 0;
        if (macLength < 0 || (!hasMac && length != fixed))
            return failWith(m_error,
                            QStringLiteral("the authentication and fragmentation layer's fields take %1 "
                                           "bytes, but its length is %2")
                                .arg(fixed)
                                .arg(length));
        qsizetype pos = start + 2;
        const quint8 mcl = hasMcl ? at(m_f, pos) : 0;
        if (hasMcl)
            afl.macFields.append(char(mcl));
        pos += hasMcl ? 1 : 0;
        // MCL: the MAC covers the key information (bit 4), the counter (bit 5), the length (bit 6).
        const auto field = [&](bool present, qsizetype size, bool coveredByMac) {
            const qsizetype offset = pos;
            if (present && coveredByMac)
                afl.macFields.append(m_f.sliced(pos, size).data(), size);
            pos += present ? size : 0;
            return offset;
        };
        field(hasKi, 2, mcl & 0x10);
        const qsizetype mcr = field(hasMcr, 4, mcl & 0x20);
        const qsizetype mac = field(hasMac, macLength, false);
        field(hasMl, 2, mcl & 0x40);
        if (hasMcr)
            afl.messageCounter = le32(m_f, mcr);
        if (hasMac) {
            afl.authenticationType = mcl & 0x0F;
            afl.mac = m_f.sliced(mac, macLength).toByteArray();
            const qsizetype cmacLength = (afl.authenticationType - 3) * 4; // 4, 8, 12, 16
            if (afl.macIsCmac() && macLength != cmacLength)
                return failWith(m_error,
                                QStringLiteral("the MAC has %1 bytes, but its authentication type %2 "
                                               "calls for %3")
                                    .arg(macLength)
                                    .arg(afl.authenticationType)
                                    .arg(cmacLength));
        }
        if (moreFragments)
            return unsupported(m_t, QStringLiteral("a fragment of a longer message"));
        return true;
    }

    bool readTransport(qsizetype ci) {
        const quint8 code = at(m_f, ci);
        const TransportHeader header = transportHeader(code);
        if (header == TransportHeader::NotTransport) {
            if (code >= 0xA0 && code <= 0xB7)
                return unsupported(m_t, QStringLiteral("manufacturer-specific ") + ciText(code));
            return unsupported(m_t, ciText(code) + QStringLiteral(", which this program does not read"));
        }
        if (header == TransportHeader::None)
            return true;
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
        const quint16 config = le16(m_f, pos + 2);
        pos += 4;
        const int mode = (config >> 8) & 0x1F;
        m_t->securityMode = mode;
        if (mode == 0) {
            m_t->security = TelegramSecurity::None;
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
        m_t->encryptedLength = ((config >> 4) & 0x0F) * BlockSize;
        if (pos + m_t->encryptedLength > m_f.size())
            return failWith(m_error, QStringLiteral("the header announces %1 encrypted bytes, but %2 follow")
                                         .arg(m_t->encryptedLength)
                                         .arg(m_f.size() - pos));
        return true;
    }

    Telegram *m_t;
    QByteArrayView m_f;
    QString *m_error;
};

// Mode 7: the message's keys from the meter's key, by AES-CMAC over the derivation constant (0x00
// encryption, 0x01 MAC, from the meter), the message counter and the meter's id as sent, padded
// with 0x07 to a block; the MAC over the AFL's covered fields and the transport layer as sent.
KeyVerdict derivedKeyVerdict(const Telegram &t, const AesKey &key) {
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
    return plain && plain->startsWith("\x2F\x2F") ? KeyVerdict::Correct : KeyVerdict::Wrong;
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
    FormatB formatB = FormatB::No;
    if (bytes.size() == l + 1 && (formatB = stripFormatB(bytes, &t.frame)) == FormatB::Damaged)
        return failWith(error,
                        QStringLiteral("frame format B: the CRC of its first 126 bytes checks, the one "
                                       "at its end does not"));
    if (formatB == FormatB::Yes) {
        t.frameFormat = TelegramFrame::FormatB;
    } else if (bytes.size() == l + 1) {
        t.frame = bytes.toByteArray();
    } else if (l >= FirstBlock && bytes.size() == formatALength(l)) {
        if (!stripBlockCrcs(bytes, &t.frame, error))
            return false;
        t.frameFormat = TelegramFrame::FormatA;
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
    if (!LayerReader(&t, error).read(CiOffset))
        return false;
    *telegram = t;
    return true;
}

bool decodeTelegramText(QStringView text, Telegram *telegram, QString *error) {
    if (text.size() > MaxTelegramTextLength)
        return failWith(error, QStringLiteral("longer than %1 characters").arg(MaxTelegramTextLength));
    QByteArray bytes;
    return parseTelegramHex(text, &bytes, error) && decodeTelegram(bytes, telegram, error);
}

KeyVerdict telegramKeyVerdict(const Telegram &telegram, const std::optional<AesKey> &key) {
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
        return derivedKeyVerdict(telegram, *key);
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
    case KeyVerdict::Unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}
