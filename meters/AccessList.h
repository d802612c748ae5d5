#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QDomDocument;

// One meter of the access list: the 23 cell texts of a grid row, in grid column order (grid
// columns 1 to 23), kept exactly as typed.
enum AccessColumn {
    AccessEnable = 0,
    AccessManufacturerId = 1,
    AccessAddress = 2,
    AccessVersion = 3,
    AccessDeviceType = 4,
    AccessKey1 = 5, // Key1 to Key16 are columns AccessKey1 to AccessKey1 + 15
    AccessKeyEnable = 21,
    AccessMnemonic = 22,
};
constexpr int AccessColumnCount = 23;
constexpr int AccessMaxRows = 32;
constexpr int AccessKeyBytes = 16;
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
