// AES-128 from Windows' CNG (bcrypt.dll), behind the table of wmbus/AesFunctions.h, for a build
// without libcrypto. CNG has CBC but no counter mode: the counter blocks are encrypted in ECB and
// laid over the input. Built as the module talven_aes and into talven_aes_linked; it uses nothing
// of Qt.
#include "wmbus/AesFunctions.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <string.h>

#include <vector>

namespace {

// One key object for one call: nothing is kept between calls, so worker threads share nothing.
class CngKey {
public:
    CngKey(const wchar_t *chainingMode, const uint8_t *key16) {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0)))
            return;
        if (!BCRYPT_SUCCESS(BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                                              reinterpret_cast<PUCHAR>(const_cast<wchar_t *>(chainingMode)),
                                              ULONG((wcslen(chainingMode) + 1) * sizeof(wchar_t)), 0)))
            return;
        BCryptGenerateSymmetricKey(algorithm, &key, nullptr, 0, const_cast<PUCHAR>(key16), 16, 0);
    }
    ~CngKey() {
        if (key)
            BCryptDestroyKey(key);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    CngKey(const CngKey &) = delete;
    CngKey &operator=(const CngKey &) = delete;

    BCRYPT_KEY_HANDLE handle() const { return key; }

private:
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
};

constexpr size_t MaxLength = 1u << 20;

int cbcDecrypt(const uint8_t *key16, const uint8_t *iv16, const uint8_t *in, size_t length, uint8_t *out) {
    if (length % 16 != 0 || length > MaxLength)
        return 0;
    if (length == 0)
        return 1;
    const CngKey key(BCRYPT_CHAIN_MODE_CBC, key16);
    if (!key.handle())
        return 0;
    uint8_t iv[16];
    memcpy(iv, iv16, 16); // CNG writes the last ciphertext block back into it
    std::vector<uint8_t> input(in, in + length); // in and out may be the same buffer
    ULONG written = 0;
    if (!BCRYPT_SUCCESS(BCryptDecrypt(key.handle(), input.data(), ULONG(length), nullptr, iv, 16, out,
                                      ULONG(length), &written, 0)))
        return 0;
    return written == length ? 1 : 0;
}

int ctr(const uint8_t *key16, const uint8_t *iv16, const uint8_t *in, size_t length, uint8_t *out) {
    if (length > MaxLength)
        return 0;
    if (length == 0)
        return 1;
    const CngKey key(BCRYPT_CHAIN_MODE_ECB, key16);
    if (!key.handle())
        return 0;
    const size_t blocks = (length + 15) / 16;
    std::vector<uint8_t> counters(blocks * 16);
    uint8_t counter[16];
    memcpy(counter, iv16, 16);
    for (size_t b = 0; b < blocks; ++b) {
        memcpy(&counters[b * 16], counter, 16);
        // The whole block counts up as one big-endian number, as libcrypto's counter mode does.
        for (int i = 15; i >= 0 && ++counter[i] == 0; --i) {
        }
    }
    std::vector<uint8_t> stream(counters.size());
    ULONG written = 0;
    if (!BCRYPT_SUCCESS(BCryptEncrypt(key.handle(), counters.data(), ULONG(counters.size()), nullptr, nullptr,
                                      0, stream.data(), ULONG(stream.size()), &written, 0)) ||
        written != stream.size())
        return 0;
    for (size_t i = 0; i < length; ++i)
        out[i] = uint8_t(in[i] ^ stream[i]);
    return 1;
}

const AesFunctions Functions = {AesFunctionsVersion, &cbcDecrypt, &ctr};

} // namespace

extern "C" const AesFunctions *talven_aes_functions(void) {
    return &Functions;
}
