#include "meters/AccessCsv.h"

#include "files/BoundedFile.h"
#include "base/ControlText.h"
#include "base/ReadIntegerText.h"
#include "base/Windows1252.h"
#include "xml/XmlFile.h"
#include "meters/AccessClipboard.h"
#include "meters/AccessValidation.h"
#include "wmbus/MeterIdentity.h"
#include "meters/ManufacturerCell.h"
#include "base/Error.h"

#include <QHash>
#include <QStringDecoder>

namespace AccessCsv {

namespace {

enum Column { Enable, ManufacturerId, Address, Version, DeviceType, Key, KeyEnable, Mnemonic, ColumnCount };

// A header cell compared without letter case or blanks ("Manufacturer ID" names ManufacturerID).
QString headerKey(const QString &name) {
    QString key;
    for (const QChar c : name) {
        if (!c.isSpace())
            key += c.toLower();
    }
    return key;
}

bool isBlank(const QStringList &fields) {
    for (const QString &field : fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

// The meter's identity: the four numbers, or the text where one is not a number.
QString identity(const AccessRow &row) {
    QStringList parts;
    for (const int column : {AccessManufacturerId, AccessAddress, AccessVersion, AccessDeviceType}) {
        const auto value = readIntegerText64(row[column]);
        parts << (value ? QString::number(*value) : row[column].trimmed().toUpper());
    }
    return parts.join(QLatin1Char('/'));
}

// A cell a spreadsheet would take as a formula (or whose first character it would drop): "=", "+",
// "-", "@", tab, carriage return.
bool startsFormula(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether reading drops the cell's first character: an apostrophe before a formula's first
// character or before another apostrophe.
bool isNeutralised(QStringView cell) {
    return cell.size() > 1 && cell[0] == u'\'' && (startsFormula(cell[1]) || cell[1] == u'\'');
}

// The cell as written: with an apostrophe before a formula's first character, so that a
// spreadsheet shows "=HYPERLINK(...)" as text instead of running it, and before a cell that
// reading would otherwise shorten, so that every cell reads back exactly.
QString neutralised(const QString &cell) {
    return (!cell.isEmpty() && startsFormula(cell[0])) || isNeutralised(cell) ? u'\'' + cell : cell;
}

// A switch (Enable, KeyEnable) as written: one left empty (a box never ticked) is off for the
// device, while an empty cell in an import means the default, which can be on; written as N, the
// exported list imports as the device reads it.
QString switchCell(const QString &text) {
    return text.trimmed().isEmpty() ? QStringLiteral("N") : text;
}

// The cell as meant: what neutralised() added taken off again.
QString restored(const QString &cell) {
    return isNeutralised(cell) ? cell.mid(1) : cell;
}

// A cell's text in a message: control characters escaped, so that a NUL or an escape sequence
// from the file does not reach the terminal.
QString shownCell(const QString &cell) {
    return ControlText::escapeControlCharacters(cell);
}

// Any of the separators a reader might guess is quoted, so that a spreadsheet set to semicolons
// still sees the columns.
QString quoted(const QString &field) {
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char(';')) ||
                             field.contains(QLatin1Char('\t')) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
                             field != field.trimmed();
    if (!needsQuotes)
        return field;
    QString text = field;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

const QStringList &columnNames() {
    static const QStringList names = {
        QStringLiteral("Enable"),    QStringLiteral("ManufacturerID"), QStringLiteral("Address"),
        QStringLiteral("Version"),   QStringLiteral("DeviceType"),     QStringLiteral("Key"),
        QStringLiteral("KeyEnable"), QStringLiteral("Mnemonic"),
    };
    return names;
}

QString decodeText(const QByteArray &bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Windows1252::decode(bytes) : text;
}

QChar detectSeparator(QStringView text) {
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == u'\n' || c == u'\r'))
            break;
        for (int i = 0; i < 3; ++i) {
            if (!inQuotes && c == candidates[i])
                ++counts[i];
        }
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

QList<Record> parseRecords(QStringView text, QChar separator, int *unclosedQuoteLine) {
    QList<Record> records;
    Record record{1, {}};
    QString field;
    int line = 1;
    int quoteLine = 0; // where the open quote opened
    bool inQuotes = false;
    bool fieldStarted = false; // the record has a field (or a separator) on its line
    const auto endRecord = [&] {
        record.fields << field;
        records << record;
        field.clear();
        record = Record{line, {}};
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            inQuotes = true;
            quoteLine = line;
            fieldStarted = true;
        } else if (c == separator) {
            record.fields << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || !record.fields.isEmpty())
        endRecord();
    if (unclosedQuoteLine)
        *unclosedQuoteLine = inQuotes ? quoteLine : 0;
    return records;
}

bool readMeters(const QByteArray &bytes, QList<Meter> *meters, QStringList *problems,
                const LanguageTable &texts) {
    problems->clear();
    meters->clear();
    // A file without its byte order mark would be read as one of 8-bit characters, half of them NUL.
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0') && !bytes.startsWith("\xFF\xFE") &&
        !bytes.startsWith("\xFE\xFF")) {
        *problems << texts[TextId::CsvUtf16WithoutMark];
        return false;
    }
    const QString text = decodeText(bytes);
    int unclosedQuoteLine = 0;
    QList<Record> records = parseRecords(text, detectSeparator(text), &unclosedQuoteLine);
    // Everything after an unclosed quote would be one cell: rows would vanish into a Mnemonic.
    if (unclosedQuoteLine > 0) {
        *problems
            << texts[TextId::CsvLineProblem].arg(unclosedQuoteLine).arg(texts[TextId::CsvUnclosedQuote]);
        return false;
    }
    while (!records.isEmpty() && isBlank(records.first().fields))
        records.removeFirst();
    if (records.isEmpty()) {
        *problems << texts[TextId::CsvNoHeader].arg(columnNames().join(QStringLiteral(", ")));
        return false;
    }

    // Which field of a record holds which column.
    const Record &header = records.first();
    const auto headerProblem = [&](const QString &what) {
        *problems << texts[TextId::CsvLineProblem].arg(header.line).arg(what);
    };
    std::array<int, ColumnCount> fieldOf;
    fieldOf.fill(-1);
    for (int f = 0; f < header.fields.size(); ++f) {
        const QString key = headerKey(header.fields.at(f));
        if (key.isEmpty())
            continue;
        int column = 0;
        while (column < ColumnCount && headerKey(columnNames().at(column)) != key)
            ++column;
        if (column == ColumnCount)
            headerProblem(texts[TextId::CsvUnknownColumn].arg(shownCell(header.fields.at(f)),
                                                              columnNames().join(QStringLiteral(", "))));
        else if (fieldOf[column] >= 0)
            headerProblem(texts[TextId::CsvColumnTwice].arg(columnNames().at(column)));
        else
            fieldOf[column] = f;
    }
    for (const int column : {ManufacturerId, Address, Version, DeviceType}) {
        if (fieldOf[column] < 0)
            headerProblem(texts[TextId::CsvNoColumn].arg(columnNames().at(column)));
    }
    if (!problems->isEmpty())
        return false;

    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        if (isBlank(record.fields))
            continue;
        const auto cell = [&](int column) {
            const QString value =
                restored(fieldOf[column] >= 0 ? record.fields.value(fieldOf[column]) : QString());
            return column == Mnemonic ? value : value.trimmed();
        };
        const auto problem = [&](const QString &what) {
            *problems << texts[TextId::CsvLineProblem].arg(record.line).arg(what);
        };
        if (record.fields.size() > header.fields.size() && !isBlank(record.fields.mid(header.fields.size())))
            problem(texts[TextId::CsvMoreFields]);

        Meter meter;
        meter.line = record.line;
        AccessRow &row = meter.row;
        // A switch is Y or N, as the grid's boxes write it; anything else (TRUE, 1, yes) would
        // silently switch the meter or its key off.
        const auto yesNo = [&](int column, const QString &fallback) {
            const QString value = cell(column).toUpper();
            if (value.isEmpty())
                return fallback;
            if (value != QLatin1String("Y") && value != QLatin1String("N"))
                problem(texts[TextId::CsvYesNo].arg(columnNames().at(column), shownCell(cell(column))));
            return value;
        };
        row[AccessEnable] = yesNo(Enable, QStringLiteral("Y"));
        const QString manufacturer = cell(ManufacturerId);
        if (manufacturer.isEmpty())
            problem(texts[TextId::CsvNoManufacturer]);
        row[AccessManufacturerId] = manufacturerCellText(manufacturer);
        row[AccessAddress] = cell(Address);
        row[AccessVersion] = cell(Version);
        row[AccessDeviceType] = cell(DeviceType);
        const QString key = cell(Key);
        if (!key.isEmpty()) {
            if (const auto bytes = AccessClipboard::parseKeyText(key)) {
                const QStringList texts = AccessClipboard::keyCellTexts(*bytes);
                for (int k = 0; k < AccessKeyBytes; ++k)
                    row[AccessKey1 + k] = texts.at(k);
            } else {
                problem(texts[TextId::CsvBadKey]);
            }
        }
        row[AccessKeyEnable] = yesNo(KeyEnable, key.isEmpty() ? QStringLiteral("N") : QStringLiteral("Y"));
        // The dialog's check would name each of the 16 missing bytes; one line says it better.
        if (key.isEmpty() && row[AccessKeyEnable].toUpper() == QLatin1String("Y"))
            problem(texts[TextId::CsvKeyEnableWithoutKey]);
        row[AccessMnemonic] = cell(Mnemonic);
        if (row[AccessMnemonic].size() > AccessMnemonicMaxLength)
            problem(texts[TextId::CsvMnemonicTooLong].arg(AccessMnemonicMaxLength));
        // Said here with the file's line; the list's writer would name a row of the list.
        for (int column = 0; column < ColumnCount; ++column) {
            if (QString reason;
                !XmlFile::checkWritable(cell(column), columnNames().at(column), &reason, texts))
                problem(reason);
        }
        *meters << meter;
    }
    return problems->isEmpty();
}

bool combine(const QList<AccessRow> &kept, const QList<Meter> &imported, const LanguageTable &texts,
             QList<AccessRow> *result, QStringList *problems) {
    problems->clear();
    const qsizetype total = kept.size() + imported.size();
    if (total > AccessMaxRows) {
        *problems << (kept.isEmpty() ? texts[TextId::CsvTooManyMeters].arg(imported.size()).arg(AccessMaxRows)
                                     : texts[TextId::CsvTooManyWithList]
                                           .arg(imported.size())
                                           .arg(kept.size())
                                           .arg(AccessMaxRows));
        return false;
    }
    QList<AccessRow> rows = kept;
    for (const Meter &meter : imported)
        rows << meter.row;
    // Where a row of the list came from, for the messages.
    const auto origin = [&](qsizetype index) {
        return index < kept.size() ? texts[TextId::CsvListRow].arg(index + 1)
                                   : texts[TextId::CsvFileLine].arg(imported.at(index - kept.size()).line);
    };
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString id = identity(rows.at(i));
        if (const auto first = seen.constFind(id); first != seen.constEnd())
            *problems << texts[TextId::CsvSameMeter].arg(origin(i), origin(*first));
        else
            seen.insert(id, i);
    }
    for (const AccessFailure &failure : accessValidationFailures(rows))
        *problems << QStringLiteral("%1: %2").arg(origin(failure.row - 1),
                                                  accessFailureMessage(texts, failure));
    if (!problems->isEmpty())
        return false;
    *result = rows;
    return true;
}

bool toCsv(const QList<AccessRow> &rows, bool withKeys, QByteArray *bytes, QString *error,
           const LanguageTable &texts) {
    const QChar separator = QLatin1Char(',');
    QStringList lines{columnNames().join(separator)};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const AccessRow &row = rows.at(r);
        QString key;
        if (withKeys) {
            bool empty = true;
            AccessClipboard::KeyBytes keyBytes{};
            for (int k = 0; k < AccessKeyBytes; ++k) {
                const QString &cell = row[AccessKey1 + k];
                empty = empty && cell.trimmed().isEmpty();
                const auto value = readIntegerText(cell);
                if (value && *value >= 0 && *value <= 0xFF)
                    keyBytes[k] = quint8(*value);
                else if (!cell.trimmed().isEmpty()) {
                    return failWith(
                        error, texts[TextId::CsvKeyByteNotByte].arg(r + 1).arg(k + 1).arg(shownCell(cell)));
                }
            }
            if (!empty)
                key = QString::fromLatin1(
                    QByteArray(reinterpret_cast<const char *>(keyBytes.data()), qsizetype(keyBytes.size()))
                        .toHex()
                        .toUpper());
        }
        const QStringList fields = {switchCell(row[AccessEnable]),
                                    row[AccessManufacturerId],
                                    row[AccessAddress],
                                    row[AccessVersion],
                                    row[AccessDeviceType],
                                    key,
                                    switchCell(row[AccessKeyEnable]),
                                    row[AccessMnemonic]};
        // What the import refuses is not written.
        if (row[AccessMnemonic].size() > AccessMnemonicMaxLength) {
            return failWith(error,
                            texts[TextId::CsvWriteMnemonicTooLong].arg(r + 1).arg(AccessMnemonicMaxLength));
        }
        QStringList cells;
        for (const QString &field : fields)
            cells << quoted(neutralised(field));
        lines << cells.join(separator);
    }
    const QByteArray written =
        QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (written.size() > MaxFileSize) {
        return failWith(error, texts[TextId::CsvWriteTooLarge].arg(BoundedFile::sizeText(MaxFileSize)));
    }
    *bytes = written;
    return true;
}

} // namespace AccessCsv
