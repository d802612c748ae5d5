#include "wmbus/AesCmac.h"

namespace {

// The one operation CMAC needs, AES encryption of a block: counter mode turns a block of zeros
// into the encrypted counter block, so the module's table needs no further function.
std::optional<AesBlock> encryptBlock(const AesKey &key, const AesBlock &block) {
    const auto stream = aes128Ctr(key, block, QByteArray(16, '\0'));
    if (!stream || stream->size() != 16)
        return std::nullopt;
    AesBlock out{};
    std::copy(stream->begin(), stream->end(), out.begin());
    return out;
}

// The subkey step of the algorithm: one bit to the left, and the constant 0x87 when a bit fell out.
AesBlock doubled(const AesBlock &block) {
    AesBlock out{};
    for (int i = 0; i < 16; ++i)
        out[i] = quint8(block[i] << 1 | (i < 15 ? block[i + 1] >> 7 : 0));
    if (block[0] & 0x80)
        out[15] ^= 0x87;
    return out;
}

} // namespace

std::optional<AesBlock> aes128Cmac(const AesKey &key, QByteArrayView message) {
    const auto l = encryptBlock(key, AesBlock{});
    if (!l)
        return std::nullopt;
    const AesBlock k1 = doubled(*l);
    const AesBlock k2 = doubled(k1);
    // The last block is a whole one XORed with K1, or else the rest padded with 0x80 0x00.. and K2.
    const qsizetype blocks = message.isEmpty() ? 1 : (message.size() + 15) / 16;
    const qsizetype lastStart = (blocks - 1) * 16;
    const bool lastWhole = !message.isEmpty() && message.size() % 16 == 0;
    AesBlock state{};
    for (qsizetype b = 0; b < blocks; ++b) {
        AesBlock input{};
        for (int i = 0; i < 16; ++i) {
            const qsizetype at = b * 16 + i;
            if (at < message.size())
                input[i] = quint8(message[at]);
            else if (at == message.size())
                input[i] = 0x80;
        }
        if (b * 16 == lastStart) {
            const AesBlock &subkey = lastWhole ? k1 : k2;
            for (int i = 0; i < 16; ++i)
                input[i] ^= subkey[i];
        }
        for (int i = 0; i < 16; ++i)
            input[i] ^= state[i];
        const auto next = encryptBlock(key, input);
        if (!next)
            return std::nullopt;
        state = *next;
    }
    return state;
}
