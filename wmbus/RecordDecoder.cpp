// The record decoder: DIF and DIFEs, VIF (primary, 0xFB, 0xFD, plain text, manufacturer) and
// VIFEs, the data field in each coding, and dates of types G, F and I.
#include "wmbus/RecordDecoder.h"

#include "base/Error.h"
#include "wmbus/VifTable.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr quint8 IdleFiller = 0x2F;
constexpr quint8 DifManufacturerData = 0x0F;
constexpr quint8 DifMoreRecordsFollow = 0x1F;
constexpr quint8 Extension = 0x80;
constexpr qsizetype MaxMantissaDigits = 18; // every 18-digit number fits a qint64

QString hexByte(quint8 byte) {
    return QStringLiteral("0x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The primary table looked up once for every code: the decoder reads one VIF per record.
const VifMeaning &primaryMeaning(quint8 code) {
    static const std::array<VifMeaning, 128> table = [] {
        std::array<VifMeaning, 128> meanings{};
        for (int c = 0; c < 128; ++c)
            meanings[c] = primaryVif(quint8(c));
        return meanings;
    }();
    return table[code & 0x7F];
}

// Each byte's two BCD digits as a number, or NotBcd when a nibble is above 9.
constexpr quint8 NotBcd = 0xFF;
constexpr std::array<quint8, 256> BcdBytes = [] {
    std::array<quint8, 256> values{};
    for (int b = 0; b < 256; ++b)
        values[b] = (b >> 4) > 9 || (b & 0x0F) > 9 ? NotBcd : quint8((b >> 4) * 10 + (b & 0x0F));
    return values;
}();

// The fixed length of each data field coding; -1: variable, -2: special function.
constexpr int FieldLengths[16] = {0, 1, 2, 3, 4, 4, 6, 8, 0, 1, 2, 3, 4, -1, 6, -2};

class Reader {
public:
    Reader(QByteArrayView data, QList<DataRecord> *records, QString *error)
        : m_data(data), m_records(records), m_error(error) {}

    bool run() {
        while (m_pos < m_data.size()) {
            if (byte(m_pos) == IdleFiller) {
                ++m_pos;
                continue;
            }
            ++m_number;
            // Decoded in its place in the list; taken out again when it fails.
            // (resize() constructs it there; emplace_back() would move a temporary in.)
            m_records->resize(m_records->size() + 1);
            DataRecord &record = m_records->last();
            const bool more = readRecord(&record);
            if (m_failed) {
                m_records->removeLast();
                return false;
            }
            if (!more)
                return true;
        }
        return true;
    }

private:
    quint8 byte(qsizetype i) const { return quint8(m_data[i]); }
    qsizetype left() const { return m_data.size() - m_pos; }

    bool fail(const QString &why) {
        m_failed = true;
        return failWith(m_error, QStringLiteral("record %1: %2").arg(m_number).arg(why));
    }

    // Reads one record at m_pos; false at the end of the records (a special function taking the
    // rest, appended here) or on a failure (m_failed).
    bool readRecord(DataRecord *r) {
        const qsizetype start = m_pos;
        r->dif = byte(m_pos++);
        r->field = DataField(r->dif & 0x0F);
        if (r->field == DataField::Special) {
            if (r->dif != DifManufacturerData && r->dif != DifMoreRecordsFollow)
                return fail(QStringLiteral("DIF %1 is a reserved special function").arg(hexByte(r->dif)));
            r->special = r->dif == DifManufacturerData ? SpecialFunction::ManufacturerData
                                                       : SpecialFunction::MoreRecordsFollow;
            r->quantity = Quantity::ManufacturerData;
            r->headerLength = 1;
            r->dataStart = 1;
            r->dataLength = m_data.size() - m_pos;
            r->setBytes(m_data.sliced(start));
            m_pos = m_data.size();
            return false;
        }
        r->function = RecordFunction((r->dif >> 4) & 3);
        r->storageNumber = (r->dif >> 6) & 1;
        bool extended = r->dif & Extension;
        while (extended) {
            if (left() == 0)
                return fail(QStringLiteral("the DIFE chain runs past the data"));
            if (r->difeCount == MaxRecordExtensions)
                return fail(QStringLiteral("more than %1 DIFEs").arg(MaxRecordExtensions));
            const quint8 dife = byte(m_pos++);
            const int n = r->difeCount++;
            r->storageNumber |= quint64(dife & 0x0F) << (1 + 4 * n);
            r->tariff |= quint32((dife >> 4) & 3) << (2 * n);
            r->subunit |= quint32((dife >> 6) & 1) << n;
            extended = dife & Extension;
        }
        if (!readVif(r))
            return false;
        r->headerLength = m_pos - start;
        r->vifeStart -= start;
        if (!readData(r))
            return false;
        r->dataStart -= start;
        r->setBytes(m_data.sliced(start, m_pos - start));
        return interpret(r);
    }

    bool readVif(DataRecord *r) {
        if (left() == 0)
            return fail(QStringLiteral("the data ends before its VIF"));
        const quint8 vif = byte(m_pos++);
        bool extended = vif & Extension;
        int vifes = 0;
        VifMeaning meaning;
        if (vif == 0xFB || vif == 0xFD) {
            if (left() == 0)
                return fail(QStringLiteral("the data ends inside the VIF's extension"));
            const quint8 code = byte(m_pos++);
            ++vifes;
            r->table = vif == 0xFB ? VifTable::ExtensionFB : VifTable::ExtensionFD;
            r->vifCode = code & 0x7F;
            meaning = vif == 0xFB ? extensionFbVif(r->vifCode) : extensionFdVif(r->vifCode);
            extended = code & Extension;
        } else {
            r->vifCode = vif & 0x7F;
            meaning = primaryMeaning(r->vifCode);
        }
        r->quantity = meaning.quantity;
        r->unit = meaning.unit;
        m_exponent = meaning.exponent;
        std::optional<int> offsetExponent;
        // After a manufacturer-specific VIF the VIFEs are the manufacturer's too.
        bool manufacturerVifes = r->table == VifTable::Primary && r->vifCode == 0x7F;
        r->vifeStart = m_pos;
        while (extended) {
            if (left() == 0)
                return fail(QStringLiteral("the VIFE chain runs past the data"));
            if (vifes == MaxRecordExtensions)
                return fail(QStringLiteral("more than %1 VIFEs").arg(MaxRecordExtensions));
            const quint8 vife = byte(m_pos++);
            ++vifes;
            extended = vife & Extension;
            ++r->vifeLength;
            if (manufacturerVifes) {
                r->vifes.append(VifeCode::ManufacturerSpecific);
                continue;
            }
            const quint8 code = vife & 0x7F;
            const VifeCode decoded = combinableVife(code, &m_exponent, &offsetExponent);
            if (decoded == VifeCode::RecordError)
                r->recordError = recordErrorOf(code);
            manufacturerVifes = decoded == VifeCode::ManufacturerSpecific;
            r->vifes.append(decoded);
        }
        if (offsetExponent)
            r->additiveOffset = DecimalValue{1, *offsetExponent};
        if (r->quantity == Quantity::PlainText) {
            if (left() == 0)
                return fail(QStringLiteral("the data ends before the plain-text unit's length"));
            const qsizetype length = byte(m_pos++);
            if (length > left())
                return fail(QStringLiteral("plain-text unit of %1 bytes, %2 left").arg(length).arg(left()));
            r->unitText = reversedText(m_data.sliced(m_pos, length));
            m_pos += length;
        }
        return true;
    }

    static QString reversedText(QByteArrayView bytes) {
        QByteArray text = bytes.toByteArray();
        std::reverse(text.begin(), text.end());
        return QString::fromLatin1(text);
    }

    bool readData(DataRecord *r) {
        qsizetype length = FieldLengths[int(r->field)];
        if (length < 0) {
            if (left() == 0)
                return fail(QStringLiteral("the data ends before the variable-length field's length"));
            const quint8 lvar = byte(m_pos++);
            r->variableLength = lvar;
            if (lvar <= 0xBF)
                length = lvar;
            else if (lvar <= 0xEF)
                length = lvar & 0x0F;
            else if (lvar <= 0xF4)
                length = 4 * (lvar - 0xEC);
            else if (lvar == 0xF5)
                length = 48;
            else if (lvar == 0xF6)
                length = 64;
            else
                return fail(
                    QStringLiteral("variable-length field with the reserved length %1").arg(hexByte(lvar)));
        }
        if (length > left())
            return fail(QStringLiteral("data field of %1 bytes, %2 left").arg(length).arg(left()));
        r->dataStart = m_pos;
        r->dataLength = length;
        m_pos += length;
        return true;
    }

    // BCD, most significant byte last; a top nibble F is a minus sign (fixed BCD only), any other
    // nibble above 9 a letter (the meter's error code): then no value. More significant digits
    // than a qint64 holds give no value either.
    static void bcd(DataRecord *r, bool signNibble, bool negative) {
        const QByteArrayView data = r->data();
        const qsizetype size = data.size();
        // Up to 18 digits fit a qint64 whatever they are: two digits a byte, from a table.
        if (size <= MaxMantissaDigits / 2) {
            qint64 magnitude = 0;
            for (qsizetype i = size - 1; i >= 0; --i) {
                quint8 b = quint8(data[i]);
                if (i == size - 1 && signNibble && (b >> 4) == 0xF) {
                    negative = true;
                    b = b == 0xFF ? 0 : b & 0x0F; // FF is the sign twice
                }
                const quint8 digits = BcdBytes[b];
                if (digits == NotBcd) {
                    r->bcdLetters = true;
                    return;
                }
                magnitude = magnitude * 100 + digits;
            }
            r->value = DecimalValue{negative ? -magnitude : magnitude, 0};
            return;
        }
        qint64 magnitude = 0;
        int significant = 0;
        for (qsizetype i = size - 1; i >= 0; --i) {
            const quint8 b = quint8(data[i]);
            int high = b >> 4;
            const int low = b & 0x0F;
            if (high > 9) {
                if (i == size - 1 && signNibble && high == 0xF) {
                    negative = true;
                    high = 0; // the sign, not a digit
                } else {
                    r->bcdLetters = true;
                    return;
                }
            } else if (significant > 0 || high > 0) {
                ++significant;
            }
            if (significant <= MaxMantissaDigits)
                magnitude = magnitude * 10 + high;
            if (low > 9) {
                // A most significant byte of FF reads as the sign twice, as its high nibble does.
                if (i == size - 1 && signNibble && b == 0xFF)
                    continue;
                r->bcdLetters = true;
                return;
            }
            if (significant > 0 || low > 0)
                ++significant;
            if (significant <= MaxMantissaDigits)
                magnitude = magnitude * 10 + low;
        }
        if (significant > MaxMantissaDigits)
            return;
        r->value = DecimalValue{negative ? -magnitude : magnitude, 0};
    }

    static qint64 signedInteger(QByteArrayView data) {
        quint64 raw = 0;
        for (qsizetype i = 0; i < data.size(); ++i)
            raw |= quint64(quint8(data.at(i))) << (8 * i);
        const int bits = int(data.size()) * 8;
        if (bits < 64 && (raw >> (bits - 1)) & 1)
            raw |= ~quint64(0) << bits;
        return qint64(raw);
    }

    bool interpret(DataRecord *r) {
        // The data of a manufacturer-specific VIF, or after VIFE 0x7F, is the manufacturer's: no value.
        if (r->quantity == Quantity::ManufacturerSpecific ||
            r->vifes.contains(VifeCode::ManufacturerSpecific))
            return true;
        if (r->quantity == Quantity::Date || r->quantity == Quantity::DateTime)
            return readDate(r);
        switch (r->field) {
        case DataField::Integer8:
        case DataField::Integer16:
        case DataField::Integer24:
        case DataField::Integer32:
        case DataField::Integer48:
        case DataField::Integer64:
            r->value = DecimalValue{signedInteger(r->data()), 0};
            break;
        case DataField::Real32: {
            const quint32 raw = quint32(r->bits());
            float f = 0;
            std::memcpy(&f, &raw, sizeof f);
            r->real = double(f) * std::pow(10.0, m_exponent);
            return true;
        }
        case DataField::Bcd2:
        case DataField::Bcd4:
        case DataField::Bcd6:
        case DataField::Bcd8:
        case DataField::Bcd12:
            bcd(r, true, false);
            break;
        case DataField::Variable: {
            const quint8 lvar = *r->variableLength;
            if (lvar <= 0xBF)
                r->text = reversedText(r->data());
            else if (lvar <= 0xDF)
                bcd(r, false, lvar >= 0xD0);
            break;
        }
        default:
            break;
        }
        if (r->value)
            r->value->exponent = m_exponent;
        return true;
    }

    // Years are two digits (0 to 99) of this century.
    bool dateOf(int year, int month, int day, QDate *date) {
        if (month < 1 || month > 12)
            return fail(QStringLiteral("date with month %1").arg(month));
        if (year > 99)
            return fail(QStringLiteral("date with year %1").arg(year));
        *date = QDate(2000 + year, month, day);
        if (!date->isValid())
            return fail(QStringLiteral("date with day %1 of month %2").arg(day).arg(month));
        return true;
    }

    bool readDate(DataRecord *r) {
        const QByteArrayView d = r->data();
        const auto b = [&](int i) { return quint8(d.at(i)); };
        const bool typeG = r->quantity == Quantity::Date;
        const bool integer = r->field == DataField::Integer16 || r->field == DataField::Integer32 ||
                             r->field == DataField::Integer48;
        if (typeG ? r->field != DataField::Integer16 : !integer || r->field == DataField::Integer16)
            return fail(QStringLiteral("%1 in a data field of %2 bytes")
                            .arg(typeG ? QStringLiteral("date (type G)") : QStringLiteral("date and time"))
                            .arg(d.size()));
        if (typeG) {
            const int year = ((b(0) & 0xE0) >> 5) | ((b(1) & 0xF0) >> 1);
            return dateOf(year, b(1) & 0x0F, b(0) & 0x1F, &r->date);
        }
        // Type F: minute, hour, day, month; type I a second before them and the week after.
        const int o = d.size() == 6 ? 1 : 0;
        const int second = o ? b(0) & 0x3F : 0;
        const int minute = b(o) & 0x3F;
        const int hour = b(o + 1) & 0x1F;
        r->timeInvalid = b(o) & 0x80;
        r->summerTime = o ? b(1) & 0x40 : b(1) & 0x80;
        if (r->timeInvalid)
            return true;
        const int year = ((b(o + 2) & 0xE0) >> 5) | ((b(o + 3) & 0xF0) >> 1);
        QDate date;
        if (!dateOf(year, b(o + 3) & 0x0F, b(o + 2) & 0x1F, &date))
            return false;
        if (second > 59 || minute > 59 || hour > 23)
            return fail(QStringLiteral("time %1:%2:%3").arg(hour).arg(minute).arg(second));
        r->date = date;
        r->dateTime = QDateTime(date, QTime(hour, minute, second), Qt::UTC);
        return true;
    }

    QByteArrayView m_data;
    QList<DataRecord> *m_records;
    QString *m_error;
    qsizetype m_pos = 0;
    int m_number = 0;
    int m_exponent = 0;
    bool m_failed = false;
};

} // namespace

bool decodeRecords(QByteArrayView data, QList<DataRecord> *records, QString *error) {
    records->clear();
    // A record takes at least 2 bytes, most 6 or more: one allocation for most payloads.
    records->reserve(std::min<qsizetype>(data.size() / 6 + 1, 64));
    return Reader(data, records, error).run();
}
