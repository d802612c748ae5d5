#pragma once

#include "checks/ConfigCheck.h"

#include <QList>
#include <QString>

#include <chrono>

class LanguageTable;
struct AppPaths;

// What became of preparing a configuration's bin/bank.bin for the device.
struct PreparedImage {
    enum class Outcome {
        Ready,       // bank.bin holds the image of the checked files
        Refused,     // a check of Set Communication or wM-Bus Access failed: nothing built
        Busy,        // another program held the configuration's lock all the wait
        LockFailed,  // no lock could be made in the configuration folder
        BuildFailed, // a file could not be turned into an image
        WriteFailed, // bank.bin could not be written (the previous one is whole)
    };
    Outcome outcome = Outcome::Ready;
    QList<ConfigFailure> failures; // Refused: every failure, in order
    QString holder;                // Busy: who held the lock; empty when that could not be read
    QString error;                 // not Ready: the reason as the writers and the lock word it
    QString message;               // not Ready: what the main window shows, in the texts given

    [[nodiscard]] bool ready() const { return outcome == Outcome::Ready; }
};

// The one road from a configuration to the bank.bin an update sends, for the main window and
// talvencfg-cli update: under the configuration's lock (waited for at most `lockWait`) from the
// checks to the file, both dialogs' checks (configurationFailures()), then the build and the save.
// A configuration the dialogs would refuse is never built, so that bank.bin stays as it was.
[[nodiscard]] PreparedImage prepareDeviceImage(const AppPaths &paths, std::chrono::milliseconds lockWait,
                                               const LanguageTable &texts);
