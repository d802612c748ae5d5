#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "texts/LanguageTable.h"

#include <chrono>

// What a save of a settings file changed, for its entry in the history: the ParGen.xml elements
// whose text differs ("Ethernet_IP4"), the access list's rows that differ ("row 3"; a key cell only
// as "row 3 key", never its bytes). `before` is empty for a file that did not exist. Bytes that do
// not read as the file give "whole file".
[[nodiscard]] QStringList commSettingsChanges(const QByteArray &before, const QByteArray &after);
[[nodiscard]] QStringList accessListChanges(const QByteArray &before, const QByteArray &after);

// Appends the save of `file` (its name in the configuration folder) with `changes` to the
// configuration's history; the caller holds the configuration's lock, as its save did.
[[nodiscard]] bool appendSaveEntry(const QString &configDir, const QString &file, const QStringList &changes,
                                   QString *error);

// A window's save: what changed between `before` and `after` of `path` (ParGen.xml or the access
// list, told by its name), appended to the configuration's history under its lock.
[[nodiscard]] bool recordSave(const QString &configDir, const QString &path, const QByteArray &before,
                              const QByteArray &after, std::chrono::milliseconds wait, QString *error,
                              const LanguageTable &texts = LanguageTable::english());
