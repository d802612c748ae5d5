#pragma once

#include "meters/AccessList.h"
#include "meters/TelegramCheck.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The entries of a configuration's history, one JSON object a line of history.jsonl, told apart
// by "kind". Times are UTC. No entry holds a key: a key is named by keyFingerprint() alone.

// A meter's main reading as it was read: the machine names of ReadingText::recordJson().
struct HistoryReading {
    QString quantity; // "volume", "energy", ... (wmbus/RecordNames)
    QString value;    // the decimal as the meter gave it, with "." ("28504.27")
    QString unit;     // "m³", "kWh"
    QString date;     // the meter's date and time when the telegram carries one ("2008-05-31 23:50")

    [[nodiscard]] bool isEmpty() const { return quantity.isEmpty() && value.isEmpty(); }
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static HistoryReading fromJson(const QJsonObject &object);
    // The main reading (and date) of a telegram read, empty when it has none.
    [[nodiscard]] static HistoryReading of(const TelegramReading &reading);
};

// An update of the device: what the updater was given and how it ended.
struct UpdateRecord {
    QDateTime time;
    QString deviceAddress;
    QStringList options;   // of "firmware", "read_firmware", "configuration", "read_configuration"
    QString imageSha256;   // of bin/bank.bin as sent; empty when it could not be read
    QString imageChecksum; // "0x0001E240", the checksum stored in the image
    QString verdict;       // "success", "failure", "still_running"
    int exitCode = 0;      // -1: crashed; meaningless when still running
    QString logFile;       // the log the updater's further output went to, when it outlived the wait

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static UpdateRecord fromJson(const QJsonObject &object);
};

// A row's key held against a telegram of its meter, or the meter heard on site.
struct KeyCheckRecord {
    enum class How { Telegram, HeardOnSite };
    QDateTime time;
    How how = How::Telegram;
    int row = 0; // 1-based row of the access list
    MeterIds meter;
    QString keyFingerprint;  // of the row's key; empty when the row had none
    QString verdict;         // rowKeyStateName(): "correct", "wrong", ...
    std::optional<int> rssi; // dBm, where the receiver gave it
    QString radioMode;       // "T1", "C1", where known
    HistoryReading reading;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static KeyCheckRecord fromJson(const QJsonObject &object);
    // The rows of a check against telegrams (checkTelegrams()) that heard their meter.
    [[nodiscard]] static QList<KeyCheckRecord> fromCheck(const TelegramCheckResult &result,
                                                         const QList<AccessRow> &rows, const QDateTime &time,
                                                         How how = How::Telegram);
};

// A session of listening on site with a receiver.
struct ListeningRecord {
    QDateTime time;
    QString receiver;     // the receiver's kind and port, "iM871A on /dev/ttyUSB0"
    QString mode;         // "T1"
    int metersHeard = 0;  // of the list's enabled meters
    int metersListed = 0; // the list's enabled meters
    int seconds = 0;      // how long it listened

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static ListeningRecord fromJson(const QJsonObject &object);
};

// A save of one of the settings files.
struct SaveRecord {
    QDateTime time;
    QString file;        // "ParGen.xml", "wMBus_Access.xml"
    QStringList changes; // the fields ("Ethernet_IP4") or rows ("row 3") that changed

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static SaveRecord fromJson(const QJsonObject &object);
};

// The history as read back, each kind in the order written.
struct HistoryEntries {
    QList<UpdateRecord> updates;
    QList<KeyCheckRecord> keyChecks;
    QList<ListeningRecord> listening;
    QList<SaveRecord> saves;
    int unreadable = 0; // lines that are not a JSON object of a known kind

    [[nodiscard]] bool isEmpty() const {
        return updates.isEmpty() && keyChecks.isEmpty() && listening.isEmpty() && saves.isEmpty();
    }
    // Takes one line's object; false (and counted as unreadable) when it is of no known kind.
    bool add(const QJsonObject &object);
};
