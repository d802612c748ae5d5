#pragma once

#include "image/DeviceImage.h"
#include "image/ImageBuffer.h"

// Sets the write position to 0 and appends the 32 meter entries (1024 bytes).
void writeAccessEntries(const DeviceImage &image, ImageBuffer &buffer);
// Appends the parameter block (2044 bytes) at the current position, then the 32-bit sum of its
// bytes. Runs directly after writeAccessEntries.
void writeParameters(const DeviceImage &image, ImageBuffer &buffer);

// The checksum rule stated on a file: the sum of the parameter block's byte values.
[[nodiscard]] quint32 imageChecksum(const quint8 *parameterBlock);
