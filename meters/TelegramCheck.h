#pragma once

#include "meters/AccessList.h"
#include "wmbus/Telegram.h"
#include "wmbus/TelegramReading.h"

#include <QList>
#include <QString>

#include <optional>

// Telegrams captured from the meters held against the access list: which row's meter was heard,
// whether the row's key opens its telegrams, and which meters sent that the list does not hold.

struct MeterIds {
    quint16 manufacturer = 0;
    quint32 address = 0;
    quint8 version = 0;
    quint8 deviceType = 0;
    bool operator==(const MeterIds &) const = default;
};

// What a row's key does to the telegrams of its meter.
enum class RowKeyState {
    NotHeard,     // no telegram of this meter
    Correct,      // the key opens them
    CorrectNoMac, // the key decrypts them, but they carry no MAC to confirm it (mode 7 without one)
    Wrong,        // the key does not open them
    Missing,      // the meter encrypts, but the row has no key switched on
    NotNeeded,    // the meter does not encrypt
    Unsupported,  // encrypted in a way this program does not open
};

// The link layer's identity of a telegram.
[[nodiscard]] MeterIds telegramMeterIds(const Telegram &telegram);
// The row's four ids as numbers; nothing when one does not read as a number in its range.
[[nodiscard]] std::optional<MeterIds> rowMeterIds(const AccessRow &row);
// The row's key when "KeyEnable" is "Y" and all 16 bytes read; nothing otherwise.
[[nodiscard]] std::optional<AesKey> rowKey(const AccessRow &row);
// The first key byte (0 to 15) that does not read as a number from 0 to 255; nothing when all do.
[[nodiscard]] std::optional<int> unreadableKeyByte(const AccessRow &row);
// The row's "Enable" is "Y" (without regard to case).
[[nodiscard]] bool rowEnabled(const AccessRow &row);
// What the row's key does to one telegram of its meter.
[[nodiscard]] RowKeyState rowKeyState(const AccessRow &row, const Telegram &telegram);
// The same from the key's verdict on the telegram (the row's key tried).
[[nodiscard]] RowKeyState rowKeyStateOf(KeyVerdict verdict);
// "correct", "decrypts, no MAC", "wrong", "missing", "not needed", "unsupported", "not heard".
[[nodiscard]] QString rowKeyStateName(RowKeyState state);

struct TelegramLine {
    int line = 0; // 1-based line of the input
    QString text;
};

struct RowHearing {
    int row = 0; // 1-based row of the list
    MeterIds ids;
    QString mnemonic;
    int telegrams = 0;
    RowKeyState state = RowKeyState::NotHeard;
    // The last of its telegrams that the row's key opened (or that needed none): its records and
    // main readings; a compact frame before any full frame of the meter says so.
    TelegramReading reading;
};

struct StrangerMeter {
    MeterIds ids;
    int telegrams = 0;
    QString security;
    TelegramReading reading; // as RowHearing's, without a key (a meter that does not encrypt)
};

struct UnreadableLine {
    int line = 0;
    QString error;
};

struct TelegramCheckResult {
    QList<RowHearing> rows;         // the enabled rows whose ids read, in list order
    QList<StrangerMeter> strangers; // meters heard that no enabled row names, in order of hearing
    QList<UnreadableLine> unreadable;
    // A heard meter's key is wrong or missing (one that decrypts without a MAC is neither).
    [[nodiscard]] bool failed() const;
};

// The most a telegram file or standard input may hold: thousands of captured telegrams.
constexpr qint64 MaxTelegramInput = 1024 * 1024;

// The lines of a telegram file that hold telegrams: no blank lines, none beginning with "#". Of a
// line with ";" (a capture file's "TIME;RSSI;MODE;HEX"), the text after the last one.
[[nodiscard]] QList<TelegramLine> telegramLines(const QString &text);
// Holds each telegram against the enabled rows of the list (up to its first blank Manufacturer ID).
// A meter matches a row when manufacturer, address, version and device type agree as numbers.
// The records of each telegram are read too, a compact frame with the layout of a full frame
// earlier in the lines.
[[nodiscard]] TelegramCheckResult checkTelegrams(const QList<AccessRow> &rows,
                                                 const QList<TelegramLine> &lines);
