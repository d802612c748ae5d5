#pragma once

#include <QStringView>
#include <optional>

// The program's one rule for reading an integer typed by a person:
// leading blanks (only " "), an optional "+" or "-", then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; nothing may follow the digits. A value outside
// the signed range of the form is invalid.
// The same into *value; false (and *value untouched) when the text is no such integer.
[[nodiscard]] bool readIntegerTextTo(QStringView text, qint32 *value);
[[nodiscard]] bool readIntegerText64To(QStringView text, qint64 *value);

// Inline, so that the optional is built in the caller's registers: returned from a call it went
// through the stack in two pieces and was read back whole, a stall on every number.
[[nodiscard]] inline std::optional<qint32> readIntegerText(QStringView text) {
    qint32 value = 0;
    if (!readIntegerTextTo(text, &value))
        return std::nullopt;
    return value;
}
[[nodiscard]] inline std::optional<qint64> readIntegerText64(QStringView text) {
    qint64 value = 0;
    if (!readIntegerText64To(text, &value))
        return std::nullopt;
    return value;
}

[[nodiscard]] inline qint32 readIntegerText(QStringView text, qint32 fallback) {
    return readIntegerText(text).value_or(fallback);
}
[[nodiscard]] inline qint64 readIntegerText64(QStringView text, qint64 fallback) {
    return readIntegerText64(text).value_or(fallback);
}
