// Compact frames: the layout a full frame gives, its signature, and the compact data rebuilt into
// whole records.
#include "wmbus/CompactFrame.h"

#include "base/Error.h"
#include "wmbus/WmbusCrc.h"

namespace {

// The data field's length by the DIF's low four bits; -1: variable (a length byte first).
constexpr int FieldLengths[16] = {0, 1, 2, 3, 4, 4, 6, 8, 0, 1, 2, 3, 4, -1, 6, 0};

// The length a variable-length field's length byte gives; nothing for a reserved one.
std::optional<qsizetype> variableLength(quint8 lvar) {
    if (lvar <= 0xBF)
        return lvar;
    if (lvar <= 0xEF)
        return lvar & 0x0F;
    if (lvar <= 0xF4)
        return 4 * (lvar - 0xEC);
    if (lvar == 0xF5)
        return 48;
    if (lvar == 0xF6)
        return 64;
    return std::nullopt;
}

} // namespace

bool isCompactFrameCi(quint8 ci) {
    return ci == 0x79 || ci == 0x7B || ci == 0x73;
}

bool isFormatFrameCi(quint8 ci) {
    return ci == 0x69 || ci == 0x6A || ci == 0x6B;
}

std::optional<RecordFormat> recordFormat(const QList<DataRecord> &records) {
    RecordFormat format;
    QByteArray all;
    for (const DataRecord &r : records) {
        if (r.special != SpecialFunction::None)
            break;
        format.headers.append(r.header().toByteArray());
        all.append(r.header());
    }
    if (format.headers.isEmpty())
        return std::nullopt;
    format.signature = wmbusCrc(all);
    return format;
}

std::optional<quint16> compactSignature(QByteArrayView compactData) {
    if (compactData.size() < 2)
        return std::nullopt;
    return quint16(quint8(compactData[0]) | quint8(compactData[1]) << 8);
}

bool expandCompactFrame(QByteArrayView compactData, const RecordFormat &format, QByteArray *records,
                        QString *error) {
    if (compactData.size() < 4)
        return failWith(error, QStringLiteral("the compact frame ends inside its signature"));
    const QByteArrayView data = compactData.sliced(4);
    records->clear();
    qsizetype pos = 0;
    for (qsizetype i = 0; i < format.headers.size(); ++i) {
        const QByteArray &header = format.headers.at(i);
        qsizetype length = FieldLengths[quint8(header.at(0)) & 0x0F];
        qsizetype lengthByte = 0;
        if (length < 0) {
            const auto variable = pos < data.size() ? variableLength(quint8(data[pos])) : std::nullopt;
            if (!variable)
                return failWith(error,
                                QStringLiteral("record %1 of the compact frame has no length").arg(i + 1));
            length = *variable;
            lengthByte = 1;
        }
        if (pos + lengthByte + length > data.size())
            return failWith(error, QStringLiteral("the compact frame ends inside record %1").arg(i + 1));
        records->append(header);
        records->append(data.sliced(pos, lengthByte + length));
        pos += lengthByte + length;
    }
    records->append(data.sliced(pos));
    return true;
}

void RecordFormats::learn(const RecordFormat &format) {
    m_formats.removeIf([&](const RecordFormat &known) { return known.signature == format.signature; });
    m_formats.append(format);
}

const RecordFormat *RecordFormats::find(quint16 signature) const {
    for (const RecordFormat &format : m_formats)
        if (format.signature == signature)
            return &format;
    return nullptr;
}
