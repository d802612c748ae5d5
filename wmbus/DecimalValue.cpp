// Exact decimal text and the convenience double of a scaled reading.
#include "wmbus/DecimalValue.h"

#include <cmath>

QString DecimalValue::text() const {
    const bool negative = mantissa < 0;
    // The magnitude as digits; quint64 holds the magnitude of the most negative qint64 too.
    const quint64 magnitude = negative ? quint64(0) - quint64(mantissa) : quint64(mantissa);
    QString digits = QString::number(magnitude);
    if (exponent > 0 && magnitude != 0)
        digits.append(QString(exponent, QLatin1Char('0')));
    else if (exponent < 0) {
        const int fraction = -exponent;
        if (digits.size() <= fraction)
            digits.prepend(QString(fraction - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - fraction, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

double DecimalValue::toDouble() const {
    // Dividing by an exact power of ten rounds once, where multiplying by 10^-n would round twice.
    return exponent >= 0 ? double(mantissa) * std::pow(10.0, exponent)
                         : double(mantissa) / std::pow(10.0, -exponent);
}

bool DecimalValue::sameValue(const DecimalValue &other) const {
    const auto reduced = [](DecimalValue v) {
        if (v.mantissa == 0)
            return DecimalValue{0, 0};
        while (v.mantissa % 10 == 0) {
            v.mantissa /= 10;
            ++v.exponent;
        }
        return v;
    };
    return reduced(*this) == reduced(other);
}
