#pragma once

#include "comm/CommSettings.h"
#include "settings/ProgramSettings.h"
#include "image/DeviceImage.h"
#include "meters/AccessList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The readers of ParGen.xml, wMBus_Access.xml and Oxlen.xml as they were first written: the whole
// file parsed into a document tree, then walked. The program reads with streaming readers; these
// stay as the oracle the streaming readers are compared with, in the tests and the differential
// fuzz target. Each takes the same bytes and gives the same results, messages included.
namespace DomReaders {

[[nodiscard]] bool commSettings(const QByteArray &bytes, CommSettings *out, QString *error);
[[nodiscard]] bool accessList(const QByteArray &bytes, QList<AccessRow> *rows, QString *error);
[[nodiscard]] ProgramSettings programSettings(const QByteArray &bytes);
[[nodiscard]] bool loadCommSettings(DeviceImage &image, const QByteArray &bytes, const QString &path,
                                    QString *error);
[[nodiscard]] bool loadAccessList(DeviceImage &image, const QByteArray &bytes, const QString &path,
                                  QString *error);
// Oxlen.xml's bytes as the document tree wrote them (ProgramSettings::toXml()).
[[nodiscard]] QByteArray programSettingsXml(const ProgramSettings &settings);
// The warnings of checks/ConfigWarnings. Where a row has several unknown attributes, their order
// is the tree's, not the file's.
[[nodiscard]] QStringList commSettingsWarnings(const QByteArray &bytes);
[[nodiscard]] QStringList accessListWarnings(const QByteArray &bytes);

} // namespace DomReaders
