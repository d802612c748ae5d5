// Any bytes as ParGen.xml, read as the Set Communication dialog reads it. Values that XML can carry
// must survive a write and a second read unchanged.
#include "XmlText.h"
#include "comm/CommSettings.h"
#include "common/XmlFile.h"

#include <QDomDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QDomDocument doc;
    if (!XmlFile::parse(bytes, doc, nullptr))
        return 0;
    const CommSettings s = CommSettings::fromDocument(doc);
    const QStringList texts = {
        s.Ethernet_IP1,      s.Ethernet_IP2,     s.Ethernet_IP3,  s.Ethernet_IP4,      s.Ethernet_SM1,
        s.Ethernet_SM2,      s.Ethernet_SM3,     s.Ethernet_SM4,  s.Ethernet_GAT1,     s.Ethernet_GAT2,
        s.Ethernet_GAT3,     s.Ethernet_GAT4,    s.Ethernet_PORT, s.Ethernet_IP_Comp1, s.Ethernet_IP_Comp2,
        s.Ethernet_IP_Comp3, s.Ethernet_IP_Comp4};
    for (const QString &t : texts)
        if (!xmlCarries(t))
            return 0;
    QDomDocument again;
    if (!XmlFile::parse(s.toXml(), again, nullptr))
        __builtin_trap();
    if (!(CommSettings::fromDocument(again) == s))
        __builtin_trap();
    return 0;
}
