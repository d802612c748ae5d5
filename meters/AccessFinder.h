#pragma once

#include "meters/AccessList.h"

#include <QList>
#include <QString>

// Finding a meter in the wM-Bus Access grid: which rows a search text shows and the order a column
// shows them in. Both are views only; the list keeps its rows and their order.
namespace AccessFinder {

// Whether a row shows for the search text `text` (trimmed; empty shows every row): a row holding a
// meter whose Manufacturer ID (as typed, or as its three letters, "KAM" for 0x2C2D), Address (as
// typed, or as the id printed on the meter, "12345678" for 0x12345678) or Mnemonic contains the
// text, in either letter case. A blank row never matches a search.
[[nodiscard]] bool matches(const AccessRow &row, const QString &text);

// The rows' indices (from 0) in the order of the cells of AccessColumn `cell`, ascending: numbers
// by their value (decimal or "0x" as the list reads them) before other texts, which go in letter
// order without regard to case, empty cells last; rows of equal cells in the list's order. Blank
// rows follow every other, in the list's order.
[[nodiscard]] QList<int> sortedOrder(const QList<AccessRow> &rows, int cell);

} // namespace AccessFinder
