// The telegram as text: the hex a receiver prints, turned into the bytes the frame is read from.
#include "wmbus/Telegram.h"

#include "base/Error.h"

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

bool parseTelegramHex(QStringView text, QByteArray *bytes, QString *error) {
    QStringView rest = text.trimmed();
    if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        rest = rest.sliced(2);
    QByteArray out;
    int high = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c.isSpace() || c == u':') {
            continue;
        }
        const int value = hexValue(c);
        if (value < 0)
            return failWith(error, QStringLiteral("'%1' is no hexadecimal digit").arg(c));
        if (high < 0) {
            high = value;
        } else {
            out.append(char(high << 4 | value));
            high = -1;
        }
    }
    if (high >= 0)
        return failWith(error, QStringLiteral("an odd number of hexadecimal digits"));
    if (out.isEmpty())
        return failWith(error, QStringLiteral("no hexadecimal digits"));
    *bytes = out;
    return true;
}

bool decodeTelegramText(QStringView text, Telegram *telegram, QString *error) {
    if (text.size() > MaxTelegramTextLength)
        return failWith(error, QStringLiteral("longer than %1 characters").arg(MaxTelegramTextLength));
    QByteArray bytes;
    return parseTelegramHex(text, &bytes, error) && decodeTelegram(bytes, telegram, error);
}
