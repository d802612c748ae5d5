#include "ping/IcmpReply.h"

namespace {
constexpr quint8 EchoReply = 0;
constexpr int IcmpHeaderSize = 8;
constexpr int MinIpHeaderSize = 20;
} // namespace

int echoReplyLength(QByteArrayView datagram, quint32 sender, const EchoExpectation &expected) {
    if (sender != expected.target)
        return 0;
    const auto *bytes = reinterpret_cast<const quint8 *>(datagram.data());
    const qsizetype size = datagram.size();
    qsizetype offset = 0;
    if (expected.raw) {
        if (size < MinIpHeaderSize || (bytes[0] >> 4) != 4)
            return 0;
        offset = (bytes[0] & 0x0F) * 4;
        if (offset < MinIpHeaderSize)
            return 0;
        // The IP header's own source must agree with the sender the system reported.
        const quint32 source =
            (quint32(bytes[12]) << 24) | (quint32(bytes[13]) << 16) | (quint32(bytes[14]) << 8) | bytes[15];
        if (source != expected.target)
            return 0;
    }
    if (size - offset < IcmpHeaderSize)
        return 0;
    const quint8 *icmp = bytes + offset;
    if (icmp[0] != EchoReply || icmp[1] != 0)
        return 0;
    if (expected.raw && ((icmp[4] << 8) | icmp[5]) != expected.id)
        return 0;
    const QByteArrayView data(datagram.data() + offset + IcmpHeaderSize, size - offset - IcmpHeaderSize);
    if (data != expected.data)
        return 0;
    return int(size - offset);
}

quint16 internetChecksum(QByteArrayView bytes) {
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += (quint8(bytes[i]) << 8) | quint8(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += quint8(bytes.back()) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}
