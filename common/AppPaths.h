#pragma once

#include <QString>

// Where everything the program stores lives: beside the executable.
struct AppPaths {
    QString programDir;  // without a trailing separator
    QString masterDir;
    QString projectsDir;
    QString languageDir;
    QString projectDir;  // empty while no configuration is current
    QString parGenFile;
    QString accessFile;

    // The names of the firmware file and of the device image, wherever they are kept.
    static inline const QString FirmwareFileName = QStringLiteral("simTalven.sim");
    static inline const QString BankBinFileName = QStringLiteral("bank.bin");

    [[nodiscard]] static AppPaths fromProgramDir(const QString &programDir);

    // Creates MASTER, PROJECTS and LANGUAGE where missing (one level); failures are left to later steps.
    void createStandardFolders() const;

    // Makes the configuration `name` current (an empty name: none is current), then setFiles.
    void setProject(const QString &name);
    // The current configuration's name, taken from projectDir; empty when none is current.
    [[nodiscard]] QString projectName() const;
    void setFiles();

    [[nodiscard]] QString oxlenFile() const;
    [[nodiscard]] QString bankBinFile() const;  // projectDir/bin/bank.bin
    [[nodiscard]] QString firmwareFile() const; // masterDir/simTalven.sim
    [[nodiscard]] QString languageFile(const QString &language) const;

    [[nodiscard]] static QString join(const QString &dir, const QString &name);
};

// A name that is one plain folder or file name: not empty, no separator, not "." or "..",
// no drive or root. Names read from files must pass it before they become part of a path.
[[nodiscard]] bool isPlainName(const QString &name);
