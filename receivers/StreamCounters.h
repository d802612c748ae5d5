#pragma once

#include <QtGlobal>

// What a stream reader has seen: whole frames (good or bad), frames dropped for a bad checksum, and
// bytes passed over while finding the next frame (garbage, or the oldest bytes dropped when the
// buffer would pass its bound).
struct StreamCounters {
    qint64 frames = 0;
    qint64 badChecksums = 0;
    qint64 skippedBytes = 0;
};

// No reader keeps more than this many bytes waiting for the rest of a frame: the longest frame of
// any of them is well under it, so what lies beyond is garbage.
constexpr qsizetype MaxBufferedBytes = 4096;
