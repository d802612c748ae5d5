#pragma once

#include <QString>

// True when an attribute or element text can be written to XML and read back unchanged
// (no control characters, which XML cannot carry or normalises, and no lone surrogates).
inline bool xmlCarries(const QString &s) {
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF || c.isSurrogate())
            return false;
    }
    return true;
}
