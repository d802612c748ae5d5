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

    void append8(quint8 value) { m_bytes[m_position++] = value; }
    void append16(quint16 value) {
        append8(quint8(value));
        append8(quint8(value >> 8));
    }
    void append32(quint32 value) {
        append16(quint16(value));
        append16(quint16(value >> 16));
    }

private:
    std::array<quint8, Capacity> m_bytes{};
    quint32 m_position = 0;
};
