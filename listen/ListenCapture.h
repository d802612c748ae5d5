#pragma once

#include "receivers/HeardTelegram.h"
#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A capture file: one telegram a line, "TIME;RSSI;MODE;HEX" (UTC time to the millisecond, RSSI in
// dBm or empty, radio mode or empty, the frame as hex), after a comment line naming the columns.
// check --telegrams and "Check key with telegram..." read it back (telegramLines() takes the text
// after a line's last ";").
namespace ListenCapture {

[[nodiscard]] QString line(const HeardTelegram &heard);
[[nodiscard]] QByteArray fileText(const QList<HeardTelegram> &telegrams);
// Written atomically; false with the reason.
[[nodiscard]] bool save(const QString &path, const QList<HeardTelegram> &telegrams, QString *error,
                        const LanguageTable &texts = LanguageTable::english());

} // namespace ListenCapture
