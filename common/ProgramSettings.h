#pragma once

#include <QString>

// The program's memory between runs, kept in Oxlen.xml beside the executable.
struct ProgramSettings {
    QString projectname;
    QString ipaddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enable_internet = false;
    bool enable_update = false;

    // The update timer runs only while both flags are set.
    bool updateTimerWanted() const { return enable_internet && enable_update; }

    // Reads the file; a missing or malformed file gives every default, a missing or unusable value
    // its own default.
    static ProgramSettings read(const QString &path);
    static ProgramSettings fromXml(const QByteArray &bytes);

    QByteArray toXml() const;
    // Save_Setting: writes the file atomically; returns the system's error text, empty on success.
    QString Save_Setting(const QString &path) const;
};
