#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QDomDocument;

constexpr int AccessMaxRows = 32;  // meters in the list
constexpr int AccessKeyBytes = 16; // bytes of a meter's key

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
const QStringList &accessAttributeNames();

// A row's Manufacturer ID cell, trimmed, is empty: the list ends before this row.
bool endsAccessList(const AccessRow &row);

// What the wM-Bus Access dialog shows when it opens.
struct AccessReadResult {
    QList<AccessRow> rows; // at most 32
    QString error;         // empty when the whole list was read
};

// Reads the file as the dialog does: no file gives an empty list; a file that cannot be parsed gives
// an error and no rows; a row that lacks an attribute other than "Enable" stops the reading with an
// error, keeping the rows before it and the cells of that row read before the missing attribute.
AccessReadResult readAccessList(const QString &path);
AccessReadResult accessListFromDocument(const QDomDocument &doc);

// The file for the grid's rows: up to the first row whose Manufacturer ID is blank, at most 32 rows.
QByteArray accessListToXml(const QList<AccessRow> &gridRows);
// Replaces the file atomically, readable by its owner only (the keys are secrets). Returns the
// system's error text, empty on success.
QString saveAccessList(const QString &path, const QList<AccessRow> &gridRows);
