/*
 * Holds each telegram against a copy of the access list and gathers the results per meter.
 * setList() supplies the rows, begin() and end() frame the session, and add() decodes a telegram,
 * finds its meter by its ids and updates either a listed row or a stranger. addToList() moves a
 * stranger over to the listed rows. The members share one mutex that is not recursive, so none of
 * them may call another that locks.
 */
#include "listen/ListenSession.h"

#include "wmbus/MeterIdentity.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// When a meter sends several telegrams, the worst answer counts.
int severity(ListenVerdict verdict) {
    // Only the order of the numbers matters. A row at Opens (2) that gets a Wrong (6) turns Wrong,
    // and a later Opens does not bring it back. NotHeard is 0, so the first telegram's verdict
    // replaces it.
    switch (verdict) {
    case ListenVerdict::Wrong:
        return 6;
    case ListenVerdict::NoKey:
        return 5;
    case ListenVerdict::CannotCheck:
        return 4;
    case ListenVerdict::OpensNoMac:
        return 3;
    case ListenVerdict::Opens:
        return 2;
    case ListenVerdict::NotNeeded:
        return 1;
    case ListenVerdict::NotHeard:
        break;
    }
    return 0;
}

ListenVerdict verdictOf(KeyVerdict verdict) {
    switch (verdict) {
    case KeyVerdict::Correct:
        return ListenVerdict::Opens;
    case KeyVerdict::CorrectNoMac:
        return ListenVerdict::OpensNoMac;
    case KeyVerdict::Wrong:
        return ListenVerdict::Wrong;
    case KeyVerdict::NotNeeded:
        return ListenVerdict::NotNeeded;
    case KeyVerdict::NotGiven:
        return ListenVerdict::NoKey;
    case KeyVerdict::Unsupported:
        break;
    }
    return ListenVerdict::CannotCheck;
}

int rank(ReadingState state) {
    // NotOpened ranks 0, below all the readings that keep() takes.
    return state == ReadingState::Records          ? 3
           : state == ReadingState::NeedsFullFrame ? 2
           : state == ReadingState::NoRecords      ? 1
                                                   : 0;
}

// The better of two readings: records before a compact frame without its layout, that before none.
void keep(TelegramReading *kept, TelegramReading &&reading) {
    // With >= the newer of two equal readings wins, so a row shows its latest records, while a
    // telegram without records (1) does not push out one with records (3).
    if (reading.state != ReadingState::NotOpened && rank(reading.state) >= rank(kept->state))
        *kept = std::move(reading);
}

// The captured telegrams are kept for "Save capture" up to a bound: hours of a busy site.
constexpr qsizetype MaxCaptured = 200000;

} // namespace

QString listenVerdictName(ListenVerdict verdict) {
    switch (verdict) {
    case ListenVerdict::NotHeard:
        return QStringLiteral("not heard");
    case ListenVerdict::Opens:
        return QStringLiteral("opens");
    case ListenVerdict::OpensNoMac:
        return QStringLiteral("decrypts, no MAC");
    case ListenVerdict::Wrong:
        return QStringLiteral("wrong");
    case ListenVerdict::NoKey:
        return QStringLiteral("no key");
    case ListenVerdict::NotNeeded:
        return QStringLiteral("not needed");
    case ListenVerdict::CannotCheck:
        break;
    }
    return QStringLiteral("cannot be checked");
}

void ListenSession::setList(const QList<AccessRow> &rows, const QString &configuredMode) {
    const QMutexLocker lock(&m_mutex);
    // Rows past AccessMaxRows are cut off before anything is matched.
    m_rows = rows.first(qMin<qsizetype>(rows.size(), AccessMaxRows));
    m_configuredMode = configuredMode;
    // Listed rows start again from nothing; strangers, captured telegrams and counts stay.
    m_listed.clear();
    // A row whose ids cannot be read is skipped but keeps its number: with row 2 unreadable, rows
    // 1 and 3 are listed as 1 and 3. m_rows.at(row - 1) depends on this.
    for (qsizetype i = 0; i < m_rows.size() && !endsAccessList(m_rows.at(i)); ++i) {
        if (const auto ids = rowMeterIds(m_rows.at(i))) {
            ListenRow row;
            row.row = int(i + 1);
            row.ids = *ids;
            row.mnemonic = m_rows.at(i)[AccessMnemonic];
            row.enabled = rowEnabled(m_rows.at(i));
            m_listed.append(row);
        }
    }
}

