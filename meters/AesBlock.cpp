#include "meters/AesBlock.h"

#include <openssl/evp.h>

#include <memory>

namespace {

std::optional<QByteArray> run(const EVP_CIPHER *cipher, bool decrypt, const AesKey &key, const AesIv &iv,
                              QByteArrayView data) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    if (!ctx || data.size() > (1 << 20))
        return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), decrypt ? 0 : 1) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    if (!data.isEmpty() &&
        EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(data.data()),
                         int(data.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1)
        return std::nullopt;
    out.truncate(written + last);
    return out;
}

} // namespace

std::optional<QByteArray> aes128CbcDecrypt(const AesKey &key, const AesIv &iv, QByteArrayView data) {
    if (data.size() % 16 != 0)
        return std::nullopt;
    return run(EVP_aes_128_cbc(), true, key, iv, data);
}

std::optional<QByteArray> aes128Ctr(const AesKey &key, const AesIv &iv, QByteArrayView data) {
    return run(EVP_aes_128_ctr(), false, key, iv, data);
}
