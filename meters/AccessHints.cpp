#include "meters/AccessHints.h"

#include "texts/LanguageTable.h"
#include "base/ReadIntegerText.h"

namespace AccessHints {

namespace {

bool isKeyCell(int cell) {
    return cell >= AccessKey1 && cell < AccessKey1 + AccessKeyBytes;
}

// The digits after the blanks the rules skip, when the text is nothing but decimal digits.
QString plainDigits(const QString &text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const QString digits = text.mid(i);
    if (digits.isEmpty())
        return {};
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return {};
    return digits;
}

QString hex(qint64 value, int width) {
    return QStringLiteral("0x") +
           QString::number(value, 16).rightJustified(width, QLatin1Char('0')).toUpper();
}

// The column's title in the current language; a key byte's with its number.
QString cellTitle(const LanguageTable &texts, int cell) {
    if (isKeyCell(cell))
        return texts[TextId::AccessKeyByteTitle]
            .arg(texts[TextId::AccessColumnKey])
            .arg(cell - AccessKey1 + 1);
    return texts[textIdAfter(TextId::AccessColumnManufacturerId, cell - AccessManufacturerId)];
}

} // namespace

QString columnHint(const LanguageTable &texts, int cell) {
    if (isKeyCell(cell))
        return texts[TextId::AccessHintKeyByte];
    switch (cell) {
    case AccessManufacturerId:
        return texts[TextId::AccessHintManufacturerId];
    case AccessAddress:
        return texts[TextId::AccessHintAddress];
    case AccessVersion:
        return texts[TextId::AccessHintVersion];
    case AccessDeviceType:
        return texts[TextId::AccessHintDeviceType];
    default:
        return {};
    }
}

QString decimalReadingHint(const LanguageTable &texts, int cell, const QString &text) {
    const QString digits = plainDigits(text);
    int width = 0;
    qint64 fieldMax = 0;
    if (isKeyCell(cell)) {
        width = 2;
        fieldMax = 0xFF;
    } else if (cell == AccessAddress && digits.size() == 8) {
        width = 8;
        fieldMax = 0xFFFFFFFF;
    } else {
        return {};
    }
    if (digits.isEmpty())
        return {};
    const std::optional<qint64> decimal = readIntegerText64(digits);
    bool ok = false;
    const qint64 asHex = digits.toLongLong(&ok, 16);
    // Only where both readings fit the field and differ: "05" is 5 either way, "100" cannot be hex.
    if (!decimal || !ok || *decimal == asHex || *decimal > fieldMax || asHex > fieldMax)
        return {};
    return texts[TextId::AccessDecimalReading].arg(*decimal).arg(hex(*decimal, width), digits);
}

QList<MarkedCell> markedCells(const LanguageTable &texts, const QList<AccessRow> &gridRows) {
    QList<MarkedCell> cells;
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows; ++i) {
        const AccessRow &row = gridRows[i];
        if (endsAccessList(row))
            break;
        for (int c = 0; c < AccessColumnCount; ++c) {
            if (const QString hint = decimalReadingHint(texts, c, row[c]); !hint.isEmpty())
                cells << MarkedCell{int(i) + 1, c, row[c], hint};
        }
    }
    return cells;
}

QString markedCellLine(const LanguageTable &texts, const MarkedCell &cell) {
    return texts[TextId::AccessMarkedCellLine].arg(cell.row).arg(cellTitle(texts, cell.cell), cell.text,
                                                                 cell.hint);
}

QString hexDigitsWithoutPrefix(int cell, const QString &text) {
    qint64 fieldMax = 0xFF;
    if (cell == AccessManufacturerId)
        fieldMax = 0xFFFF;
    else if (cell == AccessAddress)
        fieldMax = 0xFFFFFFFF;
    else if (cell != AccessVersion && cell != AccessDeviceType && !isKeyCell(cell))
        return {};
    const QString digits = text.trimmed();
    bool letter = false;
    for (const QChar c : digits) {
        const char16_t u = c.toUpper().unicode();
        if (u >= u'A' && u <= u'F')
            letter = true;
        else if (u < u'0' || u > u'9')
            return {};
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 16);
    if (!letter || !ok || value > fieldMax)
        return {};
    return digits;
}

QList<DuplicateMeter> duplicateMeters(const QList<AccessRow> &gridRows) {
    QList<DuplicateMeter> meters;
    QList<std::pair<qint64, qint64>> ids; // of meters, by index
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows; ++i) {
        const AccessRow &row = gridRows[i];
        if (endsAccessList(row))
            break;
        const std::optional<qint64> manufacturer = readIntegerText64(row[AccessManufacturerId]);
        const std::optional<qint64> address = readIntegerText64(row[AccessAddress]);
        if (!manufacturer || !address || *manufacturer < 0 || *manufacturer > 0xFFFF || *address < 0 ||
            *address > 0xFFFFFFFF)
            continue;
        const qsizetype known = ids.indexOf(std::pair{*manufacturer, *address});
        if (known >= 0) {
            meters[known].rows << int(i) + 1;
            continue;
        }
        ids << std::pair{*manufacturer, *address};
        meters << DuplicateMeter{{int(i) + 1}, row[AccessManufacturerId], row[AccessAddress]};
    }
    meters.removeIf([](const DuplicateMeter &meter) { return meter.rows.size() < 2; });
    return meters;
}

static QString rowNumbers(const QList<int> &rows) {
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row);
    return numbers.join(QStringLiteral(", "));
}

QString duplicateMeterLine(const LanguageTable &texts, const DuplicateMeter &meter) {
    return texts[TextId::AccessDuplicateRows].arg(rowNumbers(meter.rows), meter.manufacturer.trimmed(),
                                                  meter.address.trimmed());
}

QString duplicateMeterHint(const LanguageTable &texts, const DuplicateMeter &meter, int row) {
    QList<int> others = meter.rows;
    others.removeAll(row);
    return texts[TextId::AccessDuplicateHint].arg(rowNumbers(others));
}

bool isBlankRow(const AccessRow &row) {
    for (const QString &text : row)
        if (!text.trimmed().isEmpty())
            return false;
    return true;
}

QString rowDescription(const LanguageTable &texts, const AccessRow &row) {
    QStringList parts;
    for (int c : {int(AccessManufacturerId), int(AccessAddress)})
        if (!row[c].trimmed().isEmpty())
            parts << cellTitle(texts, c) + QLatin1Char(' ') + row[c].trimmed();
    if (!row[AccessMnemonic].trimmed().isEmpty())
        parts << QLatin1Char('"') + row[AccessMnemonic].trimmed() + QLatin1Char('"');
    return parts.join(QStringLiteral(", "));
}

} // namespace AccessHints
