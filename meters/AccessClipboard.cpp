#include "meters/AccessClipboard.h"

#include "wmbus/MeterIdentity.h"
#include "meters/TelegramCells.h"
#include "meters/ManufacturerCell.h"

#include <algorithm>

namespace AccessClipboard {

namespace {

int hexValue(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

bool isSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char(':') || c == QLatin1Char('-');
}

} // namespace

std::optional<KeyBytes> parseKeyText(QStringView text) {
    QStringView key = text.trimmed();
    // The form many supplier lists use.
    if (key.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        key = key.sliced(2);
    KeyBytes bytes{};
    qsizetype pos = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            while (pos < key.size() && isSeparator(key[pos]))
                ++pos;
        }
        if (pos + 2 > key.size())
            return std::nullopt;
        const int high = hexValue(key[pos]);
        const int low = hexValue(key[pos + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = quint8(high * 16 + low);
        pos += 2;
    }
    if (pos != key.size())
        return std::nullopt;
    return bytes;
}

QStringList keyCellTexts(const KeyBytes &key) {
    QStringList cells;
    for (quint8 byte : key)
        cells << QStringLiteral("0x") +
                     QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return cells;
}

QList<QStringList> parseTable(const QString &text) {
    QString body = text;
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    if (body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    QList<QStringList> rows;
    for (QString line : body.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        rows << line.split(QLatin1Char('\t'));
    }
    return rows;
}

QString tableText(const QList<QStringList> &rows) {
    QStringList lines;
    for (const QStringList &row : rows)
        lines << row.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

namespace {

bool isCheckBoxColumn(int column) {
    return column == EnableColumn || column == KeyEnableColumn;
}

// What a check box takes from a paste.
bool isSwitchText(const QString &text) {
    return text.isEmpty() || text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
}

// A line that gives a meter its Manufacturer ID and Address switches the row on, and one that gives
// a whole key switches the key on, as the CSV import does: a box the line leaves empty takes the
// default, one it sets keeps what the line says. Without this a supplier's rows would be saved
// switched off, and the device would get none of them.
void switchOnPastedMeter(QList<CellText> &placed, qsizetype lineStart, bool wholeKey) {
    if (placed.size() == lineStart)
        return;
    const int row = placed.at(lineStart).row;
    const auto cellOf = [&](int column) -> CellText * {
        for (qsizetype i = lineStart; i < placed.size(); ++i) {
            if (placed[i].column == column)
                return &placed[i];
        }
        return nullptr;
    };
    const auto filled = [&](int column) {
        const CellText *cell = cellOf(column);
        return cell && !cell->text.trimmed().isEmpty();
    };
    const auto switchOn = [&](int column) {
        if (CellText *cell = cellOf(column))
            cell->text = cell->text.trimmed().isEmpty() ? QStringLiteral("Y") : cell->text;
        else
            placed << CellText{row, column, QStringLiteral("Y")};
    };
    if (filled(ManufacturerIdColumn) && filled(ManufacturerIdColumn + 1))
        switchOn(EnableColumn);
    if (wholeKey)
        switchOn(KeyEnableColumn);
}

} // namespace

std::optional<TextId> pastePlacement(const QString &clipboard, int row, int column, QList<CellText> *cells) {
    cells->clear();
    if (row < 1 || row > LastRow || column < 1 || column > LastColumn || clipboard.isEmpty())
        return std::nullopt;
    const QList<QStringList> table = parseTable(clipboard);
    // A telegram pasted into a Manufacturer ID cell gives the row the ids of the meter that sent it.
    if (column == ManufacturerIdColumn && table.size() == 1 && table[0].size() == 1) {
        if (const auto ids = TelegramCells::idCellTexts(table[0][0])) {
            for (int k = 0; k < ids->size(); ++k)
                *cells << CellText{row, ManufacturerIdColumn + k, ids->at(k)};
            return std::nullopt;
        }
    }
    QList<CellText> placed;
    for (int r = 0; r < table.size(); ++r) {
        int c = column;
        const QStringList &line = table[r];
        const qsizetype lineStart = placed.size();
        bool wholeKey = false;
        for (qsizetype f = 0; f < line.size(); ++f) {
            const QString &text = line[f];
            while (c <= LastColumn && isCheckBoxColumn(c) && !isSwitchText(text))
                ++c;
            if (row + r > LastRow || c > LastColumn) {
                if (text.trimmed().isEmpty())
                    continue; // a blank beyond the grid loses nothing
                return TextId::AccessPasteDoesNotFit;
            }
            // A key starts at Key1, or anywhere in the key when it is the first text of its line.
            if (c == FirstKeyColumn || (f == 0 && c > FirstKeyColumn && c <= LastKeyColumn)) {
                if (const auto key = parseKeyText(text)) {
                    const QStringList texts = keyCellTexts(*key);
                    for (int k = 0; k < texts.size(); ++k)
                        placed << CellText{row + r, FirstKeyColumn + k, texts[k]};
                    wholeKey = true;
                    c = LastKeyColumn + 1;
                    continue;
                }
            }
            QString kept = text;
            if (c == ManufacturerIdColumn)
                kept = manufacturerCellText(text);
            else if (c == MnemonicColumn)
                kept = text.left(AccessMnemonicMaxLength);
            else if (isCheckBoxColumn(c))
                kept = text.toUpper(); // the box shows "Y" ticked, and the checks read "y" as on too
            placed << CellText{row + r, c, kept};
            ++c;
        }
        switchOnPastedMeter(placed, lineStart, wholeKey);
    }
    *cells = std::move(placed);
    return std::nullopt;
}

} // namespace AccessClipboard
