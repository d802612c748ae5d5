#include "receivers/StreamBuffer.h"

void StreamBuffer::append(QByteArrayView bytes, StreamCounters *counters) {
    // A feed larger than the bound keeps only its tail.
    if (bytes.size() > MaxBufferedBytes) {
        const qsizetype over = bytes.size() - MaxBufferedBytes;
        counters->skippedBytes += over + m_bytes.size();
        m_bytes.clear();
        bytes = bytes.sliced(over);
    }
    const qsizetype over = m_bytes.size() + bytes.size() - MaxBufferedBytes;
    if (over > 0)
        drop(over, counters);
    m_bytes.append(bytes);
}

void StreamBuffer::drop(qsizetype count, StreamCounters *counters) {
    count = qMin(count, m_bytes.size());
    m_bytes.remove(0, count);
    counters->skippedBytes += count;
}
