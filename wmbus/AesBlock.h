#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

struct AesFunctions;

// AES-128 as the meters use it. The data is never padded: CBC takes whole 16-byte blocks only.
// The cipher is libcrypto's, reached through wmbus/AesFunctions.h: linked into the program
// (talven_aes_linked), or else loaded from the module talven_aes in the program's folder on the
// first call, so that only a program that decrypts a telegram loads libcrypto.
using AesKey = std::array<quint8, 16>;
using AesIv = std::array<quint8, 16>;
using AesBlock = std::array<quint8, 16>;

// Decrypts whole blocks in CBC mode; nothing when the length is not a multiple of 16 or AES is
// not available.
[[nodiscard]] std::optional<QByteArray> aes128CbcDecrypt(const AesKey &key, const AesIv &iv,
                                                         QByteArrayView data);
// Counter mode (the same operation both ways); the counter block is the IV, its last bytes counting up.
[[nodiscard]] std::optional<QByteArray> aes128Ctr(const AesKey &key, const AesIv &iv, QByteArrayView data);

// Whether AES can be used, loading the module on the first call when none is linked in; the
// reason (the module's path and the loader's words) when not.
[[nodiscard]] bool aesAvailable(QString *error = nullptr);
// Uses functions instead of the module (talven_aes_linked calls it before main()).
void useLinkedAes(const AesFunctions *functions);
