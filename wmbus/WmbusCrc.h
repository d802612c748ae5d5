#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The CRC of the wM-Bus link layer (polynomial 0x3D65, start 0, result inverted). It guards each
// block of a frame in format A and the payload of an encrypted extended link layer.
[[nodiscard]] quint16 wmbusCrc(QByteArrayView bytes);
