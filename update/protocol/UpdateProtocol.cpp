#include "update/protocol/UpdateProtocol.h"

#include <QStringDecoder>
#include <QtEndian>
#include <array>

namespace UpdateProtocol {

namespace {

constexpr char Magic[4] = {'T', 'G', 'U', 'P'};

void put16(QByteArray &out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 get32(const QByteArray &in, int at) {
    return qFromLittleEndian<quint32>(in.constData() + at);
}

} // namespace

namespace {
// The reflected CRC-32 table of polynomial 0xEDB88320: one lookup per byte instead of eight shifts.
constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    return table;
}
constexpr std::array<quint32, 256> CrcTable = makeCrcTable();
} // namespace

quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes)
        crc = CrcTable[(crc ^ quint8(c)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

int blockCount(qsizetype size) {
    return int((size + BlockSize - 1) / BlockSize);
}

QByteArray Message::encode() const {
    QByteArray out;
    out.reserve(HeaderSize + payload.size() + TrailerSize);
    out.append(Magic, 4);
    out.append(char(Version));
    out.append(char(quint8(type) | (reply ? ReplyFlag : 0)));
    out.append(char(target));
    out.append(char(status));
    put32(out, session);
    put32(out, sequence);
    put32(out, value);
    put32(out, extra);
    put16(out, quint16(payload.size()));
    out.append(payload);
    put32(out, crc32(out));
    return out;
}

std::optional<Message> Message::decode(const QByteArray &datagram) {
    if (datagram.size() < HeaderSize + TrailerSize || !datagram.startsWith(QByteArray(Magic, 4)) ||
        quint8(datagram[4]) != Version)
        return std::nullopt;
    const int length = qFromLittleEndian<quint16>(datagram.constData() + 24);
    if (length > BlockSize || datagram.size() != HeaderSize + length + TrailerSize)
        return std::nullopt;
    if (crc32(datagram.left(HeaderSize + length)) != get32(datagram, HeaderSize + length))
        return std::nullopt;
    const quint8 type = quint8(datagram[5]);
    return Message{.type = Type(type & ~ReplyFlag),
                   .reply = bool(type & ReplyFlag),
                   .target = Target(quint8(datagram[6])),
                   .status = Status(quint8(datagram[7])),
                   .session = get32(datagram, 8),
                   .sequence = get32(datagram, 12),
                   .value = get32(datagram, 16),
                   .extra = get32(datagram, 20),
                   .payload = datagram.mid(HeaderSize, length)};
}

Message Message::replyWith(Status replyStatus) const {
    return {.type = type,
            .reply = true,
            .target = target,
            .status = replyStatus,
            .session = session,
            .sequence = sequence};
}

QString statusText(Status status) {
    switch (status) {
    case Status::Ok:
        return QStringLiteral("done");
    case Status::BadRequest:
        return QStringLiteral("the device did not understand the request");
    case Status::NoTransfer:
        return QStringLiteral("the device has no transfer of this content under way");
    case Status::OutOfRange:
        return QStringLiteral("a block or size outside what the device accepts");
    case Status::Incomplete:
        return QStringLiteral("the device received an incomplete or damaged content");
    case Status::StorageFailed:
        return QStringLiteral("the device could not store the content");
    case Status::NothingStored:
        return QStringLiteral("the device holds no such content");
    case Status::ImageRefused:
        return QStringLiteral("the device refused the configuration image (size or checksum)");
    case Status::Busy:
        return QStringLiteral("the device is receiving a content from another sender");
    }
    return QStringLiteral("unknown status %1").arg(int(status));
}

QString targetName(Target target) {
    switch (target) {
    case Target::Firmware:
        return QStringLiteral("firmware");
    case Target::Configuration:
        return QStringLiteral("configuration");
    case Target::None:
        break;
    }
    return QStringLiteral("device");
}

} // namespace UpdateProtocol

QString UpdateProtocol::printableText(const QByteArray &bytes) {
    QString out;
    const auto escape = [&out](uint code) {
        out += code <= 0xFF ? QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'))
                            : QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
    };
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Not UTF-8: every byte outside printable ASCII is escaped.
        for (const char c : bytes) {
            const uchar b = uchar(c);
            if (b == '\\')
                out += QStringLiteral("\\\\");
            else if (b >= 0x20 && b < 0x7F)
                out += QLatin1Char(char(b));
            else
                escape(b);
        }
        return out;
    }
    for (const QChar c : text) {
        const uint code = c.unicode();
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || c.category() == QChar::Other_Format)
            escape(code);
        else
            out += c;
    }
    return out;
}
