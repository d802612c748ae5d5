#pragma once

#include "meters/AccessLimits.h"

#include <QtGlobal>
#include <array>

// One wM-Bus meter that the device accepts, as it is stored in the device image.
struct MeterAccessEntry {
    quint16 ManufacturerID = 0;
    quint32 Address = 0;
    quint8 Version = 0;
    quint8 DeviceType = 0;
    std::array<quint8, AccessKeyBytes> Key{}; // Key[0] from Key1 .. Key[15] from Key16; all 0 without a key
    quint8 KeyEnable = 0;         // 1: the key is in use
    std::array<quint8, 7> Spare{};
};

// One entry per row of the access list.
constexpr int MeterAccessEntries = AccessMaxRows;

// Everything that goes into bank.bin: the 32 meter entries, then the parameter fields in the order
// they are serialised. The reserved fields carry fixed values whose meaning is the device's.
struct DeviceImage {
    std::array<MeterAccessEntry, MeterAccessEntries> Access{};

    quint32 Reserved_01 = 0;
    quint32 Reserved_02 = 0;
    quint32 Reserved_03 = 0;
    std::array<quint32, 7> Reserved_04{};
    std::array<quint8, 4> Eth_IP{};
    std::array<quint8, 4> Eth_SM{};
    std::array<quint8, 4> Eth_GAT{};
    quint16 Reserved_05 = 0;
    quint16 Eth_Port = 0;
    quint16 Eth_Port_2 = 0;
    quint8 Reserved_06 = 0;
    quint8 Reserved_07 = 0;
    quint32 Reserved_08 = 0;
    std::array<quint32, 2> Reserved_09{};
    std::array<quint8, 4> Eth_IP_Comp{};
    quint16 Reserved_10 = 0;
    std::array<quint8, 2> Reserved_11{};
    quint32 Reserved_12 = 0;
    std::array<quint8, 256> Reserved_13{};
    quint32 Reserved_14 = 0;
    std::array<quint8, 16> Reserved_15{};
    std::array<quint32, 3> Reserved_16{};
    std::array<quint8, 4> Reserved_17{};
    std::array<quint32, 36> Reserved_18{};
    std::array<quint8, 20> Reserved_19{};
    std::array<quint32, 2> Reserved_20{};
    std::array<quint8, 16> Reserved_21{};
    quint8 Access_Count = 0;
    std::array<quint8, 3> Reserved_22{};
    quint8 wMBus_Mode_Code = 0;
    quint8 Reserved_23 = 0;
    quint8 wMBus_Options = 0;
    std::array<quint8, 11> Reserved_24{};
    quint8 radioChannel = 0;
    quint8 Reserved_25 = 0;
    std::array<quint8, 3> Reserved_26{};
    std::array<quint8, 3> Reserved_27{};
    quint8 filterEnabled = 0;
    std::array<quint8, 5> Reserved_28{};
    quint32 Reserved_29 = 0;
    // The file carries 132 zero bytes here that have no field.
    std::array<quint8, 32> Reserved_30{};
    std::array<quint8, 256> Reserved_31{};
    std::array<quint32, 256> Reserved_32{};
};

// Stores the reset value into every parameter field; the meter entries are left alone.
void resetImage(DeviceImage &image);
// Zeroes all 32 meter entries; the parameter fields (Access_Count included) are left alone.
void clearAccessEntries(DeviceImage &image);
// The values every written image carries in its reserved fields whatever the configuration holds.
void storeFixedValues(DeviceImage &image);
