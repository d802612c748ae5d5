#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The updater's exit codes: 0 success, anything else says what stopped it.
enum class UpdaterExit : int {
    Success = 0,
    Usage = 2,    // the arguments are not what the updater takes
    BadFile = 3,  // a file cannot be read, or bank.bin is not a valid device image
    NoAnswer = 4, // the device did not answer, even after the retries
    Refused = 5,  // the device answered with an error
    Mismatch = 6, // what was read back differs from the file
};

// One run of the updater, read from its arguments:
// ADDRESS 2007 FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE BANK_BIN
struct UpdaterJob {
    QString address;
    quint16 port = 0;
    bool writeFirmware = false;
    bool readFirmware = false;
    bool writeConfiguration = false;
    bool readConfiguration = false;
    QString firmwarePath;
    QString bankBinPath;
    QByteArray firmware;
    QByteArray configuration;

    [[nodiscard]] static QString usage();
    // Checks the arguments; on success *job holds them (files not read yet).
    [[nodiscard]] static bool parse(const QStringList &arguments, UpdaterJob *job, QString *error);
    // Reads both files and checks bank.bin; on success the contents are in place.
    [[nodiscard]] bool readFiles(QString *error);
};

// A dotted IPv4 address of four decimal numbers 0..255 without leading zeros, nothing else.
[[nodiscard]] bool isDottedIPv4(const QString &text);
