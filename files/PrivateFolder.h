#pragma once

#include <QString>

// The data folder, PROJECTS and each configuration folder hold meter keys: the program creates
// them for their owner only (0700 on POSIX, whatever the umask allows wider). Folders that exist
// already keep their permissions: the user may have opened them on purpose.
namespace PrivateFolder {

// Creates `path` and every missing folder above it, owner-only. True when `path` is a folder
// afterwards (made now or already there).
[[nodiscard]] bool makePath(const QString &path);

// Creates the one folder `path` (its parent must exist), owner-only. False when it could not be
// made or already existed, as QDir::mkdir().
[[nodiscard]] bool make(const QString &path);

} // namespace PrivateFolder
