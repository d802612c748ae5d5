#pragma once

#include "texts/LanguageTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Copying, renaming and deleting whole configurations (folders directly under PROJECTS), the one
// road of Open Configuration's buttons and of talvencfg-cli's config copy, rename and delete. Each
// holds the configuration's ConfigLock, waiting at most `wait` (ConfigLock::CommandWait for the
// command line, ConfigLock::WindowWait for a window) for another writer; a lock that stays held
// refuses with ConfigLock's text, naming its holder. The refusals are in the language of `texts`.
namespace ConfigOperations {

enum class CopyContent {
    SettingsAndMeters, // ParGen.xml and wMBus_Access.xml
    SettingsOnly,      // ParGen.xml
};

// The files of a configuration that the program itself writes there: only a folder holding nothing
// else is deleted. Paths relative to the configuration folder, "/" between folders.
[[nodiscard]] QStringList programFiles();

// Copies the configuration `name` as the template of a new one, `newName`, created by
// ConfigName::create() (its rules and refusals). Only the settings files are copied, each through
// the atomic writer; never bin/, the lock or updater.log. A failed copy removes the new folder.
[[nodiscard]] bool copyConfiguration(const QString &projectsDir, const QString &name, const QString &newName,
                                     CopyContent content, std::chrono::milliseconds wait, QString *error,
                                     const LanguageTable &texts = LanguageTable::english());

// Renames the configuration `name` to `newName`, checked by ConfigName's rules; refused when a
// folder of that name (in any letter case) exists, except a change of letter case of the same one.
[[nodiscard]] bool renameConfiguration(const QString &projectsDir, const QString &name,
                                       const QString &newName, std::chrono::milliseconds wait, QString *error,
                                       const LanguageTable &texts = LanguageTable::english());

// Deletes the configuration `name`, the whole folder, when it holds only programFiles(): a folder
// with other files of the user's is refused, naming them, and nothing is deleted.
[[nodiscard]] bool deleteConfiguration(const QString &projectsDir, const QString &name,
                                       std::chrono::milliseconds wait, QString *error,
                                       const LanguageTable &texts = LanguageTable::english());

// The files under `configDir` that are not programFiles(), relative to it, sorted; folders other
// than bin/ are named with a trailing "/".
[[nodiscard]] QStringList foreignFiles(const QString &configDir);

// The newest modification time of the files in `configDir` (its lock file and its history aside,
// which say who is writing and what was done); nothing when it holds no file.
[[nodiscard]] std::optional<QDateTime> lastChange(const QString &configDir);

} // namespace ConfigOperations
