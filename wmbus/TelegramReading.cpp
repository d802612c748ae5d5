// A telegram's records: opened once, a compact frame rebuilt from a layout learnt before, decoded.
#include "wmbus/TelegramReading.h"

#include "wmbus/Payload.h"
#include "wmbus/RecordDecoder.h"

TelegramReading readTelegram(const Telegram &telegram, const std::optional<AesKey> &key,
                             RecordFormats *formats) {
    TelegramReading reading;
    OpenedTelegram opened = openTelegram(telegram, key);
    reading.verdict = opened.verdict;
    if (!opened.opened) {
        reading.reason = opened.reason;
        return reading;
    }
    reading.status = transportStatusByte(telegram);
    const quint8 ci = opened.transportCi;
    if (isFormatFrameCi(ci)) {
        reading.state = ReadingState::NoRecords;
        reading.reason = QStringLiteral("a format frame carries the layout of the records, not their values");
        return reading;
    }
    QByteArrayView data(opened.payload);
    if (isCompactFrameCi(ci)) {
        // Decrypted data begins with 2F 2F, then the signature.
        const bool cbc = telegram.security == TelegramSecurity::AesCbcIv ||
                         telegram.security == TelegramSecurity::AesCbcDerived;
        if (cbc && telegram.encryptedLength > 0)
            data = data.sliced(2);
        const auto signature = compactSignature(data);
        const RecordFormat *format = signature && formats ? formats->find(*signature) : nullptr;
        if (!format) {
            reading.state = ReadingState::NeedsFullFrame;
            reading.reason = signature
                                 ? QStringLiteral("compact frame of format signature 0x%1, whose layout no "
                                                  "full frame of this meter gave before")
                                       .arg(QString::number(*signature, 16).toUpper().rightJustified(4, u'0'))
                                 : QStringLiteral("compact frame without its format signature");
            return reading;
        }
        QByteArray expanded;
        reading.compact = true;
        reading.state = ReadingState::Records;
        if (!expandCompactFrame(data, *format, &expanded, &reading.reason)) {
            reading.stopped = true; // the layout is known, but the data does not fill it
            return reading;
        }
        reading.stopped = !decodeRecords(expanded, &reading.records, &reading.reason);
        reading.main = mainReadings(reading.records);
        return reading;
    }
    reading.state = ReadingState::Records;
    reading.stopped = !decodeRecords(data, &reading.records, &reading.reason);
    reading.main = mainReadings(reading.records);
    if (formats && !reading.stopped && (ci == 0x78 || ci == 0x7A || ci == 0x72)) {
        if (const auto format = recordFormat(reading.records))
            formats->learn(*format);
    }
    return reading;
}
