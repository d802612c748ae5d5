// Any bytes as ParGen.xml, read as the Set Communication dialog reads it. The checked writer either
// refuses or writes a file that reads back the same; values that XML can carry must survive a
// write and a second read unchanged.
#include "XmlText.h"
#include "comm/CommSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CommSettings s;
    if (!CommSettings::fromXml(bytes, &s, nullptr))
        return 0;
    const QStringList texts = {s.ip1,   s.ip2,        s.ip3,        s.ip4,        s.mask1,     s.mask2,
                               s.mask3, s.mask4,      s.gateway1,   s.gateway2,   s.gateway3,  s.gateway4,
                               s.port,  s.companion1, s.companion2, s.companion3, s.companion4};
    bool carried = true;
    for (const QString &t : texts)
        carried = carried && xmlCarries(t);
    QByteArray checked;
    if (s.toCheckedXml(&checked, nullptr)) {
        CommSettings written;
        if (!CommSettings::fromXml(checked, &written, nullptr) || !(written == s))
            __builtin_trap();
    } else if (carried) {
        __builtin_trap();
    }
    if (!carried)
        return 0;
    CommSettings again;
    if (!CommSettings::fromXml(s.toXml(), &again, nullptr) || !(again == s))
        __builtin_trap();
    return 0;
}
