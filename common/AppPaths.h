#pragma once

#include <QString>

// Where everything the program stores lives: beside the executable.
struct AppPaths {
    QString Program_Dir;  // without a trailing separator
    QString Master_Dir;
    QString Projects_Dir;
    QString Language_Dir;
    QString Project_Dir;  // empty while no configuration is current
    QString ParGen_File;
    QString Access_File;

    static AppPaths fromProgramDir(const QString &programDir);

    // Creates MASTER, PROJECTS and LANGUAGE where missing (one level); failures are left to later steps.
    void createStandardFolders() const;

    // Makes the configuration `name` current (an empty name: none is current), then Set_Files.
    void setProject(const QString &name);
    // The current configuration's name, taken from Project_Dir; empty when none is current.
    QString projectName() const;
    void Set_Files();

    QString oxlenFile() const;
    QString bankBinFile() const;       // Project_Dir/bin/bank.bin
    QString firmwareFile() const;      // Master_Dir/simTalven.sim
    QString languageFile(const QString &language) const;

    static QString join(const QString &dir, const QString &name);
};

// A name that is one plain folder or file name: not empty, no separator, not "." or "..",
// no drive or root. Names read from files must pass it before they become part of a path.
bool isPlainName(const QString &name);
