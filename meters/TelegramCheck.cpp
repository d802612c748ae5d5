#include "meters/TelegramCheck.h"

#include "base/ReadIntegerText.h"

namespace {

std::optional<quint32> numberIn(const QString &text, qint64 max) {
    const auto n = readIntegerText64(text);
    if (!n || *n < 0 || *n > max)
        return std::nullopt;
    return quint32(*n);
}

bool isYes(const QString &text) {
    return text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// When one meter sends several telegrams, the worst answer counts.
int severity(RowKeyState state) {
    switch (state) {
    case RowKeyState::Wrong:
        return 6;
    case RowKeyState::Missing:
        return 5;
    case RowKeyState::Unsupported:
        return 4;
    case RowKeyState::CorrectNoMac:
        return 3;
    case RowKeyState::Correct:
        return 2;
    case RowKeyState::NotNeeded:
        return 1;
    case RowKeyState::NotHeard:
        break;
    }
    return 0;
}

} // namespace

MeterIds telegramMeterIds(const Telegram &telegram) {
    return {telegram.manufacturer, telegram.address, telegram.version, telegram.deviceType};
}

std::optional<MeterIds> rowMeterIds(const AccessRow &row) {
    const auto manufacturer = numberIn(row[AccessManufacturerId], 0xFFFF);
    const auto address = numberIn(row[AccessAddress], 0xFFFFFFFFLL);
    const auto version = numberIn(row[AccessVersion], 0xFF);
    const auto deviceType = numberIn(row[AccessDeviceType], 0xFF);
    if (!manufacturer || !address || !version || !deviceType)
        return std::nullopt;
    return MeterIds{quint16(*manufacturer), *address, quint8(*version), quint8(*deviceType)};
}

std::optional<AesKey> rowKey(const AccessRow &row) {
    if (!isYes(row[AccessKeyEnable]) || unreadableKeyByte(row))
        return std::nullopt;
    AesKey key{};
    for (int i = 0; i < AccessKeyBytes; ++i)
        key[i] = quint8(*numberIn(row[AccessKey1 + i], 0xFF));
    return key;
}

std::optional<int> unreadableKeyByte(const AccessRow &row) {
    for (int i = 0; i < AccessKeyBytes; ++i) {
        if (!numberIn(row[AccessKey1 + i], 0xFF))
            return i;
    }
    return std::nullopt;
}

bool rowEnabled(const AccessRow &row) {
    return isYes(row[AccessEnable]);
}

RowKeyState rowKeyState(const AccessRow &row, const Telegram &telegram) {
    return rowKeyStateOf(telegramKeyVerdict(telegram, rowKey(row)));
}

RowKeyState rowKeyStateOf(KeyVerdict verdict) {
    switch (verdict) {
    case KeyVerdict::Correct:
        return RowKeyState::Correct;
    case KeyVerdict::CorrectNoMac:
        return RowKeyState::CorrectNoMac;
    case KeyVerdict::Wrong:
        return RowKeyState::Wrong;
    case KeyVerdict::NotNeeded:
        return RowKeyState::NotNeeded;
    case KeyVerdict::NotGiven:
        return RowKeyState::Missing;
    case KeyVerdict::Unsupported:
        break;
    }
    return RowKeyState::Unsupported;
}

QString rowKeyStateName(RowKeyState state) {
    switch (state) {
    case RowKeyState::NotHeard:
        return QStringLiteral("not heard");
    case RowKeyState::Correct:
        return QStringLiteral("correct");
    case RowKeyState::CorrectNoMac:
        return keyVerdictName(KeyVerdict::CorrectNoMac);
    case RowKeyState::Wrong:
        return QStringLiteral("wrong");
    case RowKeyState::Missing:
        return QStringLiteral("missing");
    case RowKeyState::NotNeeded:
        return QStringLiteral("not needed");
    case RowKeyState::Unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}

bool TelegramCheckResult::failed() const {
    return std::any_of(rows.begin(), rows.end(), [](const RowHearing &r) {
        return r.state == RowKeyState::Wrong || r.state == RowKeyState::Missing;
    });
}

QList<TelegramLine> telegramLines(const QString &text) {
    QList<TelegramLine> lines;
    const QStringList all = text.split(u'\n');
    for (qsizetype i = 0; i < all.size(); ++i) {
        QString trimmed = all.at(i).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // A line of a capture file ("TIME;RSSI;MODE;HEX") or of a radio receiver's text output
        // ("MODE;...;0xHEX"): the telegram is its last field.
        if (const qsizetype semicolon = trimmed.lastIndexOf(u';'); semicolon >= 0)
            trimmed = trimmed.mid(semicolon + 1).trimmed();
        lines.append({int(i + 1), trimmed});
    }
    return lines;
}

TelegramCheckResult checkTelegrams(const QList<AccessRow> &rows, const QList<TelegramLine> &lines) {
    TelegramCheckResult result;
    QList<AccessRow> enabledRows;
    for (qsizetype i = 0; i < rows.size() && i < AccessMaxRows && !endsAccessList(rows.at(i)); ++i) {
        if (!rowEnabled(rows.at(i)))
            continue;
        if (const auto ids = rowMeterIds(rows.at(i))) {
            result.rows.append({int(i + 1), *ids, rows.at(i)[AccessMnemonic], 0, RowKeyState::NotHeard, {}});
            enabledRows.append(rows.at(i));
        }
    }
    // The better of two readings of one meter: records before a compact frame without its layout,
    // that before nothing read.
    const auto keep = [](TelegramReading *kept, TelegramReading &&reading) {
        const auto rank = [](ReadingState state) {
            return state == ReadingState::Records          ? 3
                   : state == ReadingState::NeedsFullFrame ? 2
                   : state == ReadingState::NoRecords      ? 1
                                                           : 0;
        };
        if (rank(reading.state) >= rank(kept->state) && reading.state != ReadingState::NotOpened)
            *kept = std::move(reading);
    };
    RecordFormats formats;
    for (const TelegramLine &line : lines) {
        Telegram telegram;
        QString error;
        if (!decodeTelegramText(line.text, &telegram, &error)) {
            result.unreadable.append({line.line, error});
            continue;
        }
        const MeterIds ids = telegramMeterIds(telegram);
        bool known = false;
        for (qsizetype r = 0; r < result.rows.size(); ++r) {
            RowHearing &hearing = result.rows[r];
            if (hearing.ids != ids)
                continue;
            known = true;
            ++hearing.telegrams;
            TelegramReading reading = readTelegram(telegram, rowKey(enabledRows.at(r)), &formats);
            const RowKeyState state = rowKeyStateOf(reading.verdict);
            if (severity(state) > severity(hearing.state))
                hearing.state = state;
            keep(&hearing.reading, std::move(reading));
        }
        if (known)
            continue;
        const auto stranger = std::find_if(result.strangers.begin(), result.strangers.end(),
                                           [&](const StrangerMeter &s) { return s.ids == ids; });
        TelegramReading reading = readTelegram(telegram, std::nullopt, &formats);
        if (stranger != result.strangers.end()) {
            ++stranger->telegrams;
            keep(&stranger->reading, std::move(reading));
        } else {
            result.strangers.append({ids, 1, securityName(telegram.security), {}});
            keep(&result.strangers.last().reading, std::move(reading));
        }
    }
    return result;
}
