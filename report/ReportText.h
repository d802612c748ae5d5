#pragma once

#include "history/HistoryRecords.h"
#include "report/ReportModel.h"
#include "texts/LanguageTable.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The report's words in the chosen language: its dates and numbers in that language's form (the
// table's ReadingLocale, so the system's locale plays no part), the verdicts, the readings.
namespace ReportText {

[[nodiscard]] QLocale locale(const LanguageTable &texts);
// A dialog's label as a column or row title: no mnemonic "&", no trailing colon.
[[nodiscard]] QString label(const LanguageTable &texts, TextId id);
[[nodiscard]] QString dateTime(const LanguageTable &texts, const QDateTime &time);
[[nodiscard]] QString yesNo(const LanguageTable &texts, bool value);
// A decimal given with "." in the language's form ("28504,27" in German).
[[nodiscard]] QString decimal(const LanguageTable &texts, const QString &value);
// "key correct", "key wrong", ... for a rowKeyStateName().
[[nodiscard]] QString keyVerdict(const LanguageTable &texts, const QString &stateName);
// "Volume: 28504,27 m³ (2008-05-31 23:50)"; empty for none.
[[nodiscard]] QString reading(const LanguageTable &texts, const HistoryReading &reading);
// "-67 dBm"; empty when not known.
[[nodiscard]] QString rssi(const LanguageTable &texts, const std::optional<int> &rssi);
// "14.02.2027 10:31, telegram check: key correct", or "not verified".
[[nodiscard]] QString verified(const LanguageTable &texts, const std::optional<KeyCheckRecord> &check);
// The update's verdict and its steps in words.
[[nodiscard]] QString updateLine(const LanguageTable &texts, const UpdateRecord &update);
[[nodiscard]] QString updateSteps(const LanguageTable &texts, const UpdateRecord &update);
// The device's radio mode and channel as the dialog lists them.
[[nodiscard]] QString modeName(int index);
[[nodiscard]] QString channelName(int index);
// The four octets as "192.168.0.5".
[[nodiscard]] QString address(const CommSettings::Octets &octets);
// The medium's name of a device type in the language; the cell's text when it does not read.
[[nodiscard]] QString medium(const LanguageTable &texts, const ReportMeter &meter);

} // namespace ReportText
