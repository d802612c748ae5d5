#pragma once

#include <QByteArray>
#include <QString>

struct AppPaths;
struct ConfigFileBytes;

// The rebuild of the device image from a configuration: reset, load both files, serialise.
// On success *image holds the 3072 bytes of bank.bin. A loader error returns false with its message
// in *error, and *image is not touched.
[[nodiscard]] bool buildDeviceImage(const AppPaths &paths, QByteArray *image, QString *error);
[[nodiscard]] bool buildDeviceImage(const QString &parGenFile, const QString &accessFile, QByteArray *image,
                                    QString *error);
// The same from the files as the checks read them under the same lock (configurationFailures());
// a file they could not read is read here.
[[nodiscard]] bool buildDeviceImage(const AppPaths &paths, const ConfigFileBytes &read, QByteArray *image,
                                    QString *error);

// Writes the image as the configuration's bin/bank.bin: creates a missing bin folder, replaces the
// file atomically (a failed write leaves the previous image whole) and, the meter keys being secrets,
// readable by its owner only. False with the system's error text in *error.
[[nodiscard]] bool saveDeviceImage(const AppPaths &paths, const QByteArray &image, QString *error);
[[nodiscard]] bool saveDeviceImage(const QString &path, const QByteArray &image, bool createFolder,
                                   QString *error);
