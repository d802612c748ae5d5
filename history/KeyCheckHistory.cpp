#include "history/KeyCheckHistory.h"

#include "config/ConfigLock.h"
#include "history/HistoryJournal.h"

bool recordKeyChecks(const QString &configDir, const QList<AccessRow> &rows,
                     const TelegramCheckResult &result, KeyCheckRecord::How how,
                     std::chrono::milliseconds wait, QString *error, const LanguageTable &texts) {
    const QList<KeyCheckRecord> records =
        KeyCheckRecord::fromCheck(result, rows, QDateTime::currentDateTimeUtc(), how);
    if (records.isEmpty())
        return true;
    ConfigLock lock(configDir);
    if (lock.lock(wait, error, texts) != ConfigLock::Result::Locked)
        return false;
    const HistoryJournal journal(configDir);
    for (const KeyCheckRecord &record : records)
        if (!journal.append(record.toJson(), error, texts))
            return false;
    return true;
}
