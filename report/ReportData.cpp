#include "report/ReportData.h"

#include "report/ReportText.h"

#include <QJsonArray>

namespace {

QString utc(const QDateTime &time) {
    return time.toUTC().toString(Qt::ISODate);
}

QJsonObject meterJson(const ReportMeter &m) {
    QJsonObject o;
    o.insert(QStringLiteral("row"), m.row);
    o.insert(QStringLiteral("enabled"), m.enabled);
    o.insert(QStringLiteral("manufacturer_id"), m.manufacturerId);
    o.insert(QStringLiteral("manufacturer"), m.manufacturerLetters);
    o.insert(QStringLiteral("address"), m.address);
    o.insert(QStringLiteral("version"), m.version);
    o.insert(QStringLiteral("device_type"), m.deviceType);
    o.insert(QStringLiteral("medium"), ReportText::medium(LanguageTable::english(), m));
    o.insert(QStringLiteral("mnemonic"), m.mnemonic);
    o.insert(QStringLiteral("key"),
             m.keyFingerprint.isEmpty() ? QJsonValue(QStringLiteral("none")) : QJsonValue(m.keyFingerprint));
    if (m.verified) {
        QJsonObject v;
        v.insert(QStringLiteral("time"), utc(m.verified->time));
        v.insert(QStringLiteral("how"), m.verified->how == KeyCheckRecord::How::Telegram
                                            ? QStringLiteral("telegram")
                                            : QStringLiteral("heard"));
        v.insert(QStringLiteral("verdict"), m.verified->verdict);
        if (m.verified->rssi)
            v.insert(QStringLiteral("rssi"), *m.verified->rssi);
        if (!m.verified->radioMode.isEmpty())
            v.insert(QStringLiteral("radio_mode"), m.verified->radioMode);
        if (!m.verified->reading.isEmpty())
            v.insert(QStringLiteral("reading"), m.verified->reading.toJson());
        o.insert(QStringLiteral("verified"), v);
    } else {
        o.insert(QStringLiteral("verified"), QJsonValue());
    }
    return o;
}

QString csvField(const QString &text) {
    QString t = text;
    // A spreadsheet would run a cell that begins so as a formula.
    bool number = false;
    (void)t.toDouble(&number);
    if (!t.isEmpty() && !number && QStringLiteral("=+-@").contains(t.front()))
        t.prepend(u'\'');
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return t;
}

} // namespace

QJsonObject reportJson(const ReportModel &model) {
    QJsonObject o;
    o.insert(QStringLiteral("configuration"), model.configuration);
    o.insert(QStringLiteral("program"), model.program);
    o.insert(QStringLiteral("version"), model.version);
    o.insert(QStringLiteral("date"), utc(model.input.created));
    o.insert(QStringLiteral("installer"), model.input.installer);
    o.insert(QStringLiteral("customer"), model.input.customer);
    o.insert(QStringLiteral("notes"), model.input.notes);
    const CommSettings &c = model.comm;
    QJsonObject s;
    s.insert(QStringLiteral("saved"), model.commSaved);
    s.insert(QStringLiteral("ip_address"), ReportText::address(c.ip));
    s.insert(QStringLiteral("subnet_mask"), ReportText::address(c.mask));
    s.insert(QStringLiteral("gateway"), ReportText::address(c.gateway));
    s.insert(QStringLiteral("gateway_enabled"), c.gatewayEnabled);
    s.insert(QStringLiteral("port"), c.port);
    s.insert(QStringLiteral("ip_companion"), ReportText::address(c.companion));
    s.insert(QStringLiteral("radio_mode"), ReportText::modeName(c.wmbusMode));
    s.insert(QStringLiteral("radio_channel"), ReportText::channelName(c.radioChannel));
    s.insert(QStringLiteral("filter"), c.filterEnabled);
    s.insert(QStringLiteral("rssi"), c.rssiEnabled);
    s.insert(QStringLiteral("lqi"), c.lqiEnabled);
    s.insert(QStringLiteral("length"), c.lengthEnabled);
    o.insert(QStringLiteral("settings"), s);
    QJsonObject image;
    image.insert(QStringLiteral("present"), model.image.present);
    image.insert(QStringLiteral("sha256"), model.image.sha256);
    image.insert(QStringLiteral("checksum"), model.image.checksum);
    o.insert(QStringLiteral("image"), image);
    QJsonArray updates;
    for (const UpdateRecord &u : model.history.updates) {
        QJsonObject entry = u.toJson();
        entry.remove(QStringLiteral("kind"));
        updates.append(entry);
    }
    o.insert(QStringLiteral("updates"), updates);
    o.insert(QStringLiteral("last_update"), model.lastUpdate() ? updates.last() : QJsonValue());
    QJsonArray meters;
    for (const ReportMeter &m : model.meters)
        meters.append(meterJson(m));
    o.insert(QStringLiteral("meters"), meters);
    QJsonArray off;
    for (const ReportMeter *m : model.switchedOff())
        off.append(m->row);
    o.insert(QStringLiteral("switched_off_rows"), off);
    QJsonArray keyless;
    for (const ReportMeter *m : model.keyless())
        keyless.append(m->row);
    o.insert(QStringLiteral("keyless_rows"), keyless);
    QJsonArray listening;
    for (const ListeningRecord &l : model.history.listening) {
        QJsonObject entry = l.toJson();
        entry.remove(QStringLiteral("kind"));
        listening.append(entry);
    }
    o.insert(QStringLiteral("listening"), listening);
    o.insert(QStringLiteral("history_unreadable_entries"), model.history.unreadable);
    o.insert(QStringLiteral("history_problem"), model.historyProblem);
    return o;
}

