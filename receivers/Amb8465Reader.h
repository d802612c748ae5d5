#pragma once

#include "receivers/Amb8465Protocol.h"
#include "receivers/HeardTelegram.h"
#include "receivers/StreamBuffer.h"

#include <QList>

#include <functional>

// Reads the AMB8465's command-mode byte stream: each frame after its start byte, its XOR checksum
// checked (a bad one is counted and the reader moves one byte on), the confirms handed on as
// messages and each data indication as a telegram: the frame from its length byte on, followed by
// the RSSI byte when the module appends one (its default here).
class Amb8465Reader {
public:
    void feed(QByteArrayView bytes);
    [[nodiscard]] QList<HeardTelegram> takeTelegrams();
    [[nodiscard]] QList<Amb8465::Message> takeMessages();
    [[nodiscard]] const StreamCounters &counters() const { return m_counters; }
    [[nodiscard]] qsizetype bufferedBytes() const { return m_buffer.size(); }
    void setRadioMode(RadioMode mode) { m_mode = mode; }
    void setRssiAppended(bool appended) { m_rssiAppended = appended; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    bool takeFrame();
    StreamBuffer m_buffer;
    StreamCounters m_counters;
    QList<HeardTelegram> m_telegrams;
    QList<Amb8465::Message> m_messages;
    RadioMode m_mode = RadioMode::Unknown;
    bool m_rssiAppended = true;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};
