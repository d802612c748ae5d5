// The link layer: the frame (wmbus/FrameFormat), its fields from C to the CI field, then the
// layers behind the CI field (wmbus/LayerReader).
#include "wmbus/Telegram.h"

#include "base/Error.h"
#include "wmbus/FrameFormat.h"
#include "wmbus/LayerReader.h"
#include "wmbus/TelegramBytes.h"

using TelegramBytes::at;
using TelegramBytes::le16;
using TelegramBytes::le32;

namespace {

constexpr qsizetype CiOffset = 10;

} // namespace

bool decodeTelegram(QByteArrayView bytes, Telegram *telegram, QString *error) {
    if (bytes.isEmpty())
        return failWith(error, QStringLiteral("no bytes"));
    Telegram t;
    if (!stripFrameCrcs(bytes, &t.frame, &t.frameFormat, error))
        return false;
    if (t.frame.size() < CiOffset + 1)
        return failWith(
            error,
            QStringLiteral("too short for a telegram: %1 bytes, at least 11 needed").arg(t.frame.size()));
    const QByteArrayView f(t.frame);
    t.cField = at(f, 1);
    t.manufacturer = le16(f, 2);
    t.address = le32(f, 4);
    t.version = at(f, 8);
    t.deviceType = at(f, 9);
    t.ci = at(f, CiOffset);
    if (!LayerReader(&t, error).read(CiOffset))
        return false;
    *telegram = t;
    return true;
}
