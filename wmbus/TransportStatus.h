#pragma once

#include <QtGlobal>

// The status byte of a short or long transport header (EN 13757-3, with the OMS meaning of both
// low bits set). The caller passes the byte: transportStatusByte() (wmbus/Payload.h) finds it.
struct TransportStatus {
    bool applicationBusy = false;   // bits 0-1 = 01
    bool applicationError = false;  // bits 0-1 = 10
    bool abnormalCondition = false; // bits 0-1 = 11 (alarm)
    bool powerLow = false;          // bit 2
    bool permanentError = false;    // bit 3
    bool temporaryError = false;    // bit 4
    quint8 manufacturerBits = 0;    // bits 5-7, shifted down (0 to 7)

    [[nodiscard]] static TransportStatus fromByte(quint8 status);
    // Nothing set: no error, busy or alarm, power fine, no manufacturer bits.
    [[nodiscard]] bool isClear() const;
};
