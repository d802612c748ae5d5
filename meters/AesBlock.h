#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

// AES-128 as the meters use it, from the system's libcrypto. The data is never padded: CBC takes
// whole 16-byte blocks only.
using AesKey = std::array<quint8, 16>;
using AesIv = std::array<quint8, 16>;

// Decrypts whole blocks in CBC mode; nothing when the length is not a multiple of 16.
[[nodiscard]] std::optional<QByteArray> aes128CbcDecrypt(const AesKey &key, const AesIv &iv,
                                                         QByteArrayView data);
// Counter mode (the same operation both ways); the counter block is the IV, its last bytes counting up.
[[nodiscard]] std::optional<QByteArray> aes128Ctr(const AesKey &key, const AesIv &iv, QByteArrayView data);
