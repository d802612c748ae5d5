/*
 * Turns a listening session into history entries. recordListening() copies the session's summary,
 * takes the configuration's lock, appends the session's entry and then one for each row heard.
 * Summary and snapshot are two separate copies, so they agree for certain only when no telegram is
 * added in between.
 */
#include "listen/ListenHistory.h"

#include "config/ConfigLock.h"
#include "history/HistoryJournal.h"
#include "history/KeyFingerprint.h"

#include <QDir>

namespace {

// The names of the key checks against telegrams, so that the report reads both alike.
QString verdictName(ListenVerdict verdict) {
    // NotHeard leaves the switch for the last return.
    switch (verdict) {
    case ListenVerdict::Opens:
        return rowKeyStateName(RowKeyState::Correct);
    case ListenVerdict::OpensNoMac:
        return rowKeyStateName(RowKeyState::CorrectNoMac);
    case ListenVerdict::Wrong:
        return rowKeyStateName(RowKeyState::Wrong);
    case ListenVerdict::NoKey:
        return rowKeyStateName(RowKeyState::Missing);
    case ListenVerdict::NotNeeded:
        return rowKeyStateName(RowKeyState::NotNeeded);
    case ListenVerdict::CannotCheck:
        return rowKeyStateName(RowKeyState::Unsupported);
    case ListenVerdict::NotHeard:
        break;
    }
    return rowKeyStateName(RowKeyState::NotHeard);
}

} // namespace

ListeningRecord listeningRecord(const ListenSummary &summary, const QString &port) {
    ListeningRecord record;
    record.time = summary.started.toUTC();
    record.receiver = port.isEmpty()
                          ? summary.receiver
                          : QStringLiteral("%1 on %2").arg(summary.receiver, QDir::toNativeSeparators(port));
    record.mode = summary.mode;
    record.metersHeard = summary.heard;
    record.metersListed = summary.listed;
    // A session still listening has no valid end and leaves seconds as the record sets it. A clock
    // put back meanwhile gives 0, not a negative length.
    if (summary.started.isValid() && summary.ended.isValid())
        record.seconds = int(std::max<qint64>(0, summary.started.secsTo(summary.ended)));
    return record;
}

QList<KeyCheckRecord> heardOnSiteRecords(const ListenSnapshot &snapshot, const QList<AccessRow> &rows,
                                         const QDateTime &time) {
    QList<KeyCheckRecord> records;
    for (const ListenRow &row : snapshot.rows) {
        if (row.verdict == ListenVerdict::NotHeard)
            continue;
        KeyCheckRecord r;
        // The row's last telegram dates the entry; the caller's time stands in when that is not
        // valid.
        r.time = (row.lastSeen.isValid() ? row.lastSeen : time).toUTC();
        r.how = KeyCheckRecord::How::HeardOnSite;
        r.row = row.row;
        r.meter = row.ids;
        // Row numbers count from 1, so row 3 reads rows.at(2). A number outside the caller's list
        // leaves the fingerprint unset.
        if (row.row >= 1 && row.row <= rows.size())
            r.keyFingerprint = rowKeyFingerprint(rows.at(row.row - 1));
        r.verdict = verdictName(row.verdict);
        r.rssi = row.rssiDbm;
        r.radioMode = radioModeText(row.mode);
        r.reading = HistoryReading::of(row.reading);
        records << r;
    }
    return records;
}

bool recordListening(const QString &configDir, const ListenSession &session, const QList<AccessRow> &rows,
                     const QString &port, std::chrono::milliseconds wait, QString *error,
                     const LanguageTable &texts) {
    const ListenSummary summary = session.summary();
    if (!summary.started.isValid())
        return true; // never listened: nothing to record
    // Taken before the first append, so that the session's entry and its rows are written under
    // one lock.
    ConfigLock lock(configDir);
    if (lock.lock(wait, error, texts) != ConfigLock::Result::Locked)
        return false;
    const HistoryJournal journal(configDir);
    if (!journal.append(listeningRecord(summary, port).toJson(), error, texts))
        return false;
    // The first append that fails ends the loop with false; entries appended before it are not
    // taken back here.
    for (const KeyCheckRecord &record :
         heardOnSiteRecords(session.snapshot(), rows, QDateTime::currentDateTimeUtc()))
        if (!journal.append(record.toJson(), error, texts))
            return false;
    return true;
}
