#pragma once

#include <QStringView>
#include <optional>

// The program's one rule for reading an integer typed by a person:
// leading blanks (only " "), an optional "+" or "-", then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; nothing may follow the digits. A value outside
// the signed range of the form is invalid.
[[nodiscard]] std::optional<qint32> readIntegerText(QStringView text);
[[nodiscard]] std::optional<qint64> readIntegerText64(QStringView text);

[[nodiscard]] inline qint32 readIntegerText(QStringView text, qint32 fallback) {
    return readIntegerText(text).value_or(fallback);
}
[[nodiscard]] inline qint64 readIntegerText64(QStringView text, qint64 fallback) {
    return readIntegerText64(text).value_or(fallback);
}
