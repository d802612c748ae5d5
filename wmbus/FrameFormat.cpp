// The frame formats A and B: their block CRCs (wmbus/WmbusCrc) checked and removed, and which of
// them a frame came in, told by its length and by CRCs that check.
#include "wmbus/FrameFormat.h"

#include "base/Error.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/TelegramBytes.h"
#include "wmbus/WmbusCrc.h"

namespace {

using TelegramBytes::at;

constexpr qsizetype FirstBlock = 10; // L, C, M (2), A (6): the first block of formats A and B
constexpr qsizetype BlockSize = 16;
// Format B: one CRC closes blocks 1 and 2 (at most 126 bytes with the length byte), a second one
// the third block, which holds at least one byte.
constexpr qsizetype FormatBFirstPart = 126;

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

} // namespace

bool stripFrameCrcs(QByteArrayView bytes, QByteArray *frame, TelegramFrame *format, QString *error) {
    const int l = at(bytes, 0);
    FormatB formatB = FormatB::No;
    if (bytes.size() == l + 1 && (formatB = stripFormatB(bytes, frame)) == FormatB::Damaged)
        return failWith(error,
                        QStringLiteral("frame format B: the CRC of its first 126 bytes checks, the one "
                                       "at its end does not"));
    if (formatB == FormatB::Yes) {
        *format = TelegramFrame::FormatB;
    } else if (bytes.size() == l + 1) {
        *frame = bytes.toByteArray();
        *format = TelegramFrame::NoCrcs;
    } else if (l >= FirstBlock && bytes.size() == formatALength(l)) {
        if (!stripBlockCrcs(bytes, frame, error))
            return false;
        *format = TelegramFrame::FormatA;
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
    return true;
}
