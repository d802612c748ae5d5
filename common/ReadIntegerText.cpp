#include "common/ReadIntegerText.h"

#include <limits>

namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (base == 16 && u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (base == 16 && u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v;
}

// Reads into a 64-bit magnitude and checks against [min, max] of the requested form.
std::optional<qint64> readInteger(QStringView text, qint64 min, qint64 max) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    // Magnitude limit: |min| for negatives (one more than max).
    const quint64 limit = negative ? quint64(max) + 1 : quint64(max);
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        if (value > (limit - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    if (negative) {
        if (value == quint64(max) + 1)
            return min;
        return -qint64(value);
    }
    return qint64(value);
}

} // namespace

std::optional<qint32> readIntegerText(QStringView text) {
    const auto v = readInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!v)
        return std::nullopt;
    return qint32(*v);
}

std::optional<qint64> readIntegerText64(QStringView text) {
    return readInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}
