// The authentication and fragmentation layer (CI 0x90): its message counter, the MAC and the
// fields it covers; a fragment of a longer message is not opened.
#include "wmbus/LayerReader.h"

#include "base/Error.h"
#include "wmbus/TelegramBytes.h"

using TelegramBytes::at;
using TelegramBytes::le16;
using TelegramBytes::le32;

bool LayerReader::readAfl(qsizetype ci) {
    if (!need(ci, 1, "authentication and fragmentation layer"))
        return false;
    const qsizetype length = at(m_f, ci + 1);
    if (!need(ci, 1 + length, "authentication and fragmentation layer"))
        return false;
    TelegramAfl &afl = m_t->afl;
    afl.present = true;
    afl.tplOffset = ci + 2 + length;
    if (length < 2)
        return failWith(m_error,
                        QStringLiteral("the authentication and fragmentation layer has no control field"));
    const qsizetype start = ci + 2;
    const quint16 fcl = le16(m_f, start);
    const bool moreFragments = fcl & 0x4000;
    const bool hasMcl = fcl & 0x2000, hasMl = fcl & 0x1000, hasMcr = fcl & 0x0800;
    const bool hasMac = fcl & 0x0400, hasKi = fcl & 0x0200;
    const qsizetype fixed = 2 + (hasMcl ? 1 : 0) + (hasKi ? 2 : 0) + (hasMcr ? 4 : 0) + (hasMl ? 2 : 0);
    const qsizetype macLength = hasMac ? length - fixed : 0;
    if (macLength < 0 || (!hasMac && length != fixed))
        return failWith(m_error, QStringLiteral("the authentication and fragmentation layer's fields take %1 "
                                                "bytes, but its length is %2")
                                     .arg(fixed)
                                     .arg(length));
    qsizetype pos = start + 2;
    const quint8 mcl = hasMcl ? at(m_f, pos) : 0;
    if (hasMcl)
        afl.macFields.append(char(mcl));
    pos += hasMcl ? 1 : 0;
    // MCL: the MAC covers the key information (bit 4), the counter (bit 5), the length (bit 6).
    const auto field = [&](bool present, qsizetype size, bool coveredByMac) {
        const qsizetype offset = pos;
        if (present && coveredByMac)
            afl.macFields.append(m_f.sliced(pos, size).data(), size);
        pos += present ? size : 0;
        return offset;
    };
    field(hasKi, 2, mcl & 0x10);
    const qsizetype mcr = field(hasMcr, 4, mcl & 0x20);
    const qsizetype mac = field(hasMac, macLength, false);
    field(hasMl, 2, mcl & 0x40);
    if (hasMcr)
        afl.messageCounter = le32(m_f, mcr);
    if (hasMac) {
        afl.authenticationType = mcl & 0x0F;
        afl.mac = m_f.sliced(mac, macLength).toByteArray();
        const qsizetype cmacLength = (afl.authenticationType - 3) * 4; // 4, 8, 12, 16
        if (afl.macIsCmac() && macLength != cmacLength)
            return failWith(m_error, QStringLiteral("the MAC has %1 bytes, but its authentication type %2 "
                                                    "calls for %3")
                                         .arg(macLength)
                                         .arg(afl.authenticationType)
                                         .arg(cmacLength));
    }
    if (moreFragments)
        return unsupported(m_t, QStringLiteral("a fragment of a longer message"));
    return true;
}
