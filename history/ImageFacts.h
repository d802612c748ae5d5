#pragma once

#include <QString>

// What names the device image an update sent: the SHA-256 of bin/bank.bin and the checksum the
// image stores. Both empty (and `present` false) when the file is missing or not an image.
struct ImageFacts {
    bool present = false;
    QString sha256;   // 64 hex digits
    QString checksum; // "0x0001E240"

    [[nodiscard]] static ImageFacts of(const QString &bankBinPath);
};
