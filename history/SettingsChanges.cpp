#include "history/SettingsChanges.h"

#include "comm/CommSettings.h"
#include "history/HistoryJournal.h"

#include "meters/AccessList.h"
#include <QFileInfo>

namespace {

QStringList wholeFile() {
    return {QStringLiteral("whole file")};
}

} // namespace

QStringList commSettingsChanges(const QByteArray &before, const QByteArray &after) {
    CommSettings old = CommSettings::defaults();
    CommSettings now;
    if ((!before.isEmpty() && !CommSettings::fromXml(before, &old, nullptr)) ||
        !CommSettings::fromXml(after, &now, nullptr))
        return wholeFile();
    QStringList changes;
    auto compare = [&](const char *name, auto a, auto b) {
        if (a != b)
            changes << QLatin1String(name);
    };
    compare("wMBus_Mode", old.wmbusMode, now.wmbusMode);
    compare("wMBus_Radio_Channel", old.radioChannel, now.radioChannel);
    compare("wMBus_En_Filter", old.filterEnabled, now.filterEnabled);
    compare("wMBus_RSSI", old.rssiEnabled, now.rssiEnabled);
    compare("wMBus_LQI", old.lqiEnabled, now.lqiEnabled);
    compare("wMBus_Len", old.lengthEnabled, now.lengthEnabled);
    compare("Ethernet_PORT", old.port, now.port);
    compare("Ethernet_EN_GAT", old.gatewayEnabled, now.gatewayEnabled);
    for (const CommSettings::Address address : CommSettings::Addresses)
        for (int octet = 0; octet < 4; ++octet)
            if (old.octets(address)[octet] != now.octets(address)[octet])
                changes << CommSettings::octetElementName(address, octet);
    return changes;
}

QStringList accessListChanges(const QByteArray &before, const QByteArray &after) {
    QList<AccessRow> old;
    QList<AccessRow> now;
    if ((!before.isEmpty() && !accessListFromXml(before, &old, nullptr)) ||
        !accessListFromXml(after, &now, nullptr))
        return wholeFile();
    QStringList changes;
    for (int i = 0; i < qMax(old.size(), now.size()); ++i) {
        const AccessRow a = i < old.size() ? old.at(i) : AccessRow{};
        const AccessRow b = i < now.size() ? now.at(i) : AccessRow{};
        bool idsChanged = false;
        bool keyChanged = false;
        for (int c = 0; c < AccessColumnCount; ++c) {
            if (a[c] == b[c])
                continue;
            if (c >= AccessKey1 && c < AccessKey1 + AccessKeyBytes)
                keyChanged = true;
            else
                idsChanged = true;
        }
        if (idsChanged)
            changes << QStringLiteral("row %1").arg(i + 1);
        if (keyChanged)
            changes << QStringLiteral("row %1 key").arg(i + 1);
    }
    return changes;
}

bool appendSaveEntry(const QString &configDir, const QString &file, const QStringList &changes,
                     QString *error) {
    SaveRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.file = file;
    record.changes = changes;
    return HistoryJournal(configDir).append(record.toJson(), error);
}

bool recordSave(const QString &configDir, const QString &path, const QByteArray &before,
                const QByteArray &after, std::chrono::milliseconds wait, QString *error,
                const LanguageTable &texts) {
    const QString file = QFileInfo(path).fileName();
    SaveRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.file = file;
    record.changes = file == QLatin1String("ParGen.xml") ? commSettingsChanges(before, after)
                                                         : accessListChanges(before, after);
    return HistoryJournal(configDir).record(record.toJson(), wait, error, texts);
}
