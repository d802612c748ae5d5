#pragma once

#include "listen/ReceiverType.h"
#include "meters/AccessList.h"
#include "meters/TelegramCheck.h"
#include "receivers/HeardTelegram.h"
#include "receivers/StreamCounters.h"
#include "wmbus/CompactFrame.h"
#include "wmbus/TelegramReading.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

// What is heard while listening, held against the configuration's access list: for each row
// heard or not, how often, when last, how strongly, in which radio mode, what its key does and the
// main reading; the meters heard that the list does not hold; the counts. The reading thread adds,
// a window takes snapshots: every member locks.

// What a row's key does to its meter's telegrams (the worst of them counts).
enum class ListenVerdict { NotHeard, Opens, OpensNoMac, Wrong, NoKey, NotNeeded, CannotCheck };
// "not heard", "opens", "decrypts, no MAC", "wrong", "no key", "not needed", "cannot be checked".
[[nodiscard]] QString listenVerdictName(ListenVerdict verdict);

struct ListenRow {
    int row = 0; // 1-based row of the list
    MeterIds ids;
    QString mnemonic;
    bool enabled = false;
    int count = 0;
    QDateTime lastSeen;
    std::optional<int> rssiDbm; // of the last telegram
    std::optional<int> rssiRaw;
    RadioMode mode = RadioMode::Unknown; // heard in
    ListenVerdict verdict = ListenVerdict::NotHeard;
    TelegramReading reading;  // the best of its telegrams opened (or needing no key)
    bool otherMode = false;   // heard in another mode than the configuration's
    bool keyReversed = false; // the key opens the telegrams only with its bytes reversed
};

struct ListenStranger {
    MeterIds ids;
    int count = 0;
    QDateTime lastSeen;
    std::optional<int> rssiDbm;
    std::optional<int> rssiRaw;
    RadioMode mode = RadioMode::Unknown;
    QString security; // securityName()
};

// One telegram as it was held against the list.
struct ListenEvent {
    HeardTelegram heard;
    bool decoded = false;
    QString error; // why it is no telegram
    MeterIds ids;
    int row = 0; // the row's number, 0: not on the list
    ListenVerdict verdict = ListenVerdict::NotHeard;
    bool keyReversed = false;
    TelegramReading reading;
};

struct ListenCounts {
    qint64 telegrams = 0;  // heard and decoded
    qint64 unreadable = 0; // frames whole but no telegram
    qint64 badFrames = 0;  // the receiver's frames with a bad checksum
    qint64 skippedBytes = 0;
};

struct ListenSnapshot {
    QList<ListenRow> rows;
    QList<ListenStranger> strangers;
    ListenCounts counts;
};

// A listening session in a few numbers, for a journal of sessions.
struct ListenSummary {
    QString receiver; // receiverTypeName()
    QString mode;     // radioModeText()
    QDateTime started;
    QDateTime ended; // invalid while listening
    int listed = 0;  // rows held against
    int heard = 0;   // of them heard
    int notHeard = 0;
    int wrongKey = 0; // heard, key wrong or missing
    int strangers = 0;
    qint64 telegrams = 0;
    qint64 badFrames = 0;
    QString endReason; // empty when stopped by the user or the time ran out
};

// What "Add to list" did.
enum class AddToListResult { Added, ListFull, NoSuchMeter };

class ListenSession {
public:
    ListenSession() = default;
    // The access list's rows up to its first blank Manufacturer ID whose ids read (switched on or
    // not); `configuredMode` is ParGen.xml's mode name ("S", "T", "C"...), empty when unknown.
    void setList(const QList<AccessRow> &rows, const QString &configuredMode);
    void begin(ReceiverType receiver, RadioMode mode, const QDateTime &started);
    void end(const QDateTime &ended, const QString &reason);

    // Holds the telegram against the list and returns what it found.
    ListenEvent add(const HeardTelegram &heard);
    void setStreamCounters(const StreamCounters &counters);

    [[nodiscard]] ListenSnapshot snapshot() const;
    [[nodiscard]] QList<HeardTelegram> captured() const; // every telegram heard, in order
    // The session's summary: the one place a journal of listening sessions takes it from.
    [[nodiscard]] ListenSummary summary() const;

    // Puts the heard meter `stranger` (an index of snapshot().strangers) into the next free row of
    // `rows` (the first one whose Manufacturer ID is blank, else a new one up to 32 rows): switched
    // on, no key, Mnemonic empty. *row gets its 1-based number. The meter then counts as listed.
    AddToListResult addToList(int stranger, QList<AccessRow> *rows, int *row = nullptr);

private:
    mutable QMutex m_mutex;
    QList<AccessRow> m_rows; // as given, indexed by ListenRow::row - 1
    QList<ListenRow> m_listed;
    QList<ListenStranger> m_strangers;
    QList<HeardTelegram> m_captured;
    ListenCounts m_counts;
    RecordFormats m_formats;
    QString m_configuredMode;
    ReceiverType m_receiver = ReceiverType::Im871a;
    RadioMode m_mode = RadioMode::Unknown;
    QDateTime m_started;
    QDateTime m_ended;
    QString m_endReason;
};
