#pragma once

#include "meters/AesBlock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// A wM-Bus telegram as a receiver prints it: the link layer from the length byte on, and the
// transport or extended link layer header that says how the data is protected. Decoding reads only
// the headers; the key is tried separately, so a telegram can be shown without it.

enum class TelegramSecurity {
    None,        // no encryption
    AesCbcIv,    // AES-128-CBC, IV from the meter's identity and the access number
    AesCtrEll,   // AES-128-CTR in the extended link layer, checked by the payload CRC
    Unsupported, // another mode or header this program does not open
};

enum class KeyVerdict { Correct, Wrong, NotNeeded, NotGiven, Unsupported };

struct Telegram {
    QByteArray frame;          // from the length byte on, block CRCs removed
    bool hadBlockCrcs = false; // the input was frame format A with its CRCs
    quint8 cField = 0;
    quint16 manufacturer = 0;
    quint32 address = 0;
    quint8 version = 0;
    quint8 deviceType = 0;
    quint8 ci = 0;

    // A long transport header carries the meter's own identity (behind a radio adapter, say).
    bool hasLongHeader = false;
    quint16 headerManufacturer = 0;
    quint32 headerAddress = 0;
    quint8 headerVersion = 0;
    quint8 headerDeviceType = 0;

    TelegramSecurity security = TelegramSecurity::None;
    int securityMode = 0; // the mode number the telegram names
    qsizetype encryptedOffset = 0;
    qsizetype encryptedLength = 0; // 0: nothing to open
    AesIv iv{};
};

// Hex text to bytes: blanks, colons and one leading "0x" allowed; fails on an odd number of digits
// or another character, naming it.
[[nodiscard]] bool parseTelegramHex(QStringView text, QByteArray *bytes, QString *error);
// Decodes a frame with or without block CRCs (recognised by its length, and then checked). Fails
// with a reason on truncated or inconsistent input; never reads past the bytes given.
[[nodiscard]] bool decodeTelegram(QByteArrayView bytes, Telegram *telegram, QString *error);
[[nodiscard]] bool decodeTelegramText(QStringView text, Telegram *telegram, QString *error);

// Whether the key opens the telegram: "2F 2F" at the start of the CBC data, or a payload CRC that
// checks after CTR.
[[nodiscard]] KeyVerdict telegramKeyVerdict(const Telegram &telegram, const std::optional<AesKey> &key);

// The names the command line prints: "none", "aes-cbc-iv", "aes-ctr-ell", "unsupported";
// "correct", "wrong", "not needed", "not given", "unsupported".
[[nodiscard]] QString securityName(TelegramSecurity security);
[[nodiscard]] QString keyVerdictName(KeyVerdict verdict);
