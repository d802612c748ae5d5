#pragma once

#include <QString>
#include <QStringList>

class LanguageTable;

struct AppPaths;

// What the update shall do: the four option boxes of the Update Device dialog.
struct UpdateOptions {
    bool firmware = true;          // FW: write the firmware
    bool readFirmware = true;      // FR: read it back and compare
    bool configuration = true;     // PW: write bank.bin
    bool readConfiguration = true; // PR: read it back and compare
};

// The updater's UDP port on the device; passed as the second argument.
inline const QString UpdaterPort = QStringLiteral("2007");

// A program and its arguments, each one passed as it is (never joined into one command text).
struct UpdaterCall {
    QString program;
    QStringList arguments;
};

// TCP_Talven_Update in the program folder, with the platform's executable suffix.
[[nodiscard]] QString updaterProgramPath(const QString &programDir);

// Whether `program` (the updater's path) can be run; false when it is missing, a folder or not
// executable, with *error naming the file and the folder where it was looked for.
[[nodiscard]] bool checkUpdaterProgram(const LanguageTable &texts, const QString &program, QString *error);

// The updater call: the address text as given, "2007", one word per option ("FW", "FR", "PW",
// "PR", or "NO" when not ticked), the firmware file in MASTER and the configuration's bank.bin.
// Both paths are always passed.
[[nodiscard]] UpdaterCall buildUpdaterCall(const AppPaths &paths, const QString &address,
                                           const UpdateOptions &options);
