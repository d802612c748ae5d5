#pragma once

#include "wmbus/DataRecord.h"
#include "wmbus/DecimalValue.h"
#include "wmbus/TelegramReading.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class LanguageTable;

// A meter's readings in the words of the language table: quantities, units (as symbols: m³, kWh,
// °C), status texts, and numbers with the decimal separator of the table's language (its entry
// ReadingLocale names the locale, so the system's locale plays no part).
namespace ReadingText {

[[nodiscard]] QString quantityWord(const LanguageTable &texts, Quantity quantity);
// The record's unit: its plain-text unit, or the unit's symbol with a time divisor of its VIFEs.
[[nodiscard]] QString unitWord(const LanguageTable &texts, const DataRecord &record);
// The exact decimal in the table's language: "28504,27" in German.
[[nodiscard]] QString numberText(const LanguageTable &texts, const DecimalValue &value);
// The value with its unit, a date as "2008-05-31 23:50", error flags as hex ("none" when clear).
[[nodiscard]] QString valueText(const LanguageTable &texts, const DataRecord &record);
// "Volume: 28504,27 m³", with the storage, tariff, subunit, function and other VIFEs when not the
// defaults.
[[nodiscard]] QString recordText(const LanguageTable &texts, const DataRecord &record);
// The transport header's status byte: "no error", or what its bits say.
[[nodiscard]] QString statusText(const LanguageTable &texts, quint8 status);
// The main readings (mainReadings()) and the status in one sentence, or why there are none: a
// compact frame that needs a full frame first, no records. Empty when the telegram was not opened.
[[nodiscard]] QString mainReadingsText(const LanguageTable &texts, const TelegramReading &reading);
// Every record, one a line and numbered, and where decoding stopped; empty without records.
[[nodiscard]] QString allRecordsText(const LanguageTable &texts, const TelegramReading &reading);

// For the command line, in English with the stable machine names (wmbus/RecordNames.h) and SI
// symbols: "volume: 28504.27 m³ (storage 0)".
// One record, with its tariff, subunit, function and other VIFEs when not the defaults.
[[nodiscard]] QString recordLine(const DataRecord &record);
// "records: 3" then each record indented, or "records: not read: <why>", and where decoding stopped.
[[nodiscard]] QStringList recordLines(const TelegramReading &reading);
// The main reading ("volume 28504.27 m³"), or why there is none ("none (...)", "key correct; the
// values need a full frame of this meter first"); empty when the telegram was not opened.
[[nodiscard]] QString mainReadingLine(const TelegramReading &reading);
// The status byte's flags as machine names: "ok", or "power_low, temporary_error".
[[nodiscard]] QString statusWords(quint8 status);
// "records" (a list of objects: quantity, unit, value, value_text, storage, tariff, subunit,
// function, dif_vif, date, vifes), "records_state", "records_reason", "main_readings", "compact".
[[nodiscard]] QJsonObject recordsJson(const TelegramReading &reading);
// One record as the list of recordsJson() has it.
[[nodiscard]] QJsonObject recordJson(const DataRecord &record);

} // namespace ReadingText
