// Any bytes as the updater's output, split into chunks as the first byte says: the lines are the
// same however the bytes arrive, no line shown holds a control character or is longer than the
// bound allows, and progress stays within 0 to 100.
#include "update/UpdaterOutput.h"

namespace {

QStringList feed(const QByteArray &bytes, int chunk) {
    UpdaterOutput output;
    QStringList lines;
    const auto take = [&lines](const QList<UpdaterOutput::Line> &got) {
        for (const UpdaterOutput::Line &line : got) {
            for (const QChar c : line.text)
                if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                    __builtin_trap();
            // Each byte becomes at most one \xNN.
            if (line.text.size() > 4 * UpdaterOutput::MaxLineBytes)
                __builtin_trap();
            if (line.progress && (line.progress->percent < 0 || line.progress->percent > 100))
                __builtin_trap();
            lines << line.text;
        }
    };
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        take(output.add(bytes.mid(at, chunk), UpdaterOutput::StandardError));
    take(output.finish());
    if (output.lastLines().size() > UpdaterOutput::KeptLines)
        __builtin_trap();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int chunk = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (feed(bytes, chunk) != feed(bytes, int(bytes.size()) + 1))
        __builtin_trap();
    return 0;
}
