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
    bool carried = xmlCarries(s.port);
    for (const CommSettings::Address address : CommSettings::Addresses) {
        for (const QString &t : s.octets(address))
            carried = carried && xmlCarries(t);
    }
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
