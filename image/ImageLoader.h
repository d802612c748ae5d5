#pragma once

#include "image/DeviceImage.h"

#include <QByteArray>
#include <QString>

// Overlays ParGen.xml onto a freshly reset image. Stores the fixed values first, whether or not the
// file exists; a missing file or setting leaves the reset value or the setting's fallback. Fails,
// with a message in *error, only when the file exists but cannot be read or parsed.
[[nodiscard]] bool loadCommSettings(DeviceImage &image, const QString &path, QString *error);

// Packs the switched-on rows of wMBus_Access.xml into the first entries and counts them. A missing
// file means no meters. Fails, with a message in *error, when the file exists but cannot be read or
// parsed, when a switched-on row lacks a value it needs or holds one that is not a number, and when
// a 33rd row is switched on (the device takes at most 32).
[[nodiscard]] bool loadAccessList(DeviceImage &image, const QString &path, QString *error);

// The same from the file's bytes, already read; `path` names the file in the messages.
[[nodiscard]] bool loadCommSettingsFrom(DeviceImage &image, const QByteArray &bytes, const QString &path,
                                        QString *error);
[[nodiscard]] bool loadAccessListFrom(DeviceImage &image, const QByteArray &bytes, const QString &path,
                                      QString *error);

// loadCommSettings() and loadAccessList() of a file read already as they read it
// (XmlFile::readPresentNamed()): `absent` when there was none.
[[nodiscard]] bool loadCommSettingsRead(DeviceImage &image, const QByteArray &bytes, bool absent,
                                        const QString &path, QString *error);
[[nodiscard]] bool loadAccessListRead(DeviceImage &image, const QByteArray &bytes, bool absent,
                                      const QString &path, QString *error);
