#pragma once

#include "history/HistoryRecords.h"
#include "texts/LanguageTable.h"
#include "update/ProgramRun.h"
#include "update/UpdaterCall.h"

#include <chrono>
#include <optional>

struct AppPaths;

// The end of an update as the history keeps it, for Update Device and talvencfg-cli update alike:
// the device, the steps, bin/bank.bin's SHA-256 and checksum, the updater's verdict and exit code,
// the log when it outlived the wait.
[[nodiscard]] UpdateRecord updateRecordOf(const AppPaths &paths, const QString &address,
                                          const UpdateOptions &options, const StartProgramResult &result);
// Appends it to the configuration's history under its lock (waiting at most `wait`).
[[nodiscard]] bool recordUpdate(const AppPaths &paths, const QString &address, const UpdateOptions &options,
                                const StartProgramResult &result, std::chrono::milliseconds wait,
                                QString *error, const LanguageTable &texts = LanguageTable::english());

// The last update in the history of `configDir`: nothing when it has none, or when its journal
// cannot be read (too large, not a file).
[[nodiscard]] std::optional<UpdateRecord> lastUpdate(const QString &configDir);
