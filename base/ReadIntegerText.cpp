#include "base/ReadIntegerText.h"

#include <array>
#include <limits>

namespace {

// The value of each ASCII character as a hexadecimal digit; 16 for none.
constexpr std::array<quint8, 128> hexValues() {
    std::array<quint8, 128> values{};
    for (int c = 0; c < 128; ++c) {
        if (c >= '0' && c <= '9')
            values[std::size_t(c)] = quint8(c - '0');
        else if (c >= 'a' && c <= 'f')
            values[std::size_t(c)] = quint8(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            values[std::size_t(c)] = quint8(c - 'A' + 10);
        else
            values[std::size_t(c)] = 16;
    }
    return values;
}

constexpr std::array<quint8, 128> HexValues = hexValues();

[[nodiscard]] inline unsigned hexValue(char16_t c) {
    return c < 128 ? HexValues[c] : 16;
}

// "x" or "X".
[[nodiscard]] inline bool isX(char16_t c) {
    return (c | 0x20) == u'x';
}

// Digits past what can overflow: checked against the limit one by one.
template <unsigned Base>
bool readCheckedDigits(const char16_t *p, const char16_t *end, quint64 limit, quint64 *value) {
    quint64 v = 0;
    for (; p < end; ++p) {
        const unsigned d = Base == 10 ? unsigned(*p) - u'0' : hexValue(*p);
        if (d >= Base || v > (limit - d) / Base)
            return false;
        v = v * Base + d;
    }
    *value = v;
    return true;
}

// Reads into a 64-bit magnitude and checks against the signed range of Integer. Straight from the
// characters, without a copy; the bases have loops of their own, so that a digit costs a lookup,
// a compare and a shift or multiply, and up to the length where no value can pass the limit
// there is no overflow check.
template <typename Integer> bool readInteger(QStringView text, Integer *result) {
    constexpr qint64 Min = std::numeric_limits<Integer>::min();
    constexpr qint64 Max = std::numeric_limits<Integer>::max();
    constexpr bool Wide = sizeof(Integer) > 4;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end && *p == u' ')
        ++p;
    if (p == end)
        return false;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        if (++p == end)
            return false;
    }
    // Magnitude limit: |min| for negatives (one more than max).
    const quint64 limit = negative ? quint64(Max) + 1 : quint64(Max);
    quint64 value = 0;
    const char16_t first = *p;
    const bool zeroX = first == u'0' && end - p >= 2 && isX(p[1]);
    if (first == u'$' || isX(first) || zeroX) {
        p += zeroX ? 2 : 1;
        if (p == end)
            return false;
        if (end - p > (Wide ? 15 : 7)) {
            if (!readCheckedDigits<16>(p, end, limit, &value))
                return false;
        } else {
            for (; p < end; ++p) {
                const unsigned d = hexValue(*p);
                if (d > 15)
                    return false;
                value = value << 4 | d;
            }
        }
    } else if (end - p > (Wide ? 18 : 9)) {
        if (!readCheckedDigits<10>(p, end, limit, &value))
            return false;
    } else {
        for (; p < end; ++p) {
            const unsigned d = unsigned(*p) - u'0';
            if (d > 9)
                return false;
            value = value * 10 + d;
        }
    }
    if (negative)
        *result = value == quint64(Max) + 1 ? Integer(Min) : Integer(-qint64(value));
    else
        *result = Integer(value);
    return true;
}

} // namespace

bool readIntegerTextTo(QStringView text, qint32 *value) {
    return readInteger(text, value);
}

bool readIntegerText64To(QStringView text, qint64 *value) {
    return readInteger(text, value);
}
