#pragma once

#include "meters/AccessList.h"
#include "wmbus/AesBlock.h"

#include <QByteArray>
#include <QString>

// The one way a key is named outside the access list (the history, the reports, their tests): the
// first 8 hex digits of the SHA-256 of its 16 bytes. It tells two keys apart without telling either.
[[nodiscard]] QString keyFingerprint(const AesKey &key);
// The fingerprint of the row's key when the row has one switched on and readable; empty otherwise.
[[nodiscard]] QString rowKeyFingerprint(const AccessRow &row);
