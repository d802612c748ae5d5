#pragma once

#include "wmbus/CompactFrame.h"
#include "wmbus/DataRecord.h"
#include "wmbus/MainReadings.h"
#include "wmbus/Telegram.h"

#include <QList>
#include <QString>

#include <optional>

// What a telegram says it measured, as far as the key and the full frames read before it allow:
// the key's verdict and the application data from one decryption (openTelegram()), the records
// decoded (decodeRecords()), the main readings picked (mainReadings()) and the transport status.

enum class ReadingState {
    Records,        // decoded: all of them, or those before `reason` (where decoding stopped)
    NotOpened,      // no key, a key that does not open it, a security not opened: `reason`
    NeedsFullFrame, // a compact frame whose layout no earlier full frame gave; the key opened it
    NoRecords,      // a format frame, or a CI that carries no data records: `reason`
};

struct TelegramReading {
    KeyVerdict verdict = KeyVerdict::NotGiven;
    ReadingState state = ReadingState::NotOpened;
    QList<DataRecord> records;
    bool stopped = false; // decoding stopped at `reason`
    QString reason;
    bool compact = false;         // read from a compact frame with a layout learnt before
    std::optional<quint8> status; // the transport header's status byte
    MainReadings main;
};

// Reads the telegram. `formats` (may be null) gives the layouts for compact frames and learns
// the layout of each full frame read.
[[nodiscard]] TelegramReading readTelegram(const Telegram &telegram, const std::optional<AesKey> &key,
                                           RecordFormats *formats = nullptr);
