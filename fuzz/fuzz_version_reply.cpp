// Any bytes as the web server's reply to the version query, decoded as the client decodes it.
#include "base/ProductInfo.h"
#include "base/TrimControl.h"
#include "releasecheck/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int version = VersionCheck::versionNumber(reply);
    // Four characters read as a signed decimal number.
    if (version < -999 || version > 9999)
        __builtin_trap();
    const bool newer = VersionCheck::isNewer(reply, ProductInfo::SoftwareVersion);
    // Nothing at or below this program's own version is ever announced.
    if (newer && VersionCheck::versionNumber(trimControl(reply).toString()) <=
                     VersionCheck::versionNumber(ProductInfo::SoftwareVersion))
        __builtin_trap();
    return 0;
}
