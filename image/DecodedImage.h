#pragma once

#include "meters/AccessLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// One filled meter entry of a device image.
struct DecodedMeter {
    int entry = 0; // 0-based entry index
    quint16 manufacturerId = 0;
    quint32 address = 0;
    quint8 version = 0;
    quint8 deviceType = 0;
    quint8 keyEnable = 0; // 1: key set
    std::array<quint8, AccessKeyBytes> key{};
};

// A byte whose value the device image layout fixes, holding another value.
struct ReservedDifference {
    int offset = 0;
    quint8 actual = 0;
    quint8 expected = 0;
};

// A bank.bin taken apart for a person. Decoding never fails: any bytes give a result that says
// what is wrong with them.
struct DecodedImage {
    qsizetype size = 0;
    bool sizeOk = false; // exactly 3072 bytes; nothing else is decoded otherwise

    std::array<quint8, 4> ip{};
    std::array<quint8, 4> mask{};
    std::array<quint8, 4> gateway{};
    bool gatewayUsed = false; // 255.255.255.255 means "not used"
    quint16 port = 0;
    quint16 port2 = 0;
    std::array<quint8, 4> ipCompanion{};
    quint8 modeCode = 0;
    QString modeName; // "S", "T", "N1", "N2", "C"; empty for a code without a mode
    quint8 radioChannel = 0;
    QString radioChannelName; // empty for an index outside the channel list
    quint8 filter = 0;
    quint8 options = 0;
    bool rssi = false;
    bool lqi = false;
    bool length = false;
    quint8 accessCount = 0;
    QList<DecodedMeter> meters; // entries 0 .. accessCount - 1 (at most 32)
    QList<int> strayEntries;    // entries from accessCount on that are not all zero
    quint32 storedChecksum = 0;
    quint32 computedChecksum = 0;
    QList<ReservedDifference> reservedDifferences; // in offset order

    [[nodiscard]] bool checksumOk() const { return sizeOk && storedChecksum == computedChecksum; }

    [[nodiscard]] static DecodedImage decode(const QByteArray &bytes);
};
