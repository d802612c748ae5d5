#pragma once

#include "texts/TextId.h"
#include "meters/AccessList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// Copy and paste between the wM-Bus Access grid and other programs (spreadsheets, documents).
// Grid coordinates: rows 1 to 32 and columns 1 to 23 hold data; row 0 and column 0 are fixed, so
// grid column c shows the access row's cell c - 1.
namespace AccessClipboard {

constexpr int LastRow = AccessMaxRows;
constexpr int LastColumn = AccessColumnCount;
constexpr int EnableColumn = 1 + AccessEnable;
constexpr int ManufacturerIdColumn = 1 + AccessManufacturerId; // Address, Version, Device Type follow
constexpr int FirstKeyColumn = 1 + AccessKey1;                 // Key1 (column 6); Key16 is column 21
constexpr int LastKeyColumn = FirstKeyColumn + AccessKeyBytes - 1;
constexpr int KeyEnableColumn = 1 + AccessKeyEnable;
constexpr int MnemonicColumn = 1 + AccessMnemonic; // a paste there keeps AccessMnemonicMaxLength characters

using KeyBytes = std::array<quint8, AccessKeyBytes>;

// A whole key written as one text: 32 hexadecimal digits, optionally after "0x" and with blanks,
// colons or dashes between the byte pairs (never inside a pair); blanks around the whole text are
// ignored.
[[nodiscard]] std::optional<KeyBytes> parseKeyText(QStringView text);
// The 16 cell texts of a key: "0xNN" each, as every reader of the access list accepts them.
[[nodiscard]] QStringList keyCellTexts(const KeyBytes &key);

// Tab-separated lines, one per row; a single line break at the end is not an extra row.
[[nodiscard]] QList<QStringList> parseTable(const QString &text);
// The reverse: cells joined by tabs, rows by line breaks.
[[nodiscard]] QString tableText(const QList<QStringList> &rows);

struct CellText {
    int row = 0;
    int column = 0;
    QString text;
    bool operator==(const CellText &) const = default;
};

// Where a paste at the current cell (row, column) puts which text, into *cells. The texts go right
// and down from the current cell, verbatim, except:
// - a whole key text that lands on Key1, or first in its line on any key cell, fills Key1 to Key16
//   of its row, and the line goes on in the column after Key16;
// - a check-box column (Enable, KeyEnable) takes only "Y", "N" (either case, kept upper-case) or
//   nothing; another text passes it by and lands in the next column (a supplier's name after the key
//   goes to Mnemonic);
// - three letters landing on a Manufacturer ID cell become their code (manufacturerCellText);
// - a telegram (hex) pasted alone into a Manufacturer ID cell fills that row's Manufacturer ID,
//   Address, Version and Device Type (and nothing else, as "Fill from telegram…" does);
// - a line that fills its row's Manufacturer ID and Address (a meter, as a supplier's list gives it)
//   ticks Enable ("Y"), and a line that gives a whole key ticks Key En, as the CSV import does: a
//   box the line sets to "Y" or "N" keeps that, one it leaves empty or does not reach is ticked
//   (a cell the line does not reach comes after the line's own cells).
// When a text that is not blank would land beyond the last row or column, nothing is placed and the
// refusal's text is returned. Nothing, without a refusal, for a current cell outside the data.
// What the user types into a cell is placed the same way, as a paste of that one text.
[[nodiscard]] std::optional<TextId> pastePlacement(const QString &clipboard, int row, int column,
                                                   QList<CellText> *cells);

} // namespace AccessClipboard
