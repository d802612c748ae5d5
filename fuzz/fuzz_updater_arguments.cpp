// Any argument list for the updater (NUL-separated): what is accepted has a plain dotted decimal
// address without leading zeros and the port 2007.
#include "update/protocol/UpdaterJob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList arguments;
    for (const QByteArray &part : bytes.split('\0'))
        arguments << QString::fromUtf8(part);
    UpdaterJob job;
    QString error;
    if (!UpdaterJob::parse(arguments, &job, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    const QStringList octets = job.address.split(u'.');
    if (octets.size() != 4 || job.port != 2007)
        __builtin_trap();
    for (const QString &octet : octets) {
        bool ok = false;
        const int value = octet.toInt(&ok);
        if (!ok || value < 0 || value > 255 || QString::number(value) != octet)
            __builtin_trap();
    }
    return 0;
}
