// Any datagram on the ICMP socket: only a reply from the pinged address counts, and its length
// never exceeds the datagram.
#include "ping/IcmpReply.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 7)
        return 0;
    // The first bytes choose the sender, the socket kind and the identifier; the rest is the datagram.
    quint32 sender = 0;
    std::memcpy(&sender, data, 4);
    const bool raw = data[4] & 1;
    const quint16 id = quint16((data[5] << 8) | data[6]);
    const QByteArrayView datagram(reinterpret_cast<const char *>(data + 7), qsizetype(size - 7));
    const EchoExpectation expected{0x7F000005, id, raw};
    const int length = echoReplyLength(datagram, sender, expected);
    if (length < 0 || length > datagram.size())
        __builtin_trap();
    if (length > 0 && sender != expected.target)
        __builtin_trap();
    return 0;
}
