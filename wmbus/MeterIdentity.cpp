#include "wmbus/MeterIdentity.h"

namespace MeterIdentity {

QString manufacturerLetters(quint16 id) {
    QString letters;
    for (const int shift : {10, 5, 0}) {
        const int code = (id >> shift) & 0x1F;
        letters += code >= 1 && code <= 26 ? QChar(u'A' + code - 1) : QChar(u'?');
    }
    return letters;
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

QString hexText(quint32 value, int digits) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString printedId(quint32 address) {
    return QString::number(address, 16).toUpper().rightJustified(8, u'0');
}

} // namespace MeterIdentity
