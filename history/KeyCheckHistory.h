#pragma once

#include "history/HistoryRecords.h"
#include "texts/LanguageTable.h"

#include <chrono>

// Appends the rows of a check against telegrams that heard their meter (one entry a row, the key
// as its fingerprint only) to the configuration's history under its lock. Nothing heard: nothing
// written.
[[nodiscard]] bool recordKeyChecks(const QString &configDir, const QList<AccessRow> &rows,
                                   const TelegramCheckResult &result, KeyCheckRecord::How how,
                                   std::chrono::milliseconds wait, QString *error,
                                   const LanguageTable &texts = LanguageTable::english());
