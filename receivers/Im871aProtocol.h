#pragma once

#include "receivers/HeardTelegram.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The host controller interface of the iM871A stick ("Wireless M-Bus Host Controller Interface",
// chapter 2, "HCI Message Format"): start byte, control (high nibble) and endpoint (low nibble) in
// one byte, message id, length, payload, then the time stamp (32 bits), RSSI (8 bits) and FCS
// (16 bits) where the control bits say so.
//
// The section names those fields and their sizes. The numbers below that it does not show in the
// transcription at hand (the start byte's value, which control bit is which, the endpoint and
// message ids, the link mode codes, the configuration's layout and the CRC's initial value and final
// XOR) are not confirmed from a public document: they are kept here, in one place, to be checked
// against the maker's guide.
namespace Im871a {

constexpr quint8 StartOfFrame = 0xA5;     // not confirmed
constexpr quint8 ControlTimeStamp = 0x20; // not confirmed
constexpr quint8 ControlRssi = 0x40;      // not confirmed
constexpr quint8 ControlCrc = 0x80;       // not confirmed

constexpr quint8 DeviceManagement = 0x01; // endpoint, not confirmed
constexpr quint8 RadioLink = 0x02;        // endpoint, not confirmed

// Device management messages (not confirmed).
constexpr quint8 PingRequest = 0x01;
constexpr quint8 PingResponse = 0x02;
constexpr quint8 SetConfigRequest = 0x03;
constexpr quint8 SetConfigResponse = 0x04;
constexpr quint8 DeviceInfoRequest = 0x0F;
constexpr quint8 DeviceInfoResponse = 0x10;
// Radio link: a telegram received (not confirmed).
constexpr quint8 WmbusMessageIndication = 0x03;

// Link modes of the configuration (not confirmed).
constexpr quint8 LinkModeS1 = 0x00;
constexpr quint8 LinkModeT1 = 0x03;
constexpr quint8 LinkModeC1 = 0x06;
constexpr quint8 LinkModeC1T1 = 0x08;

// The configuration's flags: which values follow (not confirmed).
constexpr quint8 ConfigLinkMode = 0x02;    // in the first flag byte: a link mode follows
constexpr quint8 ConfigRxTimeStamp = 0x20; // in the second: the stick adds time stamps
constexpr quint8 ConfigRxRssi = 0x40;      // and RSSI to what it receives

constexpr qsizetype HeaderSize = 4; // start, control/endpoint, message id, length

// The FCS: CRC-16 CCITT (polynomial 0x1021, bit-reversed), initial value 0xFFFF, final XOR 0xFFFF,
// over control/endpoint to the last byte before it, sent least significant byte first.
[[nodiscard]] quint16 crc(QByteArrayView bytes);

struct Message {
    quint8 control = 0; // the high nibble as sent
    quint8 endpoint = 0;
    quint8 messageId = 0;
    QByteArray payload;
    std::optional<quint32> timeStamp;
    std::optional<quint8> rssi;
};

// A whole frame for `message`; the control bits follow what the message holds (a CRC when `withCrc`).
[[nodiscard]] QByteArray encode(const Message &message, bool withCrc = true);

[[nodiscard]] std::optional<quint8> linkModeCode(RadioMode mode);
[[nodiscard]] RadioMode radioModeOf(quint8 linkMode);

} // namespace Im871a
