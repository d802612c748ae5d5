// Any bytes as a bank.bin handed to the image decoder.
#include "image/DecodedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodedImage decoded = DecodedImage::decode(bytes);
    if (decoded.size != bytes.size() || decoded.meters.size() > 32)
        __builtin_trap();
    return 0;
}
