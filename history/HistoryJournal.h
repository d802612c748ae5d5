#pragma once

#include "history/HistoryRecords.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"

#include <QJsonObject>
#include <QString>

#include <chrono>

// The journal of one configuration, history.jsonl in its folder: one JSON object a line, only ever
// appended. Each entry is one write() of its whole line to a file opened for appending, then
// fsync(), so that a crash loses at most the line being written; a torn last line is read back as
// one unreadable entry. Reading is bounded (MaxBytes) and refuses anything but a regular file.
class HistoryJournal {
public:
    explicit HistoryJournal(const QString &configDir);

    [[nodiscard]] static QString fileName() { return AppPaths::HistoryFileName; }
    [[nodiscard]] QString path() const { return m_path; }
    // A journal of years of commissioning stays far below it; a larger file is refused unread.
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    // Appends one entry; the caller holds the configuration's lock.
    [[nodiscard]] bool append(const QJsonObject &entry, QString *error,
                              const LanguageTable &texts = LanguageTable::english()) const;
    // Takes the configuration's lock (waiting at most `wait`), then appends.
    [[nodiscard]] bool record(const QJsonObject &entry, std::chrono::milliseconds wait, QString *error,
                              const LanguageTable &texts = LanguageTable::english()) const;
    // Reads every entry: no journal gives no entries; a line that is not a JSON object of a known
    // kind is skipped and counted. False, with *entries empty, for a journal too large or that is
    // not a regular file, or that the system refuses.
    [[nodiscard]] bool read(HistoryEntries *entries, QString *error,
                            const LanguageTable &texts = LanguageTable::english()) const;

private:
    QString m_dir;
    QString m_path;
};
