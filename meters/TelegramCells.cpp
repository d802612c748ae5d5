#include "meters/TelegramCells.h"

#include "texts/LanguageTable.h"
#include "base/ReadIntegerText.h"
#include "meters/AccessHints.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/Telegram.h"
#include "meters/TelegramCheck.h"
#include "meters/MediumName.h"

namespace TelegramCells {

namespace {

using MeterIdentity::hexText;

QString describe(const LanguageTable &texts, const MeterIds &ids) {
    return texts[TextId::TelegramSender].arg(
        MeterIdentity::manufacturerLetters(ids.manufacturer), hexText(ids.manufacturer, 4),
        MeterIdentity::printedId(ids.address), hexText(ids.version, 2), hexText(ids.deviceType, 2),
        mediumName(texts, ids.deviceType));
}

// Why a row has no key to try: switched off, or a byte that is no number (typed hex without "0x").
QString missingKeySentence(const LanguageTable &texts, const AccessRow &row) {
    const std::optional<int> byte = unreadableKeyByte(row);
    if (row[AccessKeyEnable].compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0 || !byte)
        return texts[TextId::TelegramKeyNotOn];
    const QString text = row[AccessKey1 + *byte];
    QString sentence = texts[TextId::TelegramKeyByteNotNumber].arg(*byte + 1).arg(text);
    if (const QString digits = AccessHints::hexDigitsWithoutPrefix(AccessKey1 + *byte, text);
        !digits.isEmpty())
        sentence += u' ' + texts[TextId::TelegramKeyWriteHex].arg(digits);
    return sentence;
}

QString keySentence(const LanguageTable &texts, const AccessRow &row, RowKeyState state) {
    switch (state) {
    case RowKeyState::Correct:
        return texts[TextId::TelegramKeyOpens];
    case RowKeyState::Wrong:
        return texts[TextId::TelegramKeyDoesNotOpen];
    case RowKeyState::Missing:
        return missingKeySentence(texts, row);
    case RowKeyState::NotNeeded:
        return texts[TextId::TelegramNotEncrypted];
    case RowKeyState::Unsupported:
    case RowKeyState::NotHeard:
        break;
    }
    return texts[TextId::TelegramCannotCheck];
}

} // namespace

std::optional<QStringList> idCellTexts(QStringView text, QString *error) {
    Telegram t;
    if (!decodeTelegramText(text, &t, error))
        return std::nullopt;
    return QStringList{hexText(t.manufacturer, 4), hexText(t.address, 8), hexText(t.version, 2),
                       hexText(t.deviceType, 2)};
}

QString idCellHint(const LanguageTable &texts, int accessColumn, QStringView text) {
    const auto n = readIntegerText64(text);
    if (!n || *n < 0)
        return QString();
    if (accessColumn == AccessManufacturerId && *n <= 0xFFFF)
        return MeterIdentity::manufacturerLetters(quint16(*n));
    if (accessColumn == AccessDeviceType && *n <= 0xFF)
        return mediumName(texts, quint8(*n));
    return QString();
}

QString keyCheckReport(const LanguageTable &texts, const AccessRow &row, int rowNumber, const QString &text) {
    const QList<TelegramLine> lines = telegramLines(text);
    if (lines.isEmpty())
        return texts[TextId::TelegramNoneGiven];
    const std::optional<MeterIds> rowIds = rowMeterIds(row);
    QStringList paragraphs;
    int count = 0;
    for (const TelegramLine &line : lines) {
        ++count;
        const auto numbered = [&](const QString &words) {
            return lines.size() > 1 ? texts[TextId::TelegramNumbered].arg(count).arg(words) : words;
        };
        Telegram t;
        QString error;
        if (!decodeTelegramText(line.text, &t, &error)) {
            paragraphs << numbered(texts[TextId::TelegramNotATelegramLine].arg(error));
            continue;
        }
        const MeterIds ids = telegramMeterIds(t);
        QStringList words{texts[TextId::TelegramSentBy].arg(describe(texts, ids))};
        if (!rowIds)
            words << texts[TextId::TelegramRowNamesNoMeter].arg(rowNumber);
        else if (*rowIds == ids)
            words << texts[TextId::TelegramIsRowMeter].arg(rowNumber);
        else
            words << texts[TextId::TelegramIsNotRowMeter].arg(rowNumber).arg(describe(texts, *rowIds));
        words << keySentence(texts, row, rowKeyState(row, t));
        paragraphs << numbered(words.join(u' '));
    }
    QString report = paragraphs.join(QStringLiteral("\n\n"));
    report[0] = report[0].toUpper();
    return report;
}

} // namespace TelegramCells
