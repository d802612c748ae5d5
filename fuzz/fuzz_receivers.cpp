// Any bytes as what a USB receiver sends, to each of the three stream readers, whole and in pieces:
// no read out of bounds, no buffer past its bound, counters that only add up, and every telegram
// handed on is a frame of at least its length byte.
#include "receivers/Amb8465Reader.h"
#include "receivers/Im871aReader.h"
#include "receivers/RtlWmbusReader.h"

namespace {

template <typename Reader> void feedInPieces(Reader &reader, QByteArrayView bytes) {
    // The first byte chooses where the stream is cut, so that frames fall across feeds.
    const qsizetype piece = bytes.isEmpty() ? 1 : 1 + quint8(bytes[0]) % 64;
    StreamCounters last;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.sliced(at, qMin(piece, bytes.size() - at)));
        if (reader.bufferedBytes() > MaxBufferedBytes)
            __builtin_trap();
        const StreamCounters now = reader.counters();
        if (now.frames < last.frames || now.badChecksums < last.badChecksums ||
            now.skippedBytes < last.skippedBytes || now.badChecksums > now.frames)
            __builtin_trap();
        last = now;
        for (const HeardTelegram &heard : reader.takeTelegrams())
            if (heard.frame.isEmpty())
                __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Im871aReader im;
    feedInPieces(im, bytes);
    (void)im.takeMessages();
    Amb8465Reader amb;
    feedInPieces(amb, bytes);
    (void)amb.takeMessages();
    RtlWmbusReader rtl;
    feedInPieces(rtl, bytes);
    return 0;
}
