#include "receivers/Im871aReader.h"

using namespace Im871a;

void Im871aReader::feed(QByteArrayView bytes) {
    m_buffer.append(bytes, &m_counters);
    while (takeFrame()) {
    }
}

bool Im871aReader::takeFrame() {
    const QByteArray &bytes = m_buffer.bytes();
    const qsizetype start = bytes.indexOf(char(StartOfFrame));
    if (start < 0) {
        m_buffer.drop(bytes.size(), &m_counters);
        return false;
    }
    m_buffer.drop(start, &m_counters);
    if (bytes.size() < HeaderSize)
        return false;
    const quint8 control = quint8(bytes[1]) & 0xF0;
    const qsizetype length = quint8(bytes[3]);
    const qsizetype extra = ((control & ControlTimeStamp) ? 4 : 0) + ((control & ControlRssi) ? 1 : 0) +
                            ((control & ControlCrc) ? 2 : 0);
    const qsizetype total = HeaderSize + length + extra;
    if (bytes.size() < total)
        return false;
    ++m_counters.frames;
    const QByteArrayView frame = QByteArrayView(bytes).first(total);
    if (control & ControlCrc) {
        const quint16 sent = quint16(quint8(frame[total - 2]) | quint8(frame[total - 1]) << 8);
        if (crc(frame.sliced(1, total - 3)) != sent) {
            ++m_counters.badChecksums;
            m_buffer.drop(1, &m_counters); // a start byte inside garbage: look again just after it
            return true;
        }
    }
    Message message;
    message.control = control;
    message.endpoint = quint8(frame[1]) & 0x0F;
    message.messageId = quint8(frame[2]);
    message.payload = frame.sliced(HeaderSize, length).toByteArray();
    qsizetype at = HeaderSize + length;
    if (control & ControlTimeStamp) {
        quint32 time = 0;
        for (int i = 0; i < 4; ++i)
            time |= quint32(quint8(frame[at + i])) << (8 * i);
        message.timeStamp = time;
        at += 4;
    }
    if (control & ControlRssi)
        message.rssi = quint8(frame[at]);
    m_buffer.consume(total);

    if (message.endpoint == RadioLink && message.messageId == WmbusMessageIndication && length > 0) {
        HeardTelegram heard;
        heard.frame.append(char(quint8(length)));
        heard.frame.append(message.payload);
        heard.time = m_clock();
        heard.deviceTime = message.timeStamp;
        if (message.rssi)
            heard.rssiRaw = *message.rssi;
        heard.mode = m_mode;
        m_telegrams.append(heard);
    } else {
        m_messages.append(message);
    }
    return true;
}

QList<HeardTelegram> Im871aReader::takeTelegrams() {
    return std::exchange(m_telegrams, {});
}
QList<Message> Im871aReader::takeMessages() {
    return std::exchange(m_messages, {});
}
