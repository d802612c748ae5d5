// Both forms of the number rule must agree wherever the value fits 32 bits.
#include "common/ReadIntegerText.h"

#include <QString>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto v32 = readIntegerText(text);
    const auto v64 = readIntegerText64(text);
    if (v32 && (!v64 || *v64 != *v32))
        __builtin_trap();
    if (!v32 && v64 && *v64 >= std::numeric_limits<qint32>::min() &&
        *v64 <= std::numeric_limits<qint32>::max())
        __builtin_trap();
    return 0;
}
