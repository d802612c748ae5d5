// AES-128 from libcrypto's EVP functions, behind the table of wmbus/AesFunctions.h. Built as the
// module talven_aes and into talven_aes_linked; it uses nothing of Qt.
#include "wmbus/AesFunctions.h"

#include <openssl/evp.h>

#include <memory>

// Everything else is hidden; on Windows the build exports the module's symbols.
#if defined(_WIN32)
#define TALVEN_AES_EXPORT
#else
#define TALVEN_AES_EXPORT __attribute__((visibility("default")))
#endif

namespace {

int run(const EVP_CIPHER *cipher, bool decrypt, const uint8_t *key, const uint8_t *iv, const uint8_t *in,
        size_t length, uint8_t *out) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    if (!ctx || length > (1u << 20))
        return 0;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, decrypt ? 0 : 1) != 1)
        return 0;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    int written = 0;
    int last = 0;
    if (length > 0 && EVP_CipherUpdate(ctx.get(), out, &written, in, int(length)) != 1)
        return 0;
    // Neither mode pads, so nothing is held back for the final call.
    unsigned char tail[16];
    if (EVP_CipherFinal_ex(ctx.get(), tail, &last) != 1 || last != 0 || size_t(written) != length)
        return 0;
    return 1;
}

int cbcDecrypt(const uint8_t *key, const uint8_t *iv, const uint8_t *in, size_t length, uint8_t *out) {
    if (length % 16 != 0)
        return 0;
    return run(EVP_aes_128_cbc(), true, key, iv, in, length, out);
}

int ctr(const uint8_t *key, const uint8_t *iv, const uint8_t *in, size_t length, uint8_t *out) {
    return run(EVP_aes_128_ctr(), false, key, iv, in, length, out);
}

const AesFunctions Functions = {AesFunctionsVersion, &cbcDecrypt, &ctr};

} // namespace

extern "C" TALVEN_AES_EXPORT const AesFunctions *talven_aes_functions(void) {
    return &Functions;
}
