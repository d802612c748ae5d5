// The number rule against a plain reading of it in 128-bit arithmetic, for both widths; and both
// widths must agree wherever the value fits 32 bits.
#include "base/ReadIntegerText.h"

#include <QString>
#include <limits>
#include <optional>

namespace {

// Leading " ", a sign, "$", "x", "X", "0x" or "0X" for hexadecimal, digits, nothing after them.
std::optional<qint64> plainReading(QStringView text, qint64 min, qint64 max) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    const __int128 cap = __int128(1) << 80; // far beyond either range: stays there once passed
    __int128 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value > cap ? value : value * base + digit;
    }
    if (negative)
        value = -value;
    if (value < min || value > max)
        return std::nullopt;
    return qint64(value);
}

void same(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto v32 = readIntegerText(text);
    const auto v64 = readIntegerText64(text);
    const auto plain32 =
        plainReading(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    const auto plain64 =
        plainReading(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    same(v32.has_value() == plain32.has_value() && (!v32 || *v32 == *plain32));
    same(v64.has_value() == plain64.has_value() && (!v64 || *v64 == *plain64));
    if (v32 && (!v64 || *v64 != *v32))
        __builtin_trap();
    if (!v32 && v64 && *v64 >= std::numeric_limits<qint32>::min() &&
        *v64 <= std::numeric_limits<qint32>::max())
        __builtin_trap();
    return 0;
}
