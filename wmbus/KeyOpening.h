#pragma once
// The key's verdict with what the key opened (wmbus/ only): the payload reads the data from the
// same decryption, so that a telegram is decrypted once for both.

#include "wmbus/Telegram.h"

#include <QByteArray>

// telegramKeyVerdict(); on Correct and CorrectNoMac, *opened (when given) holds the decrypted
// encrypted part (CBC: starting "2F 2F"; CTR: the payload CRC, then the frame from the next CI).
[[nodiscard]] KeyVerdict keyVerdictOpening(const Telegram &telegram, const std::optional<AesKey> &key,
                                           QByteArray *opened);
