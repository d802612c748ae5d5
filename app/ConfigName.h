#pragma once

#include <QString>

// Rules for the name of a new configuration, which becomes one folder directly under PROJECTS.
namespace ConfigName {

// Language-table entries of the refusals.
constexpr int InvalidEntry = 30; // the name cannot be used as one folder name, or creation failed
constexpr int ExistsEntry = 31;  // a folder of that name (in any letter case) already exists
constexpr int EmptyEntry = 32;   // nothing was typed

// A name that always stays one folder directly under PROJECTS and is usable on every file system
// the configurations may be copied to: no "/" or "\", not "." or "..", no dot or blank at the end,
// no control character and none of <>:"|?*.
bool isSafe(const QString &name);

// True when `dir` holds a folder whose name equals `name` ignoring letter case, so that a set of
// configurations stays usable on a file system that ignores case.
bool folderExistsIgnoringCase(const QString &dir, const QString &name);

// Creates PROJECTS/name and its bin sub-folder, checking in this order: empty name, unsafe name,
// existing folder, folder creation. Returns 0 on success, else the entry of the refusal.
// A bin folder that cannot be created is not a refusal: writing the device image reports it later.
int create(const QString &projectsDir, const QString &name);

} // namespace ConfigName