QByteArray reportCsv(const ReportModel &model) {
    QStringList lines = {QStringLiteral("section,row,field,value")};
    auto add = [&lines](const QString &section, const QString &row, const QString &field,
                        const QJsonValue &value) {
        QString text;
        if (value.isBool())
            text = value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
        else if (value.isDouble())
            text = QString::number(value.toInteger());
        else if (value.isString())
            text = value.toString();
        else
            return; // none
        lines << csvField(section) + u',' + row + u',' + csvField(field) + u',' + csvField(text);
    };
    const QJsonObject o = reportJson(model);
    for (const char *name : {"configuration", "program", "version", "date", "installer", "customer", "notes",
                             "history_unreadable_entries", "history_problem"})
        add(QStringLiteral("report"), {}, QLatin1String(name), o.value(QLatin1String(name)));
    const QJsonObject settings = o.value(QStringLiteral("settings")).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        add(QStringLiteral("settings"), {}, it.key(), it.value());
    const QJsonObject image = o.value(QStringLiteral("image")).toObject();
    for (auto it = image.begin(); it != image.end(); ++it)
        add(QStringLiteral("image"), {}, it.key(), it.value());
    int n = 0;
    for (const QJsonValue &u : o.value(QStringLiteral("updates")).toArray()) {
        ++n;
        const QJsonObject update = u.toObject();
        for (auto it = update.begin(); it != update.end(); ++it)
            add(QStringLiteral("update"), QString::number(n), it.key(),
                it.value().isArray() ? QJsonValue(it.value().toVariant().toStringList().join(u' '))
                                     : it.value());
    }
    for (const QJsonValue &v : o.value(QStringLiteral("meters")).toArray()) {
        const QJsonObject meter = v.toObject();
        const QString row = QString::number(meter.value(QStringLiteral("row")).toInt());
        for (auto it = meter.begin(); it != meter.end(); ++it) {
            if (it.key() == QLatin1String("row"))
                continue;
            if (it.key() == QLatin1String("verified")) {
                const QJsonObject check = it.value().toObject();
                if (check.isEmpty())
                    add(QStringLiteral("meter"), row, QStringLiteral("verified"), QStringLiteral("no"));
                for (auto c = check.begin(); c != check.end(); ++c) {
                    if (c.value().isObject()) {
                        const QJsonObject r = c.value().toObject();
                        for (auto x = r.begin(); x != r.end(); ++x)
                            add(QStringLiteral("meter"), row, QStringLiteral("reading_") + x.key(),
                                x.value());
                    } else {
                        add(QStringLiteral("meter"), row, QStringLiteral("verified_") + c.key(), c.value());
                    }
                }
                continue;
            }
            add(QStringLiteral("meter"), row, it.key(), it.value());
        }
    }
    n = 0;
    for (const QJsonValue &l : o.value(QStringLiteral("listening")).toArray()) {
        ++n;
        const QJsonObject session = l.toObject();
        for (auto it = session.begin(); it != session.end(); ++it)
            add(QStringLiteral("listening"), QString::number(n), it.key(), it.value());
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
