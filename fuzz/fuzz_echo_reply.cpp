// Any datagram on the ICMP socket: only a reply from the pinged address that carries the echo's data
// back unchanged counts, and its length never exceeds the datagram.
#include "ping/IcmpReply.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8)
        return 0;
    // The first bytes choose the sender, the socket kind, the identifier and the length of the echo's
    // data, which follows; the rest is the datagram.
    quint32 sender = 0;
    std::memcpy(&sender, data, 4);
    const bool raw = data[4] & 1;
    const quint16 id = quint16((data[5] << 8) | data[6]);
    const size_t echoSize = std::min<size_t>(data[7], size - 8);
    const QByteArrayView echo(reinterpret_cast<const char *>(data + 8), qsizetype(echoSize));
    const QByteArrayView datagram(reinterpret_cast<const char *>(data + 8 + echoSize),
                                  qsizetype(size - 8 - echoSize));
    const EchoExpectation expected{0x7F000005, id, raw, echo};
    const int length = echoReplyLength(datagram, sender, expected);
    if (length < 0 || length > datagram.size())
        __builtin_trap();
    if (length > 0 && sender != expected.target)
        __builtin_trap();
    // What counts is the ICMP header and the echo's very data, ending the datagram.
    if (length > 0 && (length != 8 + echo.size() || datagram.last(length).sliced(8) != echo))
        __builtin_trap();
    return 0;
}
