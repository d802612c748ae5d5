#include "meters/MeterIdentity.h"

namespace MeterIdentity {

QString manufacturerLetters(quint16 id) {
    QString letters;
    for (const int shift : {10, 5, 0}) {
        const int code = (id >> shift) & 0x1F;
        letters += code >= 1 && code <= 26 ? QChar(u'A' + code - 1) : QChar(u'?');
    }
    return letters;
}

QString mediumName(quint8 deviceType) {
    switch (deviceType) {
    case 0x00:
        return QStringLiteral("Other");
    case 0x01:
        return QStringLiteral("Oil");
    case 0x02:
        return QStringLiteral("Electricity");
    case 0x03:
        return QStringLiteral("Gas");
    case 0x04:
        return QStringLiteral("Heat (outlet)");
    case 0x05:
        return QStringLiteral("Steam");
    case 0x06:
        return QStringLiteral("Warm water");
    case 0x07:
        return QStringLiteral("Water");
    case 0x08:
        return QStringLiteral("Heat cost allocator");
    case 0x09:
        return QStringLiteral("Compressed air");
    case 0x0A:
        return QStringLiteral("Cooling (outlet)");
    case 0x0B:
        return QStringLiteral("Cooling (inlet)");
    case 0x0C:
        return QStringLiteral("Heat (inlet)");
    case 0x0D:
        return QStringLiteral("Heat and cooling");
    case 0x0E:
        return QStringLiteral("Bus or system component");
    case 0x0F:
        return QStringLiteral("Unknown medium");
    case 0x14:
        return QStringLiteral("Calorific value");
    case 0x15:
        return QStringLiteral("Hot water");
    case 0x16:
        return QStringLiteral("Cold water");
    case 0x17:
        return QStringLiteral("Hot and cold water");
    case 0x18:
        return QStringLiteral("Pressure");
    case 0x19:
        return QStringLiteral("A/D converter");
    case 0x1A:
        return QStringLiteral("Smoke detector");
    case 0x1B:
        return QStringLiteral("Room sensor");
    case 0x1C:
        return QStringLiteral("Gas detector");
    case 0x20:
        return QStringLiteral("Breaker (electricity)");
    case 0x21:
        return QStringLiteral("Valve (gas or water)");
    case 0x25:
        return QStringLiteral("Customer unit (display)");
    case 0x28:
        return QStringLiteral("Waste water");
    case 0x29:
        return QStringLiteral("Waste");
    case 0x31:
        return QStringLiteral("Communication controller");
    case 0x32:
        return QStringLiteral("Unidirectional repeater");
    case 0x33:
        return QStringLiteral("Bidirectional repeater");
    case 0x36:
        return QStringLiteral("Radio converter (system side)");
    case 0x37:
        return QStringLiteral("Radio converter (meter side)");
    default:
        return QStringLiteral("Reserved");
    }
}

std::optional<quint16> manufacturerCode(QStringView letters) {
    if (letters.size() != 3)
        return std::nullopt;
    quint16 code = 0;
    for (const QChar c : letters) {
        const char16_t upper = c.toUpper().unicode();
        if (upper < u'A' || upper > u'Z')
            return std::nullopt;
        code = quint16(code << 5 | (upper - u'A' + 1));
    }
    return code;
}

QString manufacturerCellText(const QString &text) {
    const std::optional<quint16> code = manufacturerCode(QStringView(text).trimmed());
    return code ? hexText(*code, 4) : text;
}

QString hexText(quint32 value, int digits) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString printedId(quint32 address) {
    return QString::number(address, 16).toUpper().rightJustified(8, u'0');
}

} // namespace MeterIdentity
