#include "receivers/Amb8465Reader.h"

using namespace Amb8465;

void Amb8465Reader::feed(QByteArrayView bytes) {
    m_buffer.append(bytes, &m_counters);
    while (takeFrame()) {
    }
}

bool Amb8465Reader::takeFrame() {
    const QByteArray &bytes = m_buffer.bytes();
    const qsizetype start = bytes.indexOf(char(StartByte));
    if (start < 0) {
        m_buffer.drop(bytes.size(), &m_counters);
        return false;
    }
    m_buffer.drop(start, &m_counters);
    if (bytes.size() < HeaderSize)
        return false;
    const qsizetype length = quint8(bytes[2]);
    const qsizetype total = HeaderSize + length + 1;
    if (bytes.size() < total)
        return false;
    ++m_counters.frames;
    const QByteArrayView frame = QByteArrayView(bytes).first(total);
    if (checksum(frame.first(total - 1)) != quint8(frame[total - 1])) {
        ++m_counters.badChecksums;
        m_buffer.drop(1, &m_counters);
        return true;
    }
    Message message;
    message.command = quint8(frame[1]);
    message.payload = frame.sliced(HeaderSize, length).toByteArray();
    m_buffer.consume(total);
    const qsizetype rssiBytes = m_rssiAppended ? 1 : 0;
    if (message.command == DataIndication && message.payload.size() > rssiBytes) {
        HeardTelegram heard;
        heard.frame = message.payload.first(message.payload.size() - rssiBytes);
        if (m_rssiAppended) {
            const quint8 raw = quint8(message.payload.back());
            heard.rssiRaw = raw;
            heard.rssiDbm = rssiDbm(raw);
        }
        heard.time = m_clock();
        heard.mode = m_mode;
        m_telegrams.append(heard);
    } else {
        m_messages.append(message);
    }
    return true;
}

QList<HeardTelegram> Amb8465Reader::takeTelegrams() {
    return std::exchange(m_telegrams, {});
}
QList<Message> Amb8465Reader::takeMessages() {
    return std::exchange(m_messages, {});
}
