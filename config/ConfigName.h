#pragma once

#include "texts/LanguageTable.h"
#include "texts/TextId.h"

#include <QString>

#include <optional>

// Rules for the name of a new configuration, which becomes one folder directly under PROJECTS.
namespace ConfigName {

// The texts of the refusals.
constexpr TextId InvalidName = TextId::NewNameNotValid; // not usable as one folder name, or creation failed
constexpr TextId NameExists = TextId::NewNameExists;    // a folder of that name (in any letter case) exists
constexpr TextId EmptyName = TextId::NewNameEmpty;      // nothing was typed

// A name that always stays one folder directly under PROJECTS and is usable on every file system
// the configurations may be copied to: no "/" or "\", not "." or "..", no dot or blank at the end,
// no control character and none of <>:"|?*.
[[nodiscard]] bool isSafe(const QString &name);

// True when `dir` holds a folder whose name equals `name` ignoring letter case, so that a set of
// configurations stays usable on a file system that ignores case.
[[nodiscard]] bool folderExistsIgnoringCase(const QString &dir, const QString &name);

// Creates PROJECTS/name and its bin sub-folder, checking in this order: empty name, unsafe name,
// existing folder, folder creation. Returns nothing on success, else the refusal's text.
// A bin folder that cannot be created is not a refusal: writing the device image reports it later.
// When the folder cannot be created because PROJECTS cannot be written, *failure (if given) says so
// and why, so that the user is not told that a good name is not valid; it stays empty when PROJECTS
// can be written (a name too long for the file system, a file of that name), in the language of
// `texts`.
[[nodiscard]] std::optional<TextId> create(const QString &projectsDir, const QString &name,
                                           QString *failure = nullptr,
                                           const LanguageTable &texts = LanguageTable::english());

} // namespace ConfigName
