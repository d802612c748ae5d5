#include "meters/MeterIdentity.h"

#include "common/LanguageTable.h"

namespace MeterIdentity {

QString manufacturerLetters(quint16 id) {
    QString letters;
    for (const int shift : {10, 5, 0}) {
        const int code = (id >> shift) & 0x1F;
        letters += code >= 1 && code <= 26 ? QChar(u'A' + code - 1) : QChar(u'?');
    }
    return letters;
}

QString mediumName(const LanguageTable &texts, quint8 deviceType) {
    // The device types with a medium of their own; the entries follow in this order.
    if (deviceType <= 0x0F)
        return texts[textIdAfter(TextId::MediumOther, deviceType)];
    if (deviceType >= 0x14 && deviceType <= 0x1C)
        return texts[textIdAfter(TextId::MediumCalorificValue, deviceType - 0x14)];
    static constexpr struct {
        quint8 deviceType;
        TextId text;
    } Others[] = {{0x20, TextId::MediumBreaker},
                  {0x21, TextId::MediumValve},
                  {0x25, TextId::MediumCustomerUnit},
                  {0x28, TextId::MediumWasteWater},
                  {0x29, TextId::MediumWaste},
                  {0x31, TextId::MediumCommunicationController},
                  {0x32, TextId::MediumUnidirectionalRepeater},
                  {0x33, TextId::MediumBidirectionalRepeater},
                  {0x36, TextId::MediumRadioConverterSystem},
                  {0x37, TextId::MediumRadioConverterMeter}};
    for (const auto &other : Others)
        if (other.deviceType == deviceType)
            return texts[other.text];
    return texts[TextId::MediumReserved];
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
