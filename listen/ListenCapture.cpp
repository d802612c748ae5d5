/*
 * Turns heard telegrams into capture text and saves it. save() joins what line() makes of each
 * telegram under a column line, so an empty list still gives a file with that line.
 */
#include "listen/ListenCapture.h"

#include "files/AtomicFile.h"
#include "listen/ReceiverType.h"

namespace ListenCapture {

// A telegram without RSSI gives "TIME;;MODE;HEX": the empty field stays.
QString line(const HeardTelegram &heard) {
    return QStringLiteral("%1;%2;%3;%4")
        .arg(heard.time.toUTC().toString(Qt::ISODateWithMs),
             heard.rssiDbm ? QString::number(*heard.rssiDbm) : QString(), radioModeText(heard.mode),
             QString::fromLatin1(heard.frame.toHex().toUpper()));
}

QByteArray fileText(const QList<HeardTelegram> &telegrams) {
    QByteArray text = "# time;rssi_dbm;mode;telegram\n";
    for (const HeardTelegram &heard : telegrams)
        text += line(heard).toLatin1() + '\n';
    return text;
}

bool save(const QString &path, const QList<HeardTelegram> &telegrams, QString *error,
          const LanguageTable &texts) {
    return writeFileAtomically(path, fileText(telegrams), {}, error, texts);
}

} // namespace ListenCapture
