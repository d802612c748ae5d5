#pragma once

#include <QByteArray>
#include <QString>

// Whether a device image may go to a device: its size (3072 bytes) and its checksum (the 32-bit
// little-endian value at 3068 = the sum of the bytes 1024 to 3067). False with what is wrong in
// *error.
[[nodiscard]] bool checkBankBin(const QByteArray &image, QString *error);
