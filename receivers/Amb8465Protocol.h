#pragma once

#include "receivers/HeardTelegram.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The command mode of the AMB8465 (Metis-II) family, as the family's module manual describes it
// (section 2.2 "Command Mode", 2.2.1 "Command overview", 7 "Commands"; read in the manual of the
// family's module AMB8426-M/AMB8626-M, v2.4): start byte 0xFF, command, length, payload, and a
// checksum that is the XOR of every byte before it, start byte included. A confirm is its request's
// command with 0x80 set. 9600 baud by default (not used here: no port is opened).
namespace Amb8465 {

constexpr quint8 StartByte = 0xFF;
constexpr quint8 ConfirmBit = 0x80;
constexpr quint8 DataIndication = 0x03; // CMD_DATA_IND: a telegram received
constexpr quint8 SetModeRequest = 0x04; // CMD_SET_MODE_REQ: the wM-Bus mode, in volatile memory
constexpr quint8 ResetRequest = 0x05;
constexpr quint8 SerialNumberRequest = 0x0B; // 4-byte serial number, most significant first
constexpr quint8 FirmwareRequest = 0x0C;     // 3-byte version; serves as the ping
constexpr quint8 RssiRequest = 0x0D;
constexpr qsizetype HeaderSize = 3;

// The mode byte of CMD_SET_MODE_REQ: the manual's table of modes was not at hand, so these values
// are not confirmed.
constexpr quint8 ModeS1 = 0x01;
constexpr quint8 ModeT1 = 0x08;
constexpr quint8 ModeC1 = 0x0E;
constexpr quint8 ModeC1T1 = 0x09;

[[nodiscard]] quint8 checksum(QByteArrayView bytes); // XOR of the bytes
[[nodiscard]] QByteArray encode(quint8 command, QByteArrayView payload);
// The manual's conversion (7.9 CMD_RSSI_REQ): the byte as a signed value, halved, less 74.
[[nodiscard]] int rssiDbm(quint8 raw);

[[nodiscard]] std::optional<quint8> modeCode(RadioMode mode);
[[nodiscard]] RadioMode radioModeOf(quint8 code);

struct Message {
    quint8 command = 0;
    QByteArray payload;
};

} // namespace Amb8465
