#pragma once

#include "meters/AccessLimits.h"

// Byte offsets of bank.bin. Every multi-byte number is stored low byte first.
namespace ImageLayout {

constexpr int Size = 3072;
constexpr int EntrySize = 32;
constexpr int AccessTableSize = AccessMaxRows * EntrySize; // not covered by the checksum
constexpr int ParamOffset = AccessTableSize;
constexpr int ParamSize = 2044;
constexpr int ChecksumOffset = ParamOffset + ParamSize;
constexpr int ChecksumSize = 4;
static_assert(ChecksumOffset + ChecksumSize == Size);

// Within a meter entry.
constexpr int EntryManufacturerID = 0;
constexpr int EntryAddress = 2;
constexpr int EntryVersion = 6;
constexpr int EntryDeviceType = 7;
constexpr int EntryKey = 8;
constexpr int EntryKeyEnable = 24;
constexpr int EntrySpare = 25;
static_assert(EntryKeyEnable == EntryKey + AccessKeyBytes);

// Within the file.
constexpr int EthIP = 1064;
constexpr int EthSM = 1068;
constexpr int EthGAT = 1072;
constexpr int EthPort = 1078;
constexpr int EthPort2 = 1080;
constexpr int EthIPComp = 1096;
constexpr int AccessCount = 1588;
constexpr int ModeCode = 1592;
constexpr int Options = 1594;
constexpr int RadioChannel = 1606;
constexpr int EnFilter = 1614;

} // namespace ImageLayout
