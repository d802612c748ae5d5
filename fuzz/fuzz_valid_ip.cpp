// Any text as the remembered device address: an accepted address gives four octets that each read
// back as a number from 0 to 255, and the address handed on is those numbers in plain dotted decimal.
#include "texts/LanguageTable.h"
#include "base/ReadIntegerText.h"
#include "ping/ValidIP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList octets;
    QString dotted;
    const bool handedOn = deviceAddress(LanguageTable::english(), text, &dotted, nullptr);
    if (!isValidIpAddress(text, &octets)) {
        if (handedOn)
            __builtin_trap();
        return 0;
    }
    if (handedOn) {
        QStringList numbers;
        for (const QString &octet : octets)
            numbers << QString::number(readIntegerText(octet, -1));
        if (dotted != numbers.join(u'.'))
            __builtin_trap();
    }
    if (octets.size() != 4)
        __builtin_trap();
    for (const QString &octet : octets) {
        const qint32 v = readIntegerText(octet, -1);
        if (v < 0 || v > 255)
            __builtin_trap();
    }
    return 0;
}
