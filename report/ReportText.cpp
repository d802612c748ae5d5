/*
 * Turns the model's raw values into the words and number forms a report shows. Names stored in the
 * history, such as a key state, a quantity or an update step, are matched against the program's
 * own lists and replaced by the language's text. Where a state, quantity, mode or channel has no
 * match, the stored value itself is shown, so the reader still sees what was recorded. The
 * functions keep no state between calls: the language comes in through `texts`, and dates and
 * numbers go through locale().
 */
#include "report/ReportText.h"

#include "meters/MediumName.h"
#include "meters/ReadingText.h"
#include "wmbus/RecordNames.h"

#include <QRegularExpression>

namespace ReportText {

QLocale locale(const LanguageTable &texts) {
    return QLocale(texts[TextId::ReadingLocale]);
}

QString label(const LanguageTable &texts, TextId id) {
    QString text = texts[id];
    // Removes each "&" that no other "&" follows, so "&Name:" becomes "Name" and a doubled "&&"
    // leaves the one "&" it stands for in a label.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

QString dateTime(const LanguageTable &texts, const QDateTime &time) {
    // The language's short form with the year in full: a report is kept for years.
    const QLocale l = locale(texts);
    // A short form such as "dd.MM.yy" becomes "dd.MM.yyyy". The check comes first because
    // replacing "yy" inside "yyyy" would double the year's letters.
    QString format = l.dateTimeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return l.toString(time.toLocalTime(), format);
}

QString yesNo(const LanguageTable &texts, bool value) {
    return texts[value ? TextId::ReportYes : TextId::ReportNo];
}

// Works on the text and never parses it, so the digits and trailing zeros stay as recorded: "1.50"
// becomes "1,50" in German.
QString decimal(const LanguageTable &texts, const QString &value) {
    QString text = value;
    return text.replace(u'.', locale(texts).decimalPoint());
}

QString keyVerdict(const LanguageTable &texts, const QString &stateName) {
    static const std::pair<RowKeyState, TextId> words[] = {
        {RowKeyState::Correct, TextId::ReportKeyCorrect},
        {RowKeyState::CorrectNoMac, TextId::ReportKeyCorrectNoMac},
        {RowKeyState::Wrong, TextId::ReportKeyWrong},
        {RowKeyState::Missing, TextId::ReportKeyMissing},
        {RowKeyState::NotNeeded, TextId::ReportKeyNotNeeded},
        {RowKeyState::Unsupported, TextId::ReportKeyUnsupported},
        {RowKeyState::NotHeard, TextId::ReportNotVerified},
    };
    // Compares through rowKeyStateName(), so the state names are not spelled out a second time
    // here. A state added without a row in the table shows its stored name.
    for (const auto &[state, id] : words)
        if (rowKeyStateName(state) == stateName)
            return texts[id];
    return stateName;
}

QString reading(const LanguageTable &texts, const HistoryReading &reading) {
    if (reading.isEmpty())
        return {};
    // Starts with the stored name, which remains when no quantity matches. The loop ends at
    // BatteryOperatingTime, so a quantity placed after it in the enum would not be translated.
    QString quantity = reading.quantity;
    for (int q = 0; q <= int(Quantity::BatteryOperatingTime); ++q)
        if (quantityName(Quantity(q)) == reading.quantity)
            quantity = ReadingText::quantityWord(texts, Quantity(q));
    // The trim removes the space left at the end when the reading has no unit.
    QString text =
        QStringLiteral("%1: %2 %3").arg(quantity, decimal(texts, reading.value), reading.unit).trimmed();
    if (!reading.date.isEmpty())
        text += QStringLiteral(" (%1)").arg(reading.date);
    return text;
}

QString rssi(const LanguageTable &texts, const std::optional<int> &rssi) {
    return rssi ? locale(texts).toString(*rssi) + QStringLiteral(" dBm") : QString();
}

QString verified(const LanguageTable &texts, const std::optional<KeyCheckRecord> &check) {
    if (!check)
        return texts[TextId::ReportNotVerified];
    const TextId how = check->how == KeyCheckRecord::How::Telegram ? TextId::ReportVerifiedTelegram
                                                                   : TextId::ReportVerifiedHeard;
    return texts[how].arg(dateTime(texts, check->time), keyVerdict(texts, check->verdict));
}

QString updateLine(const LanguageTable &texts, const UpdateRecord &update) {
    // A verdict other than the two named here reads as failed, an empty or unknown one too.
    const TextId verdict = update.verdict == QLatin1String("success") ? TextId::ReportUpdateSucceeded
                           : update.verdict == QLatin1String("still_running")
                               ? TextId::ReportUpdateStillRunning
                               : TextId::ReportUpdateFailed;
    return texts[TextId::ReportUpdateLine].arg(dateTime(texts, update.time), update.deviceAddress,
                                               texts[verdict], locale(texts).toString(update.exitCode));
}

QString updateSteps(const LanguageTable &texts, const UpdateRecord &update) {
    static const std::pair<const char *, TextId> steps[] = {
        {"firmware", TextId::UpdateFirmware},
        {"read_firmware", TextId::UpdateReadFirmware},
        {"configuration", TextId::UpdateConfiguration},
        {"read_configuration", TextId::UpdateReadConfiguration},
    };
    // The steps appear in the table's order, whatever the order in the record.
    QStringList names;
    for (const auto &[name, id] : steps)
        if (update.options.contains(QLatin1String(name)))
            names << label(texts, id);
    return texts[TextId::ReportUpdateSteps].arg(names.join(QStringLiteral(", ")));
}

QString modeName(int index) {
    // An index outside the list gives its number as text instead of reading past the end.
    return CommSettings::modeNames().value(index, QString::number(index));
}
QString channelName(int index) {
    return CommSettings::channelNames().value(index, QString::number(index));
}

QString address(const CommSettings::Octets &octets) {
    // The octets are joined as the texts they are; nothing is checked or padded here.
    return QStringList(octets.begin(), octets.end()).join(u'.');
}

QString medium(const LanguageTable &texts, const ReportMeter &meter) {
    return meter.deviceTypeCode ? mediumName(texts, *meter.deviceTypeCode) : meter.deviceType;
}

} // namespace ReportText
