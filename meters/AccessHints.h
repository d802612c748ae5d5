#pragma once

#include "meters/AccessList.h"

#include <QList>
#include <QString>

class LanguageTable;

// What the installer is told about the access list's numbers. The number rules stay as they are
// (decimal unless prefixed); these hints only say how a text is read where it looks otherwise.
namespace AccessHints {

// The form a column expects, for its title's tooltip; empty for the switches and the mnemonic.
[[nodiscard]] QString columnHint(const LanguageTable &texts, int cell);

// For a key byte of two digits without a prefix ("10" to "99") or an address of eight such digits
// (the id printed on a meter): how the rules read it, "read as decimal 16 = 0x10; write 0x16 for
// hex". Empty when the text reads as it looks in hex or is no such text.
[[nodiscard]] QString decimalReadingHint(const LanguageTable &texts, int cell, const QString &text);

struct MarkedCell {
    int row = 0;  // 1-based, as the grid numbers its rows
    int cell = 0; // AccessColumn
    QString text;
    QString hint;
    bool operator==(const MarkedCell &) const = default;
};
// The cells with a hint among the rows the list keeps (up to the first blank Manufacturer ID).
[[nodiscard]] QList<MarkedCell> markedCells(const LanguageTable &texts, const QList<AccessRow> &gridRows);
// One line per cell, "row 3, Key (Byte 2) "10": read as decimal ...", for a question or a report.
[[nodiscard]] QString markedCellLine(const LanguageTable &texts, const MarkedCell &cell);

// For a number cell holding hexadecimal digits with a letter among them but no "0x" ("D3" in a key
// byte), which the rules refuse: the digits as typed, for the hint "write 0xD3". Empty when the text is no
// such text or would not fit the field as hex either.
[[nodiscard]] QString hexDigitsWithoutPrefix(int cell, const QString &text);

// A meter listed more than once: the rows (1-based, in order) whose Manufacturer ID and Address
// read as the same numbers, and the two texts as the first of them holds them.
struct DuplicateMeter {
    QList<int> rows;
    QString manufacturer;
    QString address;
    bool operator==(const DuplicateMeter &) const = default;
};
// The meters listed more than once among the rows the list keeps (up to the first blank
// Manufacturer ID), in the order of their first rows. Ids the rules refuse are left to them.
[[nodiscard]] QList<DuplicateMeter> duplicateMeters(const QList<AccessRow> &gridRows);
// "rows 3, 7: Manufacturer ID 0x2C2D, Address 0x12345678", for the question at OK.
[[nodiscard]] QString duplicateMeterLine(const LanguageTable &texts, const DuplicateMeter &meter);
// The hint of the id cells of `row`, one of the meter's rows: which other rows list it.
[[nodiscard]] QString duplicateMeterHint(const LanguageTable &texts, const DuplicateMeter &meter, int row);

// True when every cell of the row is blank: dropping it loses nothing.
[[nodiscard]] bool isBlankRow(const AccessRow &row);
// The meter a row holds, for a question: its Manufacturer ID, Address and mnemonic where given.
[[nodiscard]] QString rowDescription(const LanguageTable &texts, const AccessRow &row);

} // namespace AccessHints
