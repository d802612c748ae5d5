// Any bytes as the bank.bin the updater sends or the simulator is sent: what passes the check is a
// device image of 3072 bytes whose checksum holds.
#include "image/ImageLayout.h"
#include "update/protocol/BankBinCheck.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (!checkBankBin(bytes, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (bytes.size() != ImageLayout::Size)
        __builtin_trap();
    quint32 sum = 0;
    for (int i = 1024; i < ImageLayout::Size - 4; ++i)
        sum += quint8(bytes[i]);
    if (sum != qFromLittleEndian<quint32>(bytes.constData() + ImageLayout::Size - 4))
        __builtin_trap();
    return 0;
}
