// listen: a USB wM-Bus receiver (or a radio receiver's text lines) heard against a configuration's
// access list, through the listening core (listen/Listener), the Listen window's road.
#include "cli/CliCommand.h"
#include "cli/MeterIdsText.h"
#include "config/ConfigFolder.h"
#include "config/ConfigLock.h"
#include "listen/ConfiguredMode.h"
#include "listen/ListenCapture.h"
#include "listen/ListenHistory.h"
#include "listen/Listener.h"
#include "meters/MediumName.h"
#include "meters/ReadingText.h"
#include "texts/LanguageTable.h"
#include "wmbus/AesBlock.h"
#include "wmbus/MeterIdentity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> interrupted{false};

void onInterrupt(int) {
    interrupted.store(true);
}

QJsonObject idsJson(const MeterIds &ids) {
    return {
        {QStringLiteral("manufacturer"), MeterIdentity::manufacturerLetters(ids.manufacturer)},
        {QStringLiteral("manufacturer_id"), MeterIdentity::hexText(ids.manufacturer, 4)},
        {QStringLiteral("id"), MeterIdentity::printedId(ids.address)},
        {QStringLiteral("version"), MeterIdentity::hexText(ids.version, 2)},
        {QStringLiteral("device_type"), MeterIdentity::hexText(ids.deviceType, 2)},
        {QStringLiteral("medium"), mediumName(LanguageTable::english(), ids.deviceType)},
    };
}

QJsonValue orNull(const std::optional<int> &value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

void printEvent(const ListenEvent &event, const QList<ListenRow> &rows, bool json) {
    const HeardTelegram &heard = event.heard;
    if (json) {
        QJsonObject o = event.decoded ? idsJson(event.ids) : QJsonObject();
        o.insert(QStringLiteral("time"), heard.time.toUTC().toString(Qt::ISODateWithMs));
        o.insert(QStringLiteral("rssi_dbm"), orNull(heard.rssiDbm));
        o.insert(QStringLiteral("rssi_raw"), orNull(heard.rssiRaw));
        o.insert(QStringLiteral("mode"), radioModeText(heard.mode));
        if (!event.decoded) {
            o.insert(QStringLiteral("error"), event.error);
        } else {
            o.insert(QStringLiteral("row"), event.row > 0 ? QJsonValue(event.row) : QJsonValue());
            o.insert(QStringLiteral("key"), event.row > 0 ? listenVerdictName(event.verdict) : QString());
            o.insert(QStringLiteral("key_reversed"), event.keyReversed);
            const QString reading = ReadingText::mainReadingLine(event.reading);
            o.insert(QStringLiteral("main_reading"), reading.isEmpty() ? QJsonValue() : QJsonValue(reading));
        }
        Cli::out() << QJsonDocument(o).toJson(QJsonDocument::Compact) << Qt::endl;
        return;
    }
    QTextStream &out = Cli::out();
    out << heard.time.toUTC().toString(Qt::ISODateWithMs) << ' '
        << (heard.mode == RadioMode::Unknown ? QStringLiteral("-") : radioModeText(heard.mode)) << ' '
        << (heard.rssiDbm ? QStringLiteral("%1 dBm").arg(*heard.rssiDbm)
                          : QStringLiteral("rssi %1").arg(heard.rssiRaw ? QString::number(*heard.rssiRaw)
                                                                        : QStringLiteral("-")))
        << ": ";
    if (!event.decoded) {
        out << "not a telegram: " << event.error << Qt::endl;
        return;
    }
    if (event.row == 0) {
        out << "not on the list: " << Cli::meterIdsText(event.ids) << Qt::endl;
        return;
    }
    out << "row " << event.row;
    for (const ListenRow &row : rows)
        if (row.row == event.row && !row.mnemonic.isEmpty())
            out << " (" << Cli::shown(row.mnemonic) << ')';
    out << ": " << Cli::meterIdsText(event.ids) << ": key " << listenVerdictName(event.verdict);
    if (event.keyReversed)
        out << " (it opens with its bytes reversed)";
    if (const QString reading = ReadingText::mainReadingLine(event.reading); !reading.isEmpty())
        out << "; main reading: " << Cli::shown(reading);
    out << Qt::endl;
}

void printCoverage(const ListenSession &session, bool json) {
    const ListenSnapshot snapshot = session.snapshot();
    const ListenSummary summary = session.summary();
    if (json) {
        QJsonArray rows, strangers;
        for (const ListenRow &row : snapshot.rows) {
            QJsonObject o = idsJson(row.ids);
            o.insert(QStringLiteral("row"), row.row);
            o.insert(QStringLiteral("mnemonic"), row.mnemonic);
            o.insert(QStringLiteral("heard"), row.verdict != ListenVerdict::NotHeard);
            o.insert(QStringLiteral("telegrams"), row.count);
            o.insert(QStringLiteral("key"), listenVerdictName(row.verdict));
            o.insert(QStringLiteral("key_reversed"), row.keyReversed);
            o.insert(QStringLiteral("other_mode"), row.otherMode);
            o.insert(QStringLiteral("mode"), radioModeText(row.mode));
            o.insert(QStringLiteral("rssi_dbm"), orNull(row.rssiDbm));
            rows.append(o);
        }
        for (const ListenStranger &s : snapshot.strangers) {
            QJsonObject o = idsJson(s.ids);
            o.insert(QStringLiteral("telegrams"), s.count);
            o.insert(QStringLiteral("security"), s.security);
            o.insert(QStringLiteral("rssi_dbm"), orNull(s.rssiDbm));
            strangers.append(o);
        }
        const QJsonObject coverage{{QStringLiteral("rows"), rows},
                                   {QStringLiteral("not_in_list"), strangers},
                                   {QStringLiteral("heard"), summary.heard},
                                   {QStringLiteral("not_heard"), summary.notHeard},
                                   {QStringLiteral("wrong_key"), summary.wrongKey},
                                   {QStringLiteral("telegrams"), summary.telegrams},
                                   {QStringLiteral("bad_frames"), summary.badFrames},
                                   {QStringLiteral("stopped"), summary.endReason}};
        Cli::out() << QJsonDocument(QJsonObject{{QStringLiteral("coverage"), coverage}})
                          .toJson(QJsonDocument::Compact)
                   << Qt::endl;
        return;
    }
    QTextStream &out = Cli::out();
    for (const ListenRow &row : snapshot.rows) {
        if (row.verdict == ListenVerdict::NotHeard)
            out << "not heard: row " << row.row << ": " << Cli::meterIdsText(row.ids) << '\n';
        else if (row.otherMode)
            out << "row " << row.row << ": heard in " << radioModeText(row.mode)
                << ", not in the configuration's radio mode\n";
    }
    out << "coverage: " << summary.heard << " of " << summary.listed << " rows heard, " << summary.notHeard
        << " not heard, " << summary.wrongKey << " wrong or missing key; " << summary.strangers
        << " meters not on the list; " << summary.telegrams << " telegrams, " << summary.badFrames
        << " bad frames" << Qt::endl;
}

} // namespace

