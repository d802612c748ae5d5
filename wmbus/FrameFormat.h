#pragma once
// The frame formats A and B: how the bytes received came, and the frame without their block CRCs.

#include "wmbus/Telegram.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The frame from the bytes received (at least one byte): as they are when the length byte counts
// them all and no CRCs of format B check, else without the CRCs of format B or A, each checked.
// Fails when the length byte fits neither or a CRC does not check.
[[nodiscard]] bool stripFrameCrcs(QByteArrayView bytes, QByteArray *frame, TelegramFrame *format,
                                  QString *error);