void ListenSession::begin(ReceiverType receiver, RadioMode mode, const QDateTime &started) {
    // Clears the end of an earlier session, so that the summary shows this one as still listening.
    // Counts, rows and captured telegrams carry on.
    const QMutexLocker lock(&m_mutex);
    m_receiver = receiver;
    m_mode = mode;
    m_started = started;
    m_ended = QDateTime();
    m_endReason.clear();
}

void ListenSession::end(const QDateTime &ended, const QString &reason) {
    const QMutexLocker lock(&m_mutex);
    m_ended = ended;
    m_endReason = reason;
}

ListenEvent ListenSession::add(const HeardTelegram &heard) {
    const QMutexLocker lock(&m_mutex);
    ListenEvent event;
    event.heard = heard;
    Telegram telegram;
    // A frame that does not decode goes back with the decoder's error and counts only as
    // unreadable; it is neither captured nor matched.
    if (!decodeTelegram(heard.frame, &telegram, &event.error)) {
        ++m_counts.unreadable;
        return event;
    }
    event.decoded = true;
    ++m_counts.telegrams;
    // Beyond the bound the first 200000 telegrams are kept; later ones are still counted and
    // matched.
    if (m_captured.size() < MaxCaptured)
        m_captured.append(heard);
    event.ids = telegramMeterIds(telegram);
    const QString configured = m_configuredMode;
    // Generic, because rows and strangers carry these fields under the same names. The last
    // telegram's values replace the earlier ones, even where it has no RSSI.
    const auto hear = [&](auto *entry) {
        ++entry->count;
        entry->lastSeen = heard.time;
        entry->rssiDbm = heard.rssiDbm;
        entry->rssiRaw = heard.rssiRaw;
        entry->mode = heard.mode;
    };
    // The first row with these ids takes the telegram; a second row with the same ids stays not
    // heard.
    const auto listed = std::find_if(m_listed.begin(), m_listed.end(),
                                     [&](const ListenRow &r) { return r.ids == event.ids; });
    if (listed != m_listed.end()) {
        hear(&*listed);
        event.row = listed->row;
        std::optional<AesKey> key = rowKey(m_rows.at(listed->row - 1));
        // Listed meters and strangers share m_formats, which lives as long as the session.
        TelegramReading reading = readTelegram(telegram, key, &m_formats);
        event.verdict = verdictOf(reading.verdict);
        if (event.verdict == ListenVerdict::Wrong && key) {
            // A key typed from a document that prints it the other way round.
            AesKey reversed = *key;
            // Byte 1 changes places with the last, byte 2 with the one before it, and so on. This
            // trial affects only keyReversed: the verdict stays Wrong.
            std::reverse(reversed.begin(), reversed.end());
            const KeyVerdict other = telegramKeyVerdict(telegram, reversed);
            event.keyReversed = other == KeyVerdict::Correct || other == KeyVerdict::CorrectNoMac;
            // Once set it stays set, whatever later telegrams show.
            listed->keyReversed = listed->keyReversed || event.keyReversed;
        }
        if (severity(event.verdict) > severity(listed->verdict))
            listed->verdict = event.verdict;
        const QString letter = configurationModeLetter(heard.mode);
        // Compares only the start of the configured name: letter "N" agrees with "N1", while "T"
        // against "S" sets the flag. An unknown mode on either side sets nothing, and a flag once
        // set stays.
        listed->otherMode = listed->otherMode || (!letter.isEmpty() && !configured.isEmpty() &&
                                                  !configured.startsWith(letter, Qt::CaseInsensitive));
        // The event takes its copy first, since the next line may move the reading into the row.
        event.reading = reading;
        keep(&listed->reading, std::move(reading));
        return event;
    }
    // A stranger has no row and so no key: the telegram is read without one.
    TelegramReading reading = readTelegram(telegram, std::nullopt, &m_formats);
    event.verdict = verdictOf(reading.verdict);
    event.reading = std::move(reading);
    auto stranger = std::find_if(m_strangers.begin(), m_strangers.end(),
                                 [&](const ListenStranger &s) { return s.ids == event.ids; });
    if (stranger == m_strangers.end()) {
        // The count starts at 0 because hear() below adds this telegram. The security name comes
        // from the first telegram and is not updated later.
        m_strangers.append({event.ids, 0, {}, {}, {}, RadioMode::Unknown, securityName(telegram.security)});
        // append() may move the list's storage, so the iterator is taken anew.
        stranger = m_strangers.end() - 1;
    }
    hear(&*stranger);
    return event;
}

void ListenSession::setStreamCounters(const StreamCounters &counters) {
    const QMutexLocker lock(&m_mutex);
    // Assigned, not added: the counters must be running totals, and passing them again after each
    // read counts nothing twice.
    m_counts.badFrames = counters.badChecksums;
    m_counts.skippedBytes = counters.skippedBytes;
}