namespace Cli {

int listen(const Invocation &invocation) {
    const std::optional<ReceiverType> receiver = receiverTypeOf(invocation.value(Options::Receiver));
    ListenOptions options;
    options.receiver = *receiver; // checked by the table's check
    options.port = invocation.value(Options::Port);
    if (invocation.isSet(Options::Mode))
        options.mode = *radioModeOfText(invocation.value(Options::Mode));
    if (!invocation.arguments.isEmpty()) {
        options.program = invocation.arguments.first();
        options.arguments = invocation.arguments.mid(1);
    }
    const int seconds = invocation.isSet(Options::Seconds) ? invocation.value(Options::Seconds).toInt() : 0;
    const bool json = invocation.isSet(Options::Json);

    ListenSession session;
    QString error;
    AppPaths paths;
    QList<AccessRow> rows;
    if (invocation.isSet(Options::Config)) {
        if (!resolveConfiguration(invocation.paths, invocation.value(Options::Config), &paths, &error))
            return fail(QStringLiteral("listen: %1").arg(error), ExitCode::Failed);
        if (!readAccessList(paths.accessFile(), &rows, &error))
            return fail(QStringLiteral("listen: %1").arg(error), ExitCode::Failed);
        const bool keys = std::any_of(rows.cbegin(), rows.cend(),
                                      [](const AccessRow &row) { return rowKey(row).has_value(); });
        if (keys && !aesAvailable(&error))
            return fail(QStringLiteral("listen: %1").arg(error), ExitCode::Failed);
        session.setList(rows, configuredRadioMode(paths.parGenFile()));
    }

    Listener listener(&session, LanguageTable::english());
    if (!listener.start(options, &error))
        return fail(QStringLiteral("listen: %1").arg(error), ExitCode::ReceiverFailed);
    interrupted.store(false);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QDeadlineTimer deadline = seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000) : QDeadlineTimer::Forever;
    Listener::Step step = Listener::Step::Going;
    while (step == Listener::Step::Going && !interrupted.load() && !deadline.hasExpired()) {
        QList<ListenEvent> events;
        const qint64 left = deadline.isForever() ? 200 : deadline.remainingTime();
        step = listener.step(int(std::clamp<qint64>(left, 1, 200)), &events, &error);
        if (!events.isEmpty()) {
            const QList<ListenRow> rows = session.snapshot().rows;
            for (const ListenEvent &event : events)
                printEvent(event, rows, json);
        }
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    listener.finish(step == Listener::Step::Failed ? error : QString());
    if (step == Listener::Step::Failed)
        err() << "talvencfg-cli: listen: " << error << Qt::endl;
    int code = ExitCode::Done;
    if (invocation.isSet(Options::Save)) {
        QString saveError;
        if (!ListenCapture::save(invocation.value(Options::Save), session.captured(), &saveError)) {
            err() << "talvencfg-cli: listen: " << saveError << Qt::endl;
            code = ExitCode::Failed;
        }
    }
    printCoverage(session, json);
    // The session goes into the configuration's history, as the window's does.
    if (QString why;
        invocation.isSet(Options::Config) &&
        !recordListening(paths.projectDir, session, rows, options.port, ConfigLock::CommandWait, &why)) {
        err() << "talvencfg-cli: listen: " << why << Qt::endl;
        code = ExitCode::Failed;
    }
    if (step == Listener::Step::Failed)
        return ExitCode::ReceiverGone;
    if (session.summary().wrongKey > 0)
        return ExitCode::Failed;
    return code;
}

} // namespace Cli
