#pragma once

#include "wmbus/AesBlock.h"

#include <QByteArrayView>

#include <optional>

// AES-CMAC (RFC 4493, NIST SP 800-38B) over any number of bytes, with the full 16-byte tag; a MAC
// sent shorter is its first bytes. Built on the AES of wmbus/AesBlock, so nothing when AES is not
// available.
[[nodiscard]] std::optional<AesBlock> aes128Cmac(const AesKey &key, QByteArrayView message);
