#pragma once

#include <QByteArray>
#include <QString>

// What is wrong with a device image before it goes to a device: its size (3072 bytes) and its
// checksum (the 32-bit little-endian value at 3068 = the sum of the bytes 1024 to 3067).
// Empty when it may be sent.
QString checkBankBin(const QByteArray &image);
