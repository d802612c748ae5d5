#pragma once

#include "receivers/HeardTelegram.h"
#include "receivers/StreamBuffer.h"

#include <QList>

#include <functional>

// Reads the text lines of a software-defined-radio receiver, one telegram a line:
//     MODE;CRC_OK;3OUTOF6_OK;TIMESTAMP;PACKET_RSSI;CURRENT_RSSI;ID;0xHEX
// MODE is S1, T1 or C1. A line whose CRC or 3-out-of-6 flag is 0 is counted as a bad checksum and
// dropped; a line that is not of this shape is passed over (its bytes counted as skipped). The RSSI is the
// receiver's own level, not dBm.
class RtlWmbusReader {
public:
    void feed(QByteArrayView bytes);
    [[nodiscard]] QList<HeardTelegram> takeTelegrams();
    [[nodiscard]] const StreamCounters &counters() const { return m_counters; }
    [[nodiscard]] qsizetype bufferedBytes() const { return m_buffer.size(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void takeLine(QByteArrayView line);
    StreamBuffer m_buffer;
    StreamCounters m_counters;
    QList<HeardTelegram> m_telegrams;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};
