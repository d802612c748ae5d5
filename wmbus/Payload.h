#pragma once

#include "wmbus/AesBlock.h"
#include "wmbus/Telegram.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The application data of a decoded telegram: the bytes after its transport header, opened with
// the key when they are encrypted (mode 5, mode 7 after the AFL's MAC checks, AES-CTR of the
// extended link layer), followed by any bytes sent in the clear after the encrypted blocks. Its
// records are read by decodeRecords() (wmbus/RecordDecoder.h). Fails with the reason: no key for an
// encrypted telegram, a key that does not open it, a security this program does not open, a
// compact or format frame (whose records need the format the meter sent before).
[[nodiscard]] bool decryptedPayload(const Telegram &telegram, const std::optional<AesKey> &key,
                                    QByteArray *payload, QString *error);

// The key's verdict and the application data from one decryption: what decryptedPayload() gives,
// for compact and format frames too (their data follows the transport header as sent: the compact
// frame's format signature first, see wmbus/CompactFrame.h), and what telegramKeyVerdict() says.
struct OpenedTelegram {
    KeyVerdict verdict = KeyVerdict::NotGiven;
    bool opened = false; // payload holds the application data; reason says why not
    QByteArray payload;
    quint8 transportCi = 0; // the CI of the transport header the data follows; 0 when none was found
    QString reason;
};
[[nodiscard]] OpenedTelegram openTelegram(const Telegram &telegram, const std::optional<AesKey> &key);

// The status byte of the telegram's short or long transport header; nothing without one (CI 0x78,
// a header inside the extended link layer's encryption, a security not opened).
[[nodiscard]] std::optional<quint8> transportStatusByte(const Telegram &telegram);
