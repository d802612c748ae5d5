#pragma once

#include "meters/AccessCsv.h"
#include "meters/AccessList.h"
#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Importing a CSV file into the access list and exporting the list as one: the one road of
// `talvencfg-cli meters import/export` and of wM-Bus Access's Import CSV and Export CSV.
namespace AccessImport {

enum class Mode {
    Append,  // the file's meters after the list's
    Replace, // the file's meters in place of the list's
};

// The meters a list holds: its rows up to the first without a Manufacturer ID.
[[nodiscard]] QList<AccessRow> listedMeters(const QList<AccessRow> &rows);

// Reads a CSV file (BoundedFile, at most AccessCsv::MaxFileSize). False with the reason alone in
// *error, worded in `texts` (a missing file, a folder, a device or pipe, an oversized file; else
// the system's reason), and *bytes empty: the caller names the file.
[[nodiscard]] bool readFile(const QString &path, QByteArray *bytes, QString *error,
                            const LanguageTable &texts = LanguageTable::english());

// What an import of `bytes` would do to the list `listed` (its meters, listedMeters()).
struct Preview {
    QList<AccessCsv::Meter> meters; // what the file brings, as far as it could be read
    QStringList problems;           // every refusal, each naming its line; none: the import may go on
    QList<AccessRow> rows;          // the list after the import (empty while there are problems)

    [[nodiscard]] bool accepted() const { return problems.isEmpty(); }
};
// The file read as AccessCsv::readMeters() reads it, then combined with the list as
// AccessCsv::combine() does (after the list's meters when appending).
[[nodiscard]] Preview preview(const QByteArray &bytes, const QList<AccessRow> &listed, Mode mode,
                              const LanguageTable &texts = LanguageTable::english());

// The file an export writes for the list's meters (listedMeters() of `rows`): AccessCsv::toCsv().
[[nodiscard]] bool exportBytes(const QList<AccessRow> &rows, bool withKeys, QByteArray *bytes, QString *error,
                               const LanguageTable &texts = LanguageTable::english());

} // namespace AccessImport
