#pragma once

#include "texts/LanguageTable.h"
#include "texts/TextId.h"

#include <QString>

#include <functional>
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

// The first character of `name` that no configuration name may hold ("/", "\\", <>:"|?* or a
// control character), as the refusal shows it: itself, or "U+0009" for a control character; empty
// when there is none.
[[nodiscard]] QString forbiddenCharacter(const QString &name);
// The text of `refusal` (as create() returned it for `name`) in the language of `texts`: a name that
// is not valid because of a character names that character.
[[nodiscard]] QString refusalText(const LanguageTable &texts, TextId refusal, const QString &name);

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
// A folder that another program (a second creation of the same name) made after the check is found
// when the creation fails, and refused as existing, not as a name that is not valid.
[[nodiscard]] std::optional<TextId> create(const QString &projectsDir, const QString &name,
                                           QString *failure = nullptr,
                                           const LanguageTable &texts = LanguageTable::english());

// For the tests: called with the folder's path between the check for an existing folder and its
// creation, where a racing creation would make it. Empty to remove.
void setBeforeCreationHook(std::function<void(const QString &folder)> hook);

} // namespace ConfigName
