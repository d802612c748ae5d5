#include "meters/TelegramCells.h"

#include "texts/LanguageTable.h"
#include "base/ReadIntegerText.h"
#include "meters/AccessHints.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/Telegram.h"
#include "meters/TelegramCheck.h"
#include "meters/MediumName.h"
#include "meters/ReadingText.h"
#include "wmbus/DeviceType.h"
#include "wmbus/TelegramReading.h"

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
    case RowKeyState::CorrectNoMac:
        return texts[TextId::TelegramKeyDecryptsNoMac];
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
    return keyCheckAnswer(texts, row, rowNumber, text).report;
}

KeyCheckAnswer keyCheckAnswer(const LanguageTable &texts, const AccessRow &row, int rowNumber,
                              const QString &text) {
    const QList<TelegramLine> lines = telegramLines(text);
    if (lines.isEmpty())
        return {texts[TextId::TelegramNoneGiven], QString()};
    const std::optional<AesKey> key = rowKey(row);
    RecordFormats formats;
    QStringList details;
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
        const TelegramReading reading = readTelegram(t, key, &formats);
        words << keySentence(texts, row, rowKeyStateOf(reading.verdict));
        if (const QString readings = ReadingText::mainReadingsText(texts, reading); !readings.isEmpty())
            words << readings;
        paragraphs << numbered(words.join(u' '));
        if (const QString all = ReadingText::allRecordsText(texts, reading); !all.isEmpty())
            details << numbered(all);
    }
    QString report = paragraphs.join(QStringLiteral("\n\n"));
    report[0] = report[0].toUpper();
    return {report, details.join(QStringLiteral("\n\n"))};
}

QString fillPreview(const LanguageTable &texts, const QString &text, const std::optional<AesKey> &key) {
    const QList<TelegramLine> lines = telegramLines(text);
    Telegram t;
    if (lines.isEmpty() || !decodeTelegramText(lines.first().text, &t, nullptr))
        return QString();
    const TelegramReading reading = readTelegram(t, key);
    std::optional<Quantity> measured;
    if (reading.main.reading)
        measured = reading.records.at(*reading.main.reading).quantity;
    if (!measured) {
        // What meters of the medium count, when the telegram's own records cannot tell.
        switch (mediumOf(t.deviceType)) {
        case Medium::Water:
        case Medium::WarmWater:
        case Medium::HotWater:
        case Medium::ColdWater:
        case Medium::HotAndColdWater:
        case Medium::Gas:
            measured = Quantity::Volume;
            break;
        case Medium::HeatOutlet:
        case Medium::HeatInlet:
        case Medium::CoolingOutlet:
        case Medium::CoolingInlet:
        case Medium::HeatAndCooling:
        case Medium::Electricity:
            measured = Quantity::Energy;
            break;
        case Medium::HeatCostAllocator:
            measured = Quantity::HcaUnits;
            break;
        default:
            break;
        }
    }
    QString preview = texts[TextId::TelegramFillWillTake].arg(
        hexText(t.manufacturer, 4), hexText(t.address, 8), hexText(t.version, 2), hexText(t.deviceType, 2));
    if (measured)
        preview += u' ' + texts[TextId::TelegramFillMeasures].arg(
                              mediumName(texts, t.deviceType), ReadingText::quantityWord(texts, *measured));
    return preview;
}

} // namespace TelegramCells
