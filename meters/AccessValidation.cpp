#include "meters/AccessValidation.h"

#include "base/ReadIntegerText.h"
#include "base/TrimControl.h"
#include "meters/AccessHints.h"

namespace {

bool inRange(const QString &text, qint64 max) {
    const auto value = readIntegerText(text);
    return value && *value >= 0 && *value <= max;
}

bool inRange64(const QString &text, qint64 max) {
    const auto value = readIntegerText64(text);
    return value && *value >= 0 && *value <= max;
}

} // namespace

QList<AccessFailure> accessValidationFailures(const QList<AccessRow> &gridRows) {
    QList<AccessFailure> failures;
    for (qsizetype i = 0; i < gridRows.size() && i < AccessMaxRows; ++i) {
        const AccessRow &row = gridRows.at(i);
        const int number = int(i) + 1;
        if (endsAccessList(row))
            break;
        if (row[AccessEnable].toUpper() != QLatin1String("Y"))
            continue;
        // The rules' texts follow the columns from Manufacturer ID to the last key byte.
        const auto check = [&](bool ok, TextId text) {
            if (ok)
                return;
            const int cell = AccessManufacturerId + int(text) - int(TextId::AccessErrorManufacturerId);
            failures.append({number, text, AccessHints::hexDigitsWithoutPrefix(cell, row[cell])});
        };
        check(inRange(row[AccessManufacturerId], 0xFFFF), TextId::AccessErrorManufacturerId);
        check(inRange64(row[AccessAddress], 0xFFFFFFFFLL), TextId::AccessErrorAddress);
        check(inRange(row[AccessVersion], 0xFF), TextId::AccessErrorVersion);
        check(inRange(row[AccessDeviceType], 0xFF), TextId::AccessErrorDeviceType);
        if (trimControl(row[AccessKeyEnable]).toString().toUpper() != QLatin1String("Y"))
            continue;
        for (int k = 0; k < AccessKeyBytes; ++k)
            check(inRange(row[AccessKey1 + k], 0xFF), textIdAfter(TextId::AccessErrorKeyByte1, k));
    }
    return failures;
}

QString accessFailureMessage(const LanguageTable &texts, const AccessFailure &failure) {
    QString message = texts[TextId::AccessErrorRow] + QString::number(failure.row) + texts[failure.text];
    if (!failure.hexDigits.isEmpty())
        message += QLatin1Char('\n') + texts[TextId::AccessWriteHexHint].arg(failure.hexDigits);
    return message;
}
