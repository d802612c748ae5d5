#include "ping/ValidIP.h"

#include "base/Error.h"
#include "texts/LanguageTable.h"
#include "base/ReadIntegerText.h"
#include "base/TrimControl.h"

bool isValidIpAddress(const QString &ip, QStringList *octets) {
    // "Blanks removed" is the program's one trim rule: every character of code 32 or less.
    QStringView rest = trimControl(ip);
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        parts << trimControl(rest.left(dot)).toString();
        rest = trimControl(rest.sliced(dot + 1));
    }
    parts << rest.toString();

    for (const QString &part : parts) {
        const qint32 value = readIntegerText(part, 1000);
        if (value < 0 || value > 255)
            return false;
    }
    if (octets)
        *octets = parts;
    return true;
}

std::optional<QString> notADeviceReason(const LanguageTable &texts, quint32 address) {
    if (address == 0)
        return texts[TextId::UpdateUnspecifiedAddress];
    if (address == 0xFFFFFFFFu)
        return texts[TextId::UpdateBroadcastAddress];
    if ((address >> 28) == 0xE)
        return texts[TextId::UpdateMulticastAddress].arg(QStringLiteral("%1.%2.%3.%4")
                                                             .arg(address >> 24)
                                                             .arg((address >> 16) & 0xFF)
                                                             .arg((address >> 8) & 0xFF)
                                                             .arg(address & 0xFF));
    return std::nullopt;
}

bool deviceAddress(const LanguageTable &texts, const QString &text, QString *dotted, QString *error) {
    QStringList octets;
    if (!isValidIpAddress(text, &octets))
        return failWith(error, texts[TextId::UpdateNotIpAddress].arg(text));
    quint32 address = 0;
    QStringList numbers;
    for (const QString &octet : octets) {
        const quint32 value = quint32(readIntegerText(octet, 1000)); // 0..255: checked above
        address = (address << 8) | value;
        numbers << QString::number(value);
    }
    if (const std::optional<QString> reason = notADeviceReason(texts, address))
        return failWith(error, *reason);
    if (dotted)
        *dotted = numbers.join(u'.');
    return true;
}
