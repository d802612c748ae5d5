#include "meters/AccessValidation.h"

#include "base/Error.h"
#include "base/ReadIntegerText.h"
#include "base/TrimControl.h"
#include "meters/AccessHints.h"

namespace {

bool inRange(QStringView text, qint64 max) {
    const auto value = readIntegerText(text);
    return value && *value >= 0 && *value <= max;
}

bool inRange64(QStringView text, qint64 max) {
    const auto value = readIntegerText64(text);
    return value && *value >= 0 && *value <= max;
}

// What upper-cases to "Y": the one letter, either case.
bool isYes(QStringView text) {
    return text.size() == 1 && (text[0] == u'Y' || text[0] == u'y');
}

// The rules for one switched-on row, grid row `number`: `row[c]` is the text of column c, a QString
// of the grid or a view of the file being read.
template <typename Row>
void switchedOnRowFailures(int number, const Row &row, QList<AccessFailure> *failures) {
    // The rules' texts follow the columns from Manufacturer ID to the last key byte.
    const auto check = [&](bool ok, TextId text) {
        if (ok)
            return;
        const int cell = AccessManufacturerId + int(text) - int(TextId::AccessErrorManufacturerId);
        failures->append(
            {number, text, AccessHints::hexDigitsWithoutPrefix(cell, QStringView(row[cell]).toString())});
    };
    check(inRange(row[AccessManufacturerId], 0xFFFF), TextId::AccessErrorManufacturerId);
    check(inRange64(row[AccessAddress], 0xFFFFFFFFLL), TextId::AccessErrorAddress);
    check(inRange(row[AccessVersion], 0xFF), TextId::AccessErrorVersion);
    check(inRange(row[AccessDeviceType], 0xFF), TextId::AccessErrorDeviceType);
    if (!isYes(trimControl(row[AccessKeyEnable])))
        return;
    for (int k = 0; k < AccessKeyBytes; ++k)
        check(inRange(row[AccessKey1 + k], 0xFF), textIdAfter(TextId::AccessErrorKeyByte1, k));
}

} // namespace

QList<AccessFailure> accessValidationFailures(const QList<AccessRow> &gridRows) {
    QList<AccessFailure> failures;
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows; ++i) {
        const AccessRow &row = gridRows.at(i);
        const int number = int(i) + 1;
        if (endsAccessList(row))
            break;
        if (isYes(row[AccessEnable]))
            switchedOnRowFailures(number, row, &failures);
    }
    return failures;
}

bool accessFileFailures(const QByteArray &bytes, QList<AccessFailure> *failures, QString *error,
                        const LanguageTable &texts) {
    // accessListForImage()'s reading, row by row: a switched-off row without all its values is passed
    // over; a switched-on one without a value ends the list, with that row in it; at most the first
    // AccessMaxRows nodes. Then accessValidationFailures()'s rules on each row of the list, up to the
    // one that ends it.
    failures->clear();
    QList<AccessFailure> found;
    int listed = 0;       // rows in the list so far
    bool checking = true; // until the row that ends the list
    QString rowError;
    const auto visit = [&](int number, const AccessRowCells &cells) {
        if (number > AccessMaxRows)
            return false;
        std::array<QStringView, AccessColumnCount> row{};
        row[AccessEnable] = cells.enable();
        int missing = -1;
        for (int column = AccessManufacturerId; column < AccessColumnCount && missing < 0; ++column) {
            if (!cells.has(column)) {
                if (!isYes(row[AccessEnable]))
                    return true;
                missing = column;
            } else {
                row[column] = cells.cells[column];
            }
        }
        if (checking && (listed++ >= AccessMaxRows || trimControl(row[AccessManufacturerId]).isEmpty()))
            checking = false;
        if (checking && isYes(row[AccessEnable]))
            switchedOnRowFailures(number, row, &found);
        if (missing < 0)
            return true;
        rowError = texts[TextId::ReadNoAttribute].arg(number).arg(accessAttributeNames()[missing]);
        return false;
    };
    // A file that is no XML gives no rows, so no failures.
    if (!forEachAccessRow(bytes, visit, error))
        return false;
    *failures = std::move(found);
    return rowError.isEmpty() || failWith(error, rowError);
}

QString accessFailureMessage(const LanguageTable &texts, const AccessFailure &failure) {
    QString message = texts[TextId::AccessErrorRow] + QString::number(failure.row) + texts[failure.text];
    if (!failure.hexDigits.isEmpty())
        message += QLatin1Char('\n') + texts[TextId::AccessWriteHexHint].arg(failure.hexDigits);
    return message;
}

QList<int> switchedOffMeterRows(const QList<AccessRow> &gridRows) {
    QList<int> rows;
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows && !endsAccessList(gridRows.at(i)); ++i) {
        // As the check above and the image build read it.
        if (gridRows.at(i)[AccessEnable].toUpper() != QLatin1String("Y"))
            rows << int(i) + 1;
    }
    return rows;
}

QString rowRanges(const QList<int> &rows) {
    QStringList parts;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        parts << (last == i ? QString::number(rows.at(i))
                            : QString::number(rows.at(i)) + QChar(0x2013) + QString::number(rows.at(last)));
        i = last + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString switchedOffRowsText(const LanguageTable &texts, const QList<int> &rows) {
    return texts[rows.size() == 1 ? TextId::AccessSwitchedOffRow : TextId::AccessSwitchedOffRows].arg(
        rowRanges(rows));
}

std::optional<RowsBelowListEnd> rowsBelowListEnd(const QList<AccessRow> &gridRows) {
    const qsizetype count = std::min<qsizetype>(gridRows.size(), AccessMaxRows);
    qsizetype end = 0;
    while (end < count && !endsAccessList(gridRows.at(end)))
        ++end;
    RowsBelowListEnd found;
    for (qsizetype i = end + 1; i < count; ++i) {
        if (!AccessHints::isBlankRow(gridRows.at(i)))
            found.rows << int(i) + 1;
    }
    if (found.rows.isEmpty())
        return std::nullopt;
    found.endRow = int(end) + 1;
    found.endRowBlank = AccessHints::isBlankRow(gridRows.at(end));
    return found;
}

QString rowsBelowListEndText(const LanguageTable &texts, const RowsBelowListEnd &rows) {
    if (!rows.endRowBlank)
        return texts[TextId::AccessRowWithoutManufacturerEndsList].arg(rows.endRow);
    return texts[rows.rows.size() == 1 ? TextId::AccessRowBelowEmptyRow : TextId::AccessRowsBelowEmptyRow]
        .arg(rowRanges(rows.rows))
        .arg(rows.endRow);
}

QList<AccessRow> blankRowsMovedToTheEnd(const QList<AccessRow> &gridRows) {
    QList<AccessRow> rows;
    QList<AccessRow> blank;
    for (const AccessRow &row : gridRows)
        (AccessHints::isBlankRow(row) ? blank : rows) << row;
    return rows + blank;
}
