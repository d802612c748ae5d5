#pragma once

#include "meters/AccessLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QDomDocument;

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

// A row's Manufacturer ID cell, trimmed of every character of code 32 or less, is empty: the list ends before
// this row.
[[nodiscard]] bool endsAccessList(const AccessRow &row);

// Reads the file as the wM-Bus Access dialog does when it opens; *rows gets what it shows (at most
// 32 rows). No file gives an empty list. A file that cannot be parsed fails with no rows; a row that
// lacks an attribute other than "Enable" stops the reading and fails, and *rows then keeps the rows
// before it and the cells of that row read before the missing attribute.
[[nodiscard]] bool readAccessList(const QString &path, QList<AccessRow> *rows, QString *error);
[[nodiscard]] bool accessListFromDocument(const QDomDocument &doc, QList<AccessRow> *rows, QString *error);

// The file for the grid's rows: up to the first row whose Manufacturer ID is blank, at most 32 rows.
[[nodiscard]] QByteArray accessListToXml(const QList<AccessRow> &gridRows);
// Fails with the row, the column and the character when a cell the file would keep holds a
// character XML cannot carry.
[[nodiscard]] bool checkAccessListWritable(const QList<AccessRow> &gridRows, QString *error);
// The file's bytes after that check, the writer's own error state and a reading back that must
// give the same rows; false with the reason in *error, and *bytes untouched, otherwise.
[[nodiscard]] bool accessListBytes(const QList<AccessRow> &gridRows, QByteArray *bytes, QString *error);
// Replaces the file atomically, readable by its owner only (the keys are secrets). False with the
// system's error text in *error; nothing is written when accessListBytes fails.
[[nodiscard]] bool saveAccessList(const QString &path, const QList<AccessRow> &gridRows, QString *error);
