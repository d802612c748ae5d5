#include "receivers/RtlWmbusReader.h"

#include "wmbus/Telegram.h"

namespace {

RadioMode modeOf(QByteArrayView text) {
    if (text == "S1")
        return RadioMode::S1;
    if (text == "T1")
        return RadioMode::T1;
    if (text == "C1")
        return RadioMode::C1;
    return RadioMode::Unknown;
}

} // namespace

void RtlWmbusReader::feed(QByteArrayView bytes) {
    m_buffer.append(bytes, &m_counters);
    for (;;) {
        const qsizetype end = m_buffer.bytes().indexOf('\n');
        if (end < 0)
            break;
        takeLine(QByteArrayView(m_buffer.bytes()).first(end));
        m_buffer.consume(end + 1);
    }
}

void RtlWmbusReader::takeLine(QByteArrayView line) {
    if (line.endsWith('\r'))
        line.chop(1);
    const QList<QByteArray> fields = line.toByteArray().split(';');
    const auto skip = [&] { m_counters.skippedBytes += line.size() + 1; };
    // A line with garbage in front of it has no known mode: passed over with the garbage.
    if (fields.size() != 8 || !fields[7].startsWith("0x") || modeOf(fields[0]) == RadioMode::Unknown) {
        if (!line.isEmpty())
            skip();
        else
            ++m_counters.skippedBytes;
        return;
    }
    bool rssiOk = false;
    const int rssi = fields[4].toInt(&rssiOk);
    QByteArray frame;
    if (!parseTelegramHex(QString::fromLatin1(fields[7]), &frame, nullptr) || frame.isEmpty() ||
        (fields[1] != "0" && fields[1] != "1") || (fields[2] != "0" && fields[2] != "1")) {
        skip();
        return;
    }
    ++m_counters.frames;
    if (fields[1] == "0" || fields[2] == "0") {
        ++m_counters.badChecksums;
        return;
    }
    HeardTelegram heard;
    heard.frame = frame;
    heard.mode = modeOf(fields[0]);
    if (rssiOk)
        heard.rssiRaw = rssi;
    heard.time = QDateTime::fromString(QString::fromLatin1(fields[3]), u"yyyy-MM-dd hh:mm:ss.zzz");
    if (!heard.time.isValid())
        heard.time = QDateTime::fromString(QString::fromLatin1(fields[3]), Qt::ISODateWithMs);
    if (!heard.time.isValid())
        heard.time = m_clock();
    m_telegrams.append(heard);
}

QList<HeardTelegram> RtlWmbusReader::takeTelegrams() {
    return std::exchange(m_telegrams, {});
}
