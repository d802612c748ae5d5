#pragma once

#include "receivers/StreamCounters.h"

#include <QByteArray>
#include <QByteArrayView>

// The bytes a reader holds between feeds, kept within MaxBufferedBytes: what would pass the bound is
// dropped from the front (the oldest bytes) and counted as skipped.
class StreamBuffer {
public:
    void append(QByteArrayView bytes, StreamCounters *counters);
    void drop(qsizetype count, StreamCounters *counters);       // passed over as garbage
    void consume(qsizetype count) { m_bytes.remove(0, count); } // a whole frame taken
    [[nodiscard]] const QByteArray &bytes() const { return m_bytes; }
    [[nodiscard]] qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};
