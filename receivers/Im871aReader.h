#pragma once

#include "receivers/HeardTelegram.h"
#include "receivers/Im871aProtocol.h"
#include "receivers/StreamBuffer.h"

#include <QList>

#include <functional>

// Reads the iM871A's byte stream: finds each frame after its start byte, checks its CRC where the
// control bits announce one (a bad one is counted and the reader moves one byte on), and hands on the
// messages and, from the radio-link endpoint, the telegrams heard. The stick sends a telegram without
// its length byte and without block CRCs: the reader puts the length byte back, so that the frame is
// one "without CRCs" for decodeTelegram().
class Im871aReader {
public:
    void feed(QByteArrayView bytes);
    [[nodiscard]] QList<HeardTelegram> takeTelegrams();
    [[nodiscard]] QList<Im871a::Message> takeMessages(); // every message but the telegrams
    [[nodiscard]] const StreamCounters &counters() const { return m_counters; }
    [[nodiscard]] qsizetype bufferedBytes() const { return m_buffer.size(); }
    // The mode the stick was set to (its indications do not repeat it).
    void setRadioMode(RadioMode mode) { m_mode = mode; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    bool takeFrame(); // false: more bytes needed
    StreamBuffer m_buffer;
    StreamCounters m_counters;
    QList<HeardTelegram> m_telegrams;
    QList<Im871a::Message> m_messages;
    RadioMode m_mode = RadioMode::Unknown;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};
