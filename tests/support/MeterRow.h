#pragma once

// An access list row for a test: switched on, its ids as given, the key as 32 hex digits (switched
// on) or none (the key bytes 0x00, switched off).

#include "meters/AccessList.h"

#include <QString>

namespace TestUtil {

inline AccessRow meterRow(const QString &manufacturer, const QString &address, const QString &version,
                          const QString &type, const QString &key = QString(),
                          const QString &mnemonic = QString()) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = manufacturer;
    row[AccessAddress] = address;
    row[AccessVersion] = version;
    row[AccessDeviceType] = type;
    for (int k = 0; k < AccessKeyBytes; ++k)
        row[AccessKey1 + k] =
            key.isEmpty() ? QStringLiteral("0x00") : QStringLiteral("0x") + key.mid(2 * k, 2);
    row[AccessKeyEnable] = key.isEmpty() ? QStringLiteral("N") : QStringLiteral("Y");
    row[AccessMnemonic] = mnemonic;
    return row;
}

} // namespace TestUtil
