#include "update/ValidIP.h"

#include "common/ReadIntegerText.h"

bool isValidIpAddress(const QString &ip, QStringList *octets) {
    QString rest = ip.trimmed();
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        parts << rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
    }
    parts << rest.trimmed();

    for (const QString &part : parts) {
        const qint32 value = readIntegerText(part, 1000);
        if (value < 0 || value > 255)
            return false;
    }
    if (octets)
        *octets = parts;
    return true;
}
