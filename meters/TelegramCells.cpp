#include "meters/TelegramCells.h"

#include "common/ReadIntegerText.h"
#include "meters/AccessHints.h"
#include "meters/MeterIdentity.h"
#include "meters/Telegram.h"
#include "meters/TelegramCheck.h"

namespace TelegramCells {

namespace {

using MeterIdentity::hexText;

QString describe(const MeterIds &ids) {
    return QStringLiteral("%1 (%2), meter id %3, version %4, device type %5 (%6)")
        .arg(MeterIdentity::manufacturerLetters(ids.manufacturer), hexText(ids.manufacturer, 4),
             MeterIdentity::printedId(ids.address), hexText(ids.version, 2), hexText(ids.deviceType, 2),
             MeterIdentity::mediumName(ids.deviceType));
}

// Why a row has no key to try: switched off, or a byte that is no number (typed hex without "0x").
QString missingKeySentence(const AccessRow &row) {
    const std::optional<int> byte = unreadableKeyByte(row);
    if (row[AccessKeyEnable].compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0 || !byte)
        return QStringLiteral("It is encrypted, but the row's key is not switched on (Key En).");
    const QString text = row[AccessKey1 + *byte];
    QString sentence = QStringLiteral("It is encrypted, but byte %1 of the row's key, \"%2\", is not a "
                                      "number from 0 to 255, so the key cannot be tried.")
                           .arg(*byte + 1)
                           .arg(text);
    if (const QString digits = AccessHints::hexDigitsWithoutPrefix(AccessKey1 + *byte, text); !digits.isEmpty())
        sentence += QStringLiteral(" For hex, write 0x%1.").arg(digits);
    return sentence;
}

QString keySentence(const AccessRow &row, RowKeyState state) {
    switch (state) {
    case RowKeyState::Correct:
        return QStringLiteral("The row's key opens it.");
    case RowKeyState::Wrong:
        return QStringLiteral("The row's key does NOT open it.");
    case RowKeyState::Missing:
        return missingKeySentence(row);
    case RowKeyState::NotNeeded:
        return QStringLiteral("It is not encrypted: no key is needed.");
    case RowKeyState::Unsupported:
    case RowKeyState::NotHeard:
        break;
    }
    return QStringLiteral("It is encrypted in a way this program cannot check.");
}

} // namespace

std::optional<QStringList> idCellTexts(QStringView text, QString *error) {
    Telegram t;
    if (!decodeTelegramText(text, &t, error))
        return std::nullopt;
    return QStringList{hexText(t.manufacturer, 4), hexText(t.address, 8), hexText(t.version, 2),
                       hexText(t.deviceType, 2)};
}

QString idCellHint(int accessColumn, QStringView text) {
    const auto n = readIntegerText64(text);
    if (!n || *n < 0)
        return QString();
    if (accessColumn == AccessManufacturerId && *n <= 0xFFFF)
        return MeterIdentity::manufacturerLetters(quint16(*n));
    if (accessColumn == AccessDeviceType && *n <= 0xFF)
        return MeterIdentity::mediumName(quint8(*n));
    return QString();
}

QString keyCheckReport(const AccessRow &row, int rowNumber, const QString &text) {
    const QList<TelegramLine> lines = telegramLines(text);
    if (lines.isEmpty())
        return QStringLiteral("No telegram was given.");
    const std::optional<MeterIds> rowIds = rowMeterIds(row);
    QStringList paragraphs;
    int count = 0;
    for (const TelegramLine &line : lines) {
        ++count;
        const QString head = lines.size() > 1 ? QStringLiteral("Telegram %1: ").arg(count) : QString();
        Telegram t;
        QString error;
        if (!decodeTelegramText(line.text, &t, &error)) {
            paragraphs << head + QStringLiteral("not a telegram: %1.").arg(error);
            continue;
        }
        const MeterIds ids = telegramMeterIds(t);
        QString words = head + QStringLiteral("sent by %1. ").arg(describe(ids));
        if (!rowIds)
            words += QStringLiteral("Row %1's ids are not all numbers in range, so it names no meter. ")
                         .arg(rowNumber);
        else if (*rowIds == ids)
            words += QStringLiteral("This is the meter of row %1. ").arg(rowNumber);
        else
            words += QStringLiteral("This is NOT the meter of row %1, which names %2. ")
                         .arg(rowNumber)
                         .arg(describe(*rowIds));
        words += keySentence(row, rowKeyState(row, t));
        paragraphs << words;
    }
    QString report = paragraphs.join(QStringLiteral("\n\n"));
    report[0] = report[0].toUpper();
    return report;
}

} // namespace TelegramCells
