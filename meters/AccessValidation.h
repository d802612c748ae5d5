#pragma once

#include "meters/AccessList.h"
#include "texts/LanguageTable.h"

#include <optional>

// One failed rule of the access list's check (Controllo_dati).
struct AccessFailure {
    AccessFailure() = default;
    AccessFailure(int row, TextId text, QString hexDigits = {})
        : row(row), text(text), hexDigits(std::move(hexDigits)) {}

    int row = 0;                                     // grid row, 1-based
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

// The same for a wMBus_Access.xml's bytes as the image build takes them: what
// accessValidationFailures() finds in the rows accessListForImage() reads, each failure's row the
// file's row number, without making the rows. False when accessListForImage() fails, with its
// *error (a file that is no XML has no failures then; one with a switched-on row lacking a value
// has those of the rows up to it).
[[nodiscard]] bool accessFileFailures(const QByteArray &bytes, QList<AccessFailure> *failures, QString *error,
                                      const LanguageTable &texts = LanguageTable::english());

// "Error row ", the row number and the rule's text, with nothing between them; on a line of its own
// the hint to write the hex digits with "0x", where there is one.
[[nodiscard]] QString accessFailureMessage(const LanguageTable &texts, const AccessFailure &failure);

// The rows the list keeps (up to the first blank Manufacturer ID, at most 32) that hold a meter but
// are not switched on: the device does not take them. 1-based, in order.
[[nodiscard]] QList<int> switchedOffMeterRows(const QList<AccessRow> &gridRows);
// Row numbers in order, runs of consecutive ones as ranges: "2, 6–15".
[[nodiscard]] QString rowRanges(const QList<int> &rows);
// "Rows 6–15 hold a meter but are switched off: the device will not accept them." (a row alone
// has its own sentence); for the question at OK and the warning of `check`.
[[nodiscard]] QString switchedOffRowsText(const LanguageTable &texts, const QList<int> &rows);

// Rows holding values below the row that ends the list (the first with a blank Manufacturer ID):
// the file does not keep them.
struct RowsBelowListEnd {
    int endRow = 0;          // 1-based
    bool endRowBlank = true; // false: the end row holds values itself, only without a Manufacturer ID
    QList<int> rows;         // 1-based, in order
    bool operator==(const RowsBelowListEnd &) const = default;
};
// Nothing when no row below the list's end holds a value.
[[nodiscard]] std::optional<RowsBelowListEnd> rowsBelowListEnd(const QList<AccessRow> &gridRows);
// For a blank end row: "Rows 5–7 hold values but stand below the empty row 4. ..."; otherwise that
// the end row needs a Manufacturer ID.
[[nodiscard]] QString rowsBelowListEndText(const LanguageTable &texts, const RowsBelowListEnd &rows);
// The rows in order with every blank row moved to the end: the rows below a gap move up into it.
[[nodiscard]] QList<AccessRow> blankRowsMovedToTheEnd(const QList<AccessRow> &gridRows);
