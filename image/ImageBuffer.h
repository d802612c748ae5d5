#pragma once

#include "image/ImageLayout.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>

// The bytes of bank.bin as they are assembled: appended only, at the write position.
class ImageBuffer {
public:
    static constexpr int Capacity = 4096;
    static_assert(Capacity >= ImageLayout::Size, "room for one image");

    void reset() { m_position = 0; }
    [[nodiscard]] quint32 position() const { return m_position; }
    [[nodiscard]] const quint8 *data() const { return m_bytes.data(); }
    [[nodiscard]] QByteArray bytes() const {
        return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), m_position);
    }

    // Each claims its bytes first: the position is then not read back after every byte written.
    void append8(quint8 value) { *claim(1) = value; }
    void append16(quint16 value) {
        quint8 *at = claim(2);
        at[0] = quint8(value);
        at[1] = quint8(value >> 8);
    }
    void append32(quint32 value) {
        quint8 *at = claim(4);
        at[0] = quint8(value);
        at[1] = quint8(value >> 8);
        at[2] = quint8(value >> 16);
        at[3] = quint8(value >> 24);
    }
    // The next `count` bytes, to be written by the caller.
    [[nodiscard]] quint8 *claim(quint32 count) {
        const quint32 at = m_position;
        m_position = at + count;
        return m_bytes.data() + at;
    }

private:
    std::array<quint8, Capacity> m_bytes{};
    quint32 m_position = 0;
};
