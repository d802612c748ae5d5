#include "wmbus/WmbusCrc.h"

#include <array>

namespace {

// The CRC of each byte value, so that a byte costs one look-up instead of eight shifts.
constexpr std::array<quint16, 256> CrcTable = [] {
    std::array<quint16, 256> table{};
    for (int value = 0; value < 256; ++value) {
        quint16 crc = quint16(value << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x3D65) : quint16(crc << 1);
        table[value] = crc;
    }
    return table;
}();

} // namespace

quint16 wmbusCrc(QByteArrayView bytes) {
    quint16 crc = 0;
    for (const char byte : bytes)
        crc = quint16(crc << 8) ^ CrcTable[quint8(crc >> 8) ^ quint8(byte)];
    return quint16(~crc);
}
