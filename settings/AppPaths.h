#pragma once

#include <QString>
#include <QStringList>

// Where the program finds and keeps its files. The program folder (the executable's) holds the
// updater and the shipped LANGUAGE and MASTER; the data folder holds Oxlen.xml, PROJECTS and the
// user's own LANGUAGE and MASTER. A build or a portable copy keeps both in one folder; an
// installed copy, whose program folder the user may not write, keeps the data per user (locate).
struct AppPaths {
    QString programDir; // without a trailing separator
    QString dataDir;    // programDir unless the copy is installed or a folder was given
    QString masterDir;  // dataDir/MASTER
    QString projectsDir;
    QString languageDir;        // dataDir/LANGUAGE
    QString shippedMasterDir;   // programDir/MASTER, read only
    QString shippedLanguageDir; // programDir/LANGUAGE, read only
    QString projectDir;         // empty while no configuration is current; its files follow from it

    // The names of the firmware file and of the device image, wherever they are kept.
    static inline const QString FirmwareFileName = QStringLiteral("simTalven.sim");
    static inline const QString BankBinFileName = QStringLiteral("bank.bin");
    // A configuration's history (history/HistoryJournal), in its folder.
    static inline const QString HistoryFileName = QStringLiteral("history.jsonl");
    // Written beside the executable by the install step: this copy keeps its data per user.
    static inline const QString InstalledMarkerName = QStringLiteral("talvencfg-installed");

    // Everything beside the executable, as in a build folder.
    [[nodiscard]] static AppPaths fromProgramDir(const QString &programDir);
    // The program folder and a separate data folder.
    [[nodiscard]] static AppPaths fromFolders(const QString &programDir, const QString &dataDir);
    // The rule: a given data folder wins; else an installed copy (marker beside the executable)
    // keeps its data in installedDataDir(); else everything stays beside the executable.
    [[nodiscard]] static AppPaths locate(const QString &programDir, const QString &dataDirOverride = {});
    // The user's application data folder (~/.local/share/talvencfg on Linux).
    [[nodiscard]] static QString installedDataDir();

    // Creates the data folder where missing, then MASTER, PROJECTS and LANGUAGE in it (one
    // level); failures are left to later steps. Never writes into a separate program folder.
    void createStandardFolders() const;

    // Makes the configuration `name` current (an empty name: none is current).
    void setProject(const QString &name);
    // The current configuration's name, taken from projectDir; empty when none is current.
    [[nodiscard]] QString projectName() const;

    // The current configuration's files.
    [[nodiscard]] QString parGenFile() const; // projectDir/ParGen.xml
    [[nodiscard]] QString accessFile() const; // projectDir/wMBus_Access.xml

    [[nodiscard]] QString oxlenFile() const;
    [[nodiscard]] QString bankBinFile() const; // projectDir/bin/bank.bin
    // The user's simTalven.sim when there is one, else the shipped one.
    [[nodiscard]] QString firmwareFile() const;
    // The user's <language>.lng when there is one, else the shipped one.
    [[nodiscard]] QString languageFile(const QString &language) const;
    // The folders languages are taken from, the user's first (its files win on the same name).
    [[nodiscard]] QStringList languageDirs() const;

    [[nodiscard]] static QString join(const QString &dir, const QString &name);
};

// A name that is one plain folder or file name: not empty, no separator, not "." or "..",
// no drive or root. Names read from files must pass it before they become part of a path.
[[nodiscard]] bool isPlainName(const QString &name);