ListenSnapshot ListenSession::snapshot() const {
    const QMutexLocker lock(&m_mutex);
    return {m_listed, m_strangers, m_counts};
}

QList<HeardTelegram> ListenSession::captured() const {
    const QMutexLocker lock(&m_mutex);
    return m_captured;
}

ListenSummary ListenSession::summary() const {
    const QMutexLocker lock(&m_mutex);
    ListenSummary s;
    s.receiver = receiverTypeName(m_receiver);
    s.mode = radioModeText(m_mode);
    s.started = m_started;
    s.ended = m_ended;
    s.listed = int(m_listed.size());
    // Each listed row is either heard or not, so heard + notHeard equals listed. wrongKey is a
    // part of heard and leaves out rows whose key cannot be checked.
    for (const ListenRow &row : m_listed) {
        if (row.verdict == ListenVerdict::NotHeard) {
            ++s.notHeard;
            continue;
        }
        ++s.heard;
        if (row.verdict == ListenVerdict::Wrong || row.verdict == ListenVerdict::NoKey)
            ++s.wrongKey;
    }
    s.strangers = int(m_strangers.size());
    s.telegrams = m_counts.telegrams;
    s.badFrames = m_counts.badFrames;
    s.endReason = m_endReason;
    return s;
}

AddToListResult ListenSession::addToList(int stranger, QList<AccessRow> *rows, int *row) {
    const QMutexLocker lock(&m_mutex);
    // The index is a position in the present list of strangers. Adding number 2 makes number 3 the
    // new 2, so take a fresh snapshot before adding another.
    if (stranger < 0 || stranger >= m_strangers.size())
        return AddToListResult::NoSuchMeter;
    // With four rows filled, free stops at 4, which is row 5: an index here, a row number in the
    // result.
    qsizetype free = 0;
    while (free < rows->size() && free < AccessMaxRows && !endsAccessList(rows->at(free)))
        ++free;
    // Checked before the stranger is taken out, so a full list changes nothing.
    if (free >= AccessMaxRows)
        return AddToListResult::ListFull;
    const ListenStranger meter = m_strangers.takeAt(stranger);
    AccessRow cells;
    using MeterIdentity::hexText;
    cells[AccessEnable] = QStringLiteral("Y");
    cells[AccessManufacturerId] = hexText(meter.ids.manufacturer, 4);
    cells[AccessAddress] = hexText(meter.ids.address, 8);
    cells[AccessVersion] = hexText(meter.ids.version, 2);
    cells[AccessDeviceType] = hexText(meter.ids.deviceType, 2);
    for (int k = 0; k < AccessKeyBytes; ++k)
        cells[AccessKey1 + k] = QStringLiteral("0x00");
    cells[AccessKeyEnable] = QStringLiteral("N");
    // A free row inside the list is replaced whole, including whatever its other cells held.
    if (free < rows->size())
        (*rows)[free] = cells;
    else
        rows->append(cells);
    // The caller's list may be longer than the session's copy; blank rows fill the gap so that the
    // index exists.
    while (m_rows.size() <= free)
        m_rows.append(AccessRow{});
    // The copy must hold the row too, because add() takes the key for this meter's next telegrams
    // from it.
    m_rows[free] = cells;
    ListenRow listed;
    listed.row = int(free + 1);
    listed.ids = meter.ids;
    listed.enabled = true;
    listed.count = meter.count;
    listed.lastSeen = meter.lastSeen;
    listed.rssiDbm = meter.rssiDbm;
    listed.rssiRaw = meter.rssiRaw;
    listed.mode = meter.mode;
    // The row has no key yet, so the verdict follows from the security alone. It is compared by
    // name because a stranger keeps only the text.
    listed.verdict = meter.security == securityName(TelegramSecurity::None) ? ListenVerdict::NotNeeded
                                                                            : ListenVerdict::NoKey;
    // An entry that already has this row number gives way, so a number is not listed twice.
    m_listed.erase(std::remove_if(m_listed.begin(), m_listed.end(),
                                  [&](const ListenRow &r) { return r.row == listed.row; }),
                   m_listed.end());
    m_listed.append(listed);
    // The new row may lie before others, and snapshots give the rows in list order.
    std::sort(m_listed.begin(), m_listed.end(),
              [](const ListenRow &a, const ListenRow &b) { return a.row < b.row; });
    if (row)
        *row = listed.row;
    return AddToListResult::Added;
}
