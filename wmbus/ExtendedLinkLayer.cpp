// The extended link layer (CI 0x8C, 0x8D, 0x8E): skipped when it encrypts nothing, else its
// AES-CTR over the rest of the frame and the counter block that opens it.
#include "wmbus/LayerReader.h"

#include "wmbus/TelegramBytes.h"

using TelegramBytes::at;
using TelegramBytes::le32;

namespace {

constexpr int EllEncAesCtr = 1;
// The communication-control bits a repeater may set on the way: hop (H) and repeated access (R).
constexpr quint8 CcRelayBits = 0x10 | 0x02;

} // namespace

bool LayerReader::readEll(qsizetype ci, std::optional<qsizetype> *next) {
    const quint8 code = at(m_f, ci);
    if (code == CiEllShort) {
        if (!need(ci, 2, "extended link layer"))
            return false;
        *next = ci + 3;
        return true;
    }
    if (code == CiEllAddress) {
        if (!need(ci, 10, "extended link layer"))
            return false;
        *next = ci + 11;
        return true;
    }
    if (!need(ci, 8, "extended link layer")) // CC, ACC, SN (4), payload CRC (2)
        return false;
    const quint8 cc = at(m_f, ci + 1);
    const int encryption = int(le32(m_f, ci + 3) >> 29);
    if (encryption == 0) {
        *next = ci + 9;
        return true;
    }
    if (encryption != EllEncAesCtr)
        return unsupported(m_t, QStringLiteral("extended link layer encryption %1").arg(encryption));
    m_t->security = TelegramSecurity::AesCtrEll;
    m_t->encryptedOffset = ci + 7;
    m_t->encryptedLength = m_f.size() - m_t->encryptedOffset;
    // Counter block: M, A, CC, SN, then the frame number and block counter (zero). CC enters
    // without its hop and repeated-access bits: EN 13757-4 builds the counter block of the
    // extended link layer's AES-CTR from CC with H and R set to zero, as a repeater sets them on
    // a telegram it relays, after the meter encrypted it.
    const QByteArrayView identity = m_f.sliced(2, 8);
    for (int i = 0; i < 8; ++i)
        m_t->iv[i] = at(identity, i);
    m_t->iv[8] = quint8(cc & ~CcRelayBits);
    for (int i = 0; i < 4; ++i)
        m_t->iv[9 + i] = at(m_f, ci + 3 + i);
    m_t->iv[13] = m_t->iv[14] = m_t->iv[15] = 0;
    return true;
}
