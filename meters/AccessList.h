#pragma once

#include "texts/LanguageTable.h"

#include "files/AtomicFile.h"
#include "meters/AccessLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// One meter of the access list: its cell texts, kept exactly as typed, in the order of the file's
// attributes and of the grid's columns. These positions and counts are the only ones: the grid and
// the file derive theirs from them.
enum AccessColumn {
    AccessEnable,
    AccessManufacturerId,
    AccessAddress,
    AccessVersion,
    AccessDeviceType,
    AccessKey1, // Key1 to Key16 are AccessKey1 to AccessKey1 + AccessKeyBytes - 1
    AccessKeyEnable = AccessKey1 + AccessKeyBytes,
    AccessMnemonic,
};
constexpr int AccessColumnCount = AccessMnemonic + 1;
using AccessRow = std::array<QString, AccessColumnCount>;

// The attribute names of a "row" element, in column order.
[[nodiscard]] const QStringList &accessAttributeNames();
// The column an attribute name stands for, or -1 for a name that is none of them.
[[nodiscard]] int accessColumnOf(QStringView attributeName);

// The attributes of one row node as a reader meets it: views into the parser's text, valid only
// while the row is being visited. A node that is no element has none.
struct AccessRowCells {
    std::array<QStringView, AccessColumnCount> cells;
    quint32 present = 0; // bit c: the attribute of column c is there

    [[nodiscard]] bool has(int column) const { return present & (quint32(1) << column); }
    // Absent "Enable" reads as "Y".
    [[nodiscard]] QStringView enable() const {
        return has(AccessEnable) ? cells[AccessEnable] : QStringView(u"Y");
    }
};

// Walks the rows of a wMBus_Access.xml as both readers find them: every child node of the root (the
// document's first node), whatever its name or kind, in order, numbered from 1. visit() returns false
// to take no further rows; the file is still read to its end. Bytes that are not well-formed XML
// fail with the parser's message in *error, whatever visit() was given before.
[[nodiscard]] bool forEachAccessRow(const QByteArray &bytes,
                                    const std::function<bool(int, const AccessRowCells &)> &visit,
                                    QString *error);

// A row's Manufacturer ID cell, trimmed of every character of code 32 or less, is empty: the list ends before
// this row.
[[nodiscard]] bool endsAccessList(const AccessRow &row);

// Reads the file as the wM-Bus Access dialog does when it opens; *rows gets what it shows (at most
// 32 rows). No file (no directory entry of that name, XmlFile::readPresent()) gives an empty list;
// a name that cannot be read as a file (a dangling link too) fails. A file that cannot be parsed
// fails with no rows; a row that lacks an attribute other than "Enable" stops the reading and fails,
// and *rows then keeps the rows before it and the cells of that row read before the missing
// attribute. Every refusal names the file.
[[nodiscard]] bool readAccessList(const QString &path, QList<AccessRow> *rows, QString *error,
                                  const LanguageTable &texts = LanguageTable::english());
[[nodiscard]] bool accessListFromXml(const QByteArray &bytes, QList<AccessRow> *rows, QString *error,
                                     const LanguageTable &texts = LanguageTable::english());
// The same for checking the list the device image is built from: a row that is not switched on and
// lacks attributes (Enable="N" alone) is left out, as the image build passes it over, instead of
// ending the reading. *numbers gets each row's number in the file.
[[nodiscard]] bool accessListForImage(const QByteArray &bytes, QList<AccessRow> *rows, QList<int> *numbers,
                                      QString *error, const LanguageTable &texts = LanguageTable::english());

// The file for the grid's rows: up to the first row whose Manufacturer ID is blank, at most 32 rows.
[[nodiscard]] QByteArray accessListToXml(const QList<AccessRow> &gridRows);
// Fails with the row, the column and the character when a cell the file would keep holds a
// character XML cannot carry.
[[nodiscard]] bool checkAccessListWritable(const QList<AccessRow> &gridRows, QString *error,
                                           const LanguageTable &texts = LanguageTable::english());
// The file's bytes after that check, the writer's own error state and a reading back that must
// give the same rows; false with the reason in *error, and *bytes untouched, otherwise.
[[nodiscard]] bool accessListBytes(const QList<AccessRow> &gridRows, QByteArray *bytes, QString *error,
                                   const LanguageTable &texts = LanguageTable::english());
// Replaces the file atomically, readable by its owner only (the keys are secrets). False with the
// system's error text in *error; nothing is written when accessListBytes fails.
// How the access list is written: readable by its owner only, the keys being secrets.
[[nodiscard]] AtomicFileOptions accessListFileOptions();
[[nodiscard]] bool saveAccessList(const QString &path, const QList<AccessRow> &gridRows, QString *error);
