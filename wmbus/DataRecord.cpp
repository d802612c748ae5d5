// The conveniences of a decoded record: its value as a double, its data as bits, whether it is a
// current value.
#include "wmbus/DataRecord.h"

#include <cstring>

std::optional<double> DataRecord::number() const {
    if (value)
        return value->toDouble();
    return real;
}

void DataRecord::setBytes(QByteArrayView sent) {
    byteCount = sent.size();
    if (byteCount <= qsizetype(sizeof inlineBytes))
        std::memcpy(inlineBytes, sent.data(), size_t(byteCount));
    else
        heapBytes = sent.toByteArray();
}

quint64 DataRecord::bits() const {
    const QByteArrayView data = this->data();
    quint64 result = 0;
    for (qsizetype i = 0; i < data.size() && i < 8; ++i)
        result |= quint64(quint8(data.at(i))) << (8 * i);
    return result;
}

bool DataRecord::isCurrentValue() const {
    return storageNumber == 0 && tariff == 0 && subunit == 0 && function == RecordFunction::Instantaneous &&
           special == SpecialFunction::None;
}

QString DataRecord::bcdDigits() const {
    const bool fixedBcd = field == DataField::Bcd2 || field == DataField::Bcd4 || field == DataField::Bcd6 ||
                          field == DataField::Bcd8 || field == DataField::Bcd12;
    const bool variableBcd =
        field == DataField::Variable && variableLength && *variableLength >= 0xC0 && *variableLength <= 0xDF;
    if (!fixedBcd && !variableBcd)
        return QString();
    const QByteArrayView data = this->data();
    QString digits;
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        const quint8 b = quint8(data.at(i));
        digits += QLatin1Char("0123456789ABCDEF"[b >> 4]);
        digits += QLatin1Char("0123456789ABCDEF"[b & 0x0F]);
    }
    return digits;
}
