// Any bytes as a datagram of the update exchange: what decodes encodes back to the same bytes.
#include "update/protocol/UpdateProtocol.h"

using namespace UpdateProtocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Message> m = Message::decode(bytes);
    if (!m)
        return 0;
    if (m->payload.size() > BlockSize || m->encode() != bytes)
        __builtin_trap();
    (void)printableText(m->payload);
    return 0;
}
