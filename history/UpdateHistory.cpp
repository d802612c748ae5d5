#include "history/UpdateHistory.h"

#include "history/HistoryJournal.h"
#include "history/ImageFacts.h"
#include "settings/AppPaths.h"

UpdateRecord updateRecordOf(const AppPaths &paths, const QString &address, const UpdateOptions &options,
                            const StartProgramResult &result) {
    UpdateRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.deviceAddress = address;
    if (options.firmware)
        r.options << QStringLiteral("firmware");
    if (options.readFirmware)
        r.options << QStringLiteral("read_firmware");
    if (options.configuration)
        r.options << QStringLiteral("configuration");
    if (options.readConfiguration)
        r.options << QStringLiteral("read_configuration");
    const ImageFacts image = ImageFacts::of(paths.bankBinFile());
    r.imageSha256 = image.sha256;
    r.imageChecksum = image.checksum;
    r.verdict = !result.finished       ? QStringLiteral("still_running")
                : result.exitCode == 0 ? QStringLiteral("success")
                                       : QStringLiteral("failure");
    r.exitCode = result.exitCode;
    if (!result.finished && result.logProblem.isEmpty())
        r.logFile = result.logFile;
    return r;
}

bool recordUpdate(const AppPaths &paths, const QString &address, const UpdateOptions &options,
                  const StartProgramResult &result, std::chrono::milliseconds wait, QString *error,
                  const LanguageTable &texts) {
    return HistoryJournal(paths.projectDir)
        .record(updateRecordOf(paths, address, options, result).toJson(), wait, error, texts);
}

std::optional<UpdateRecord> lastUpdate(const QString &configDir) {
    HistoryEntries entries;
    if (!HistoryJournal(configDir).read(&entries, nullptr) || entries.updates.isEmpty())
        return std::nullopt;
    // Appended as they happened: the last line is the last update, whatever a clock said.
    return entries.updates.last();
}
