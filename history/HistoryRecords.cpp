#include "history/HistoryRecords.h"

#include "history/KeyFingerprint.h"
#include "meters/ReadingText.h"

#include <QJsonArray>

namespace {

QString timeText(const QDateTime &time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}
QDateTime timeOf(const QJsonObject &o) {
    return QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
}
QString text(const QJsonObject &o, const char *name) {
    return o.value(QLatin1String(name)).toString();
}
int number(const QJsonObject &o, const char *name) {
    return o.value(QLatin1String(name)).toInt();
}

QJsonObject withKind(const char *kind, const QDateTime &time) {
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QLatin1String(kind));
    o.insert(QStringLiteral("time"), timeText(time));
    return o;
}

} // namespace

QJsonObject HistoryReading::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("quantity"), quantity);
    o.insert(QStringLiteral("value"), value);
    o.insert(QStringLiteral("unit"), unit);
    if (!date.isEmpty())
        o.insert(QStringLiteral("date"), date);
    return o;
}

HistoryReading HistoryReading::fromJson(const QJsonObject &o) {
    return {text(o, "quantity"), text(o, "value"), text(o, "unit"), text(o, "date")};
}

HistoryReading HistoryReading::of(const TelegramReading &reading) {
    HistoryReading result;
    if (reading.main.reading && *reading.main.reading < reading.records.size()) {
        const QJsonObject record = ReadingText::recordJson(reading.records.at(*reading.main.reading));
        result.quantity = text(record, "quantity");
        result.value = text(record, "value_text");
        result.unit = text(record, "unit");
    }
    if (reading.main.dateTime && *reading.main.dateTime < reading.records.size())
        result.date = text(ReadingText::recordJson(reading.records.at(*reading.main.dateTime)), "date");
    return result;
}

QJsonObject UpdateRecord::toJson() const {
    QJsonObject o = withKind("update", time);
    o.insert(QStringLiteral("device"), deviceAddress);
    o.insert(QStringLiteral("options"), QJsonArray::fromStringList(options));
    o.insert(QStringLiteral("image_sha256"), imageSha256);
    o.insert(QStringLiteral("image_checksum"), imageChecksum);
    o.insert(QStringLiteral("verdict"), verdict);
    o.insert(QStringLiteral("exit_code"), exitCode);
    if (!logFile.isEmpty())
        o.insert(QStringLiteral("log"), logFile);
    return o;
}

UpdateRecord UpdateRecord::fromJson(const QJsonObject &o) {
    UpdateRecord r;
    r.time = timeOf(o);
    r.deviceAddress = text(o, "device");
    for (const QJsonValue &v : o.value(QStringLiteral("options")).toArray())
        r.options << v.toString();
    r.imageSha256 = text(o, "image_sha256");
    r.imageChecksum = text(o, "image_checksum");
    r.verdict = text(o, "verdict");
    r.exitCode = number(o, "exit_code");
    r.logFile = text(o, "log");
    return r;
}

QJsonObject KeyCheckRecord::toJson() const {
    QJsonObject o = withKind("key_check", time);
    o.insert(QStringLiteral("how"),
             how == How::Telegram ? QStringLiteral("telegram") : QStringLiteral("heard"));
    o.insert(QStringLiteral("row"), row);
    o.insert(QStringLiteral("manufacturer"), int(meter.manufacturer));
    o.insert(QStringLiteral("address"), qint64(meter.address));
    o.insert(QStringLiteral("version"), int(meter.version));
    o.insert(QStringLiteral("device_type"), int(meter.deviceType));
    o.insert(QStringLiteral("key_fingerprint"), keyFingerprint);
    o.insert(QStringLiteral("verdict"), verdict);
    if (rssi)
        o.insert(QStringLiteral("rssi"), *rssi);
    if (!radioMode.isEmpty())
        o.insert(QStringLiteral("radio_mode"), radioMode);
    if (!reading.isEmpty())
        o.insert(QStringLiteral("reading"), reading.toJson());
    return o;
}

KeyCheckRecord KeyCheckRecord::fromJson(const QJsonObject &o) {
    KeyCheckRecord r;
    r.time = timeOf(o);
    r.how = text(o, "how") == QLatin1String("heard") ? How::HeardOnSite : How::Telegram;
    r.row = number(o, "row");
    r.meter.manufacturer = quint16(number(o, "manufacturer"));
    r.meter.address = quint32(o.value(QStringLiteral("address")).toInteger());
    r.meter.version = quint8(number(o, "version"));
    r.meter.deviceType = quint8(number(o, "device_type"));
    r.keyFingerprint = text(o, "key_fingerprint");
    r.verdict = text(o, "verdict");
    if (o.contains(QStringLiteral("rssi")))
        r.rssi = number(o, "rssi");
    r.radioMode = text(o, "radio_mode");
    r.reading = HistoryReading::fromJson(o.value(QStringLiteral("reading")).toObject());
    return r;
}

QList<KeyCheckRecord> KeyCheckRecord::fromCheck(const TelegramCheckResult &result,
                                                const QList<AccessRow> &rows, const QDateTime &time,
                                                How how) {
    QList<KeyCheckRecord> records;
    for (const RowHearing &hearing : result.rows) {
        if (hearing.state == RowKeyState::NotHeard)
            continue;
        KeyCheckRecord r;
        r.time = time;
        r.how = how;
        r.row = hearing.row;
        r.meter = hearing.ids;
        if (hearing.row >= 1 && hearing.row <= rows.size())
            r.keyFingerprint = rowKeyFingerprint(rows.at(hearing.row - 1));
        r.verdict = rowKeyStateName(hearing.state);
        r.reading = HistoryReading::of(hearing.reading);
        records << r;
    }
    return records;
}

QJsonObject ListeningRecord::toJson() const {
    QJsonObject o = withKind("listening", time);
    o.insert(QStringLiteral("receiver"), receiver);
    o.insert(QStringLiteral("mode"), mode);
    o.insert(QStringLiteral("meters_heard"), metersHeard);
    o.insert(QStringLiteral("meters_listed"), metersListed);
    o.insert(QStringLiteral("seconds"), seconds);
    return o;
}

ListeningRecord ListeningRecord::fromJson(const QJsonObject &o) {
    ListeningRecord r;
    r.time = timeOf(o);
    r.receiver = text(o, "receiver");
    r.mode = text(o, "mode");
    r.metersHeard = number(o, "meters_heard");
    r.metersListed = number(o, "meters_listed");
    r.seconds = number(o, "seconds");
    return r;
}

QJsonObject SaveRecord::toJson() const {
    QJsonObject o = withKind("save", time);
    o.insert(QStringLiteral("file"), file);
    o.insert(QStringLiteral("changes"), QJsonArray::fromStringList(changes));
    return o;
}

SaveRecord SaveRecord::fromJson(const QJsonObject &o) {
    SaveRecord r;
    r.time = timeOf(o);
    r.file = text(o, "file");
    for (const QJsonValue &v : o.value(QStringLiteral("changes")).toArray())
        r.changes << v.toString();
    return r;
}

bool HistoryEntries::add(const QJsonObject &object) {
    const QString kind = text(object, "kind");
    if (kind == QLatin1String("update"))
        updates << UpdateRecord::fromJson(object);
    else if (kind == QLatin1String("key_check"))
        keyChecks << KeyCheckRecord::fromJson(object);
    else if (kind == QLatin1String("listening"))
        listening << ListeningRecord::fromJson(object);
    else if (kind == QLatin1String("save"))
        saves << SaveRecord::fromJson(object);
    else {
        ++unreadable;
        return false;
    }
    return true;
}
