#pragma once

#include "wmbus/AesBlock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// A wM-Bus telegram as a receiver prints it: the link layer from the length byte on, and the
// transport or extended link layer header that says how the data is protected. Decoding reads only
// the headers; the key is tried separately, so a telegram can be shown without it.

enum class TelegramSecurity {
    None,          // no encryption
    AesCbcIv,      // mode 5: AES-128-CBC, IV from the meter's identity and the access number
    AesCbcDerived, // mode 7: AES-128-CBC with a zero IV and keys derived per message, AFL MAC
    AesCtrEll,     // AES-128-CTR in the extended link layer, checked by the payload CRC
    Unsupported,   // another mode or header this program does not open
};

// CorrectNoMac: mode 7 whose authentication and fragmentation layer carries no MAC: the key
// decrypts the data ("2F 2F" first), but only a MAC would confirm it. Not wrong, and not correct.
enum class KeyVerdict { Correct, Wrong, NotNeeded, NotGiven, Unsupported, CorrectNoMac };

// How the frame came: without CRCs, or in frame format A or B with its CRCs (checked and removed).
enum class TelegramFrame { NoCrcs, FormatA, FormatB };

// The authentication and fragmentation layer (CI 0x90) in front of a transport header.
struct TelegramAfl {
    bool present = false;
    std::optional<quint32> messageCounter;
    int authenticationType = 0; // of the message control field; 0: no MAC
    QByteArray mac;             // as sent (the first bytes of the AES-CMAC), empty when none
    QByteArray macFields;       // the layer's fields the MAC covers, followed by the frame from tplOffset
    qsizetype tplOffset = 0;
    // Authentication types 4 to 7: AES-CMAC, sent as its first 4, 8, 12 or 16 bytes.
    [[nodiscard]] bool macIsCmac() const { return authenticationType >= 4 && authenticationType <= 7; }
};

struct Telegram {
    QByteArray frame; // from the length byte on, CRCs removed (so its length byte counts without them)
    TelegramFrame frameFormat = TelegramFrame::NoCrcs;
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

    TelegramAfl afl;
    TelegramSecurity security = TelegramSecurity::None;
    std::optional<int> securityMode; // the mode of the transport header's configuration field
    QString unsupportedReason;       // why the security is Unsupported: "security mode 2 (DES)"
    qsizetype encryptedOffset = 0;
    qsizetype encryptedLength = 0; // 0: nothing to open
    AesIv iv{};

    // Where the transport layer lies in `frame`, as its reader found it: its CI field, the first
    // byte after the header (and after the configuration field extension of mode 7), the status
    // byte. -1: not read (no transport layer, or one inside an encrypted extended link layer);
    // the status byte also without a header.
    qsizetype transportCiOffset = -1;
    qsizetype transportDataOffset = -1;
    qsizetype transportStatusOffset = -1;
};

// Hex text to bytes: blanks, colons and one leading "0x" allowed; fails on an odd number of digits
// or another character, naming it.
[[nodiscard]] bool parseTelegramHex(QStringView text, QByteArray *bytes, QString *error);
// Decodes a frame with or without CRCs: format A is recognised by its length, format B by CRCs that
// check (its length byte counts them, so a frame whose length byte counts exactly its bytes and
// whose CRCs do not check is taken as one without CRCs). Fails with a reason on truncated or
// inconsistent input; never reads past the bytes given.
[[nodiscard]] bool decodeTelegram(QByteArrayView bytes, Telegram *telegram, QString *error);
// The longest text taken as a telegram: a frame of the largest length with its block CRCs, as hex
// with a blank between the bytes, is under 900 characters.
constexpr int MaxTelegramTextLength = 4096;
// The same as parseTelegramHex() and decodeTelegram(); text longer than MaxTelegramTextLength is
// refused before it is read.
[[nodiscard]] bool decodeTelegramText(QStringView text, Telegram *telegram, QString *error);

// Whether the key opens the telegram: "2F 2F" at the start of the CBC data (in mode 7 after the
// AFL's MAC checked with the derived key; without a MAC, CorrectNoMac), or a payload CRC that
// checks after CTR.
[[nodiscard]] KeyVerdict telegramKeyVerdict(const Telegram &telegram, const std::optional<AesKey> &key);

// The names the command line prints: "none", "aes-cbc-iv", "aes-cbc-derived", "aes-ctr-ell",
// "unsupported"; "correct", "wrong", "not needed", "not given", "unsupported", "decrypts, no MAC".
[[nodiscard]] QString securityName(TelegramSecurity security);
[[nodiscard]] QString keyVerdictName(KeyVerdict verdict);
