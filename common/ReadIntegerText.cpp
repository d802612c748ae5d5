#include "common/ReadIntegerText.h"

#include <array>
#include <limits>

namespace {

// The value of each ASCII character as a hexadecimal digit; 16 for none.
constexpr std::array<quint8, 128> digitValues() {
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

constexpr std::array<quint8, 128> DigitValues = digitValues();

// The digit's value in `base`, or -1.
inline int digitValue(char16_t c, unsigned base) {
    if (c >= 128 || DigitValues[c] >= base)
        return -1;
    return DigitValues[c];
}

// Reads into a 64-bit magnitude and checks against the signed range of Integer. Straight from the
// characters: no copy, and no overflow check per digit while the digits cannot pass the limit.
template <typename Integer> bool readInteger(QStringView text, Integer *result) {
    constexpr qint64 Min = std::numeric_limits<Integer>::min();
    constexpr qint64 Max = std::numeric_limits<Integer>::max();
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end && *p == u' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    unsigned base = 10;
    if (p < end && (*p == u'$' || *p == u'x' || *p == u'X')) {
        base = 16;
        ++p;
    } else if (end - p >= 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
        base = 16;
        p += 2;
    }
    if (p >= end)
        return false;
    // Magnitude limit: |min| for negatives (one more than max).
    const quint64 limit = negative ? quint64(Max) + 1 : quint64(Max);
    // Up to this many digits the value stays below the limit.
    constexpr bool Wide = sizeof(Integer) > 4;
    const qsizetype safeDigits = base == 10 ? (Wide ? 18 : 9) : (Wide ? 15 : 7);
    quint64 value = 0;
    if (end - p <= safeDigits) {
        for (; p < end; ++p) {
            const int d = digitValue(*p, base);
            if (d < 0)
                return false;
            value = value * base + unsigned(d);
        }
    } else {
        for (; p < end; ++p) {
            const int d = digitValue(*p, base);
            if (d < 0)
                return false;
            if (value > (limit - quint64(d)) / base)
                return false;
            value = value * base + unsigned(d);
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
