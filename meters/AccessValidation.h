#pragma once

#include "texts/LanguageTable.h"
#include "meters/AccessList.h"

// One failed rule of the access list's check (Controllo_dati).
struct AccessFailure {
    AccessFailure() = default;
    AccessFailure(int row, TextId text, QString hexDigits = {})
        : row(row), text(text), hexDigits(std::move(hexDigits)) {}

    int row = 0;   // grid row, 1-based
    TextId text = TextId::AccessErrorManufacturerId; // the rule's text
    // The refused cell's digits when it holds hex without "0x" ("D3"): the message says "write 0xD3".
    QString hexDigits;
    bool operator==(const AccessFailure &) const = default;
};

// Checks the grid rows as the wM-Bus Access dialog does before it saves: rows up to the first blank
// Manufacturer ID (at most 32), switched-on rows only, the key only when "Key En" is ticked.
// Returns every failure in row order and, within a row, in the order of the rules; empty when the
// list may be saved. The dialog shows only the first.
[[nodiscard]] QList<AccessFailure> accessValidationFailures(const QList<AccessRow> &gridRows);

// "Error row ", the row number and the rule's text, with nothing between them; on a line of its own
// the hint to write the hex digits with "0x", where there is one.
[[nodiscard]] QString accessFailureMessage(const LanguageTable &texts, const AccessFailure &failure);
