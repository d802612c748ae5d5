// Sequences of requests to the device side of the update exchange, from two senders. Checked
// after every request: a reply is never answered; an answer is a reply to that very request; a
// kept content always matches the size and CRC-32 Info reports; a refused End changes nothing.
#include "update/protocol/DeviceStore.h"

#include <QTemporaryDir>
#include <QtEndian>

using namespace UpdateProtocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    QDir(dir.path()).removeRecursively();
    DeviceStore store(dir.path());
    // Each request: 1 byte sender, 1 type (bit 0x80 = reply flag), 1 target, 1 session, 2 sequence,
    // 4 value, 2 payload length (mod 600), then the payload.
    size_t at = 0;
    quint32 info = 0;
    while (at + 12 <= size) {
        const uint8_t *p = data + at;
        const quint64 sender = p[0] & 1;
        Message m{.type = Type(p[1] & 0x7F),
                  .reply = (p[1] & 0x80) != 0,
                  .target = Target(p[2] % 3),
                  .session = quint32(p[3] % 4),
                  .sequence = qFromLittleEndian<quint16>(p + 4),
                  .value = qFromLittleEndian<quint32>(p + 6)};
        if (m.type == Type::Begin)
            m.value %= 6000; // sizes that transfers can fill
        const size_t length = qFromLittleEndian<quint16>(p + 10) % 600;
        at += 12;
        const size_t take = qMin(length, size - at);
        m.payload =
            QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(qMin<size_t>(take, BlockSize)));
        at += take;

        const QByteArray before = store.stored(m.target);
        const std::optional<Message> reply = store.handle(m, sender);
        if (m.reply != !reply.has_value())
            __builtin_trap();
        if (!reply)
            continue;
        if (!reply->reply || reply->session != m.session || reply->sequence != m.sequence ||
            reply->type != m.type)
            __builtin_trap();
        if (m.type == Type::End && reply->status != Status::Ok && store.stored(m.target) != before)
            __builtin_trap();
        if (store.cachedReplies() > DeviceStore::RepliesPerSender * DeviceStore::CachedSenders)
            __builtin_trap();
        for (Target t : {Target::Firmware, Target::Configuration}) {
            const QByteArray content = store.stored(t);
            if (content.isEmpty())
                continue;
            const std::optional<Message> r =
                store.handle({.type = Type::Info, .target = t, .session = 0xFFFF0000u, .sequence = ++info}, 99);
            if (!r || r->value != quint32(content.size()) || r->extra != crc32(content))
                __builtin_trap();
        }
    }
    return 0;
}
