#pragma once

#include "texts/LanguageTable.h"
#include "meters/AccessList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The access list as a CSV file, as spreadsheets write and read it: a header row naming the columns
// (in any order), one meter per row. The meter supplier's list of ids and keys comes this way.
namespace AccessCsv {

// The column names, in the order the writer puts them. Reading needs ManufacturerID, Address,
// Version and DeviceType; without Enable a meter is switched on, without KeyEnable its key is
// used when one is given.
[[nodiscard]] const QStringList &columnNames();

// A list of 32 meters is a few kilobytes; a file far larger is not one, and none is written.
constexpr qint64 MaxFileSize = 1024 * 1024;

// One record of the file and the line it starts on (1-based; a quoted line break moves on).
struct Record {
    int line = 0;
    QStringList fields;
};

// The text of a file: UTF-8 with or without a byte order mark, UTF-16 with one, else Windows-1252
// (what spreadsheets in western Europe write when they are not told otherwise).
[[nodiscard]] QString decodeText(const QByteArray &bytes);
// The separator of the header line: the most frequent of ";", "," and tab outside quotes
// (a comma when there is none).
[[nodiscard]] QChar detectSeparator(QStringView text);
// Quoting as RFC 4180 has it ("" for a quote, separators and line breaks inside quotes), CR LF,
// LF or CR as line ends; a last line break does not start another record. A quote that is never
// closed takes the rest of the text into its cell: *unclosedQuoteLine (if given) gets the line
// where it opened, else 0.
[[nodiscard]] QList<Record> parseRecords(QStringView text, QChar separator, int *unclosedQuoteLine = nullptr);

// A meter read from the file and the line it came from.
struct Meter {
    int line = 0;
    AccessRow row;
};

// A cell beginning with "=", "+", "-", "@", tab or carriage return is written with an apostrophe
// before it, as spreadsheets expect, so that opening the file runs no formula; so is one beginning
// with an apostrophe before such a character or another apostrophe. Reading takes exactly that
// apostrophe off again, so every cell reads back as it was.
//
// The meters of a file, blank rows skipped: the cells as typed, Enable and KeyEnable as Y or N
// (either case; empty takes the default), a ManufacturerID of three letters
// as its code ("0x2C2D"), a Key of 32 hexadecimal digits (separators between the byte pairs
// allowed) as its 16 cells. False with every problem found, each naming its line, in *problems:
// an unclosed quote, a Mnemonic longer than AccessMnemonicMaxLength, a character the access list
// cannot store, a file in UTF-16 without its byte order mark.
// Every problem is worded in `texts`.
[[nodiscard]] bool readMeters(const QByteArray &bytes, QList<Meter> *meters, QStringList *problems,
                              const LanguageTable &texts = LanguageTable::english());

// The list an import leaves: `kept` (the rows already there when appending), then `imported`.
// Refused, with every reason in *problems, when it would hold more than 32 rows, holds one meter
// twice (same manufacturer, address, version and device type, as numbers) or fails the wM-Bus
// Access dialog's check (its message, after the line of the file).
[[nodiscard]] bool combine(const QList<AccessRow> &kept, const QList<Meter> &imported,
                           const LanguageTable &texts, QList<AccessRow> *result, QStringList *problems);

// The file for `rows`: UTF-8 with a byte order mark, commas, CR LF. The Key column holds the key
// as 32 hexadecimal digits only when `withKeys`; otherwise it is empty and KeyEnable tells whether
// a key is set. Cells are neutralised as readMeters() describes. False when a key to write is not
// 16 bytes, a Mnemonic is longer than AccessMnemonicMaxLength or the file would be larger than
// MaxFileSize: nothing is written that reading refuses.
[[nodiscard]] bool toCsv(const QList<AccessRow> &rows, bool withKeys, QByteArray *bytes, QString *error,
                         const LanguageTable &texts = LanguageTable::english());

} // namespace AccessCsv
