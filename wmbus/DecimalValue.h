#pragma once

#include <QString>
#include <QtGlobal>

// An exact decimal number: mantissa x 10^exponent. A meter's reading is an integer or BCD scaled
// by a power of ten, so it is kept as such; a double would round 12345.678 on the way.
struct DecimalValue {
    qint64 mantissa = 0;
    int exponent = 0;

    // The plain decimal text, without an exponent: "12345.678", "-0.05", "1200".
    [[nodiscard]] QString text() const;
    // The nearest double, for convenience (the exact value is text()).
    [[nodiscard]] double toDouble() const;
    // Equal as numbers: 1200 x 10^-3 equals 12 x 10^-1.
    [[nodiscard]] bool sameValue(const DecimalValue &other) const;
    bool operator==(const DecimalValue &other) const = default;
};
