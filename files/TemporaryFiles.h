#pragma once

#include "texts/LanguageTable.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

class QFile;

// The temporary files the atomic writers put beside a file before renaming them over it (beside
// it, so that the rename stays on one file system): the file's name, the program's marker and six
// letters or digits (bank.bin.talvencfg-tmp-x7Gq2P), a name no person gives a copy of their own
// (ParGen.xml.backup, ParGen.xml.202401 are the user's). A writer that is killed between the two
// steps leaves its temporary file; the next writer holding the folder's ConfigLock removes it
// (removeStale()), since no writer of that folder can be running then.
namespace TemporaryFiles {

// What follows the target's name, before the six letters or digits.
inline constexpr char Marker[] = ".talvencfg-tmp-";

inline constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// What open() gives a new file before the system's file mask takes its part.
inline constexpr QFileDevice::Permissions NewFilePermissions =
    OwnerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
    QFileDevice::WriteOther;

// A new file beside `target`, named after it, created by us alone (never an existing file or a
// link) with `permissions`, open for reading and writing.
[[nodiscard]] bool create(const QString &target, QFileDevice::Permissions permissions, QFile *file,
                          QString *error, const LanguageTable &texts = LanguageTable::english());

// True when `name` (a file name, no folder) is a temporary file of a file called `targetName`.
[[nodiscard]] bool isTemporaryOf(const QString &name, const QString &targetName);

// Removes the temporary files of the files `targetNames` in `folder`: only regular files of the
// user running the program, never a link, a folder or another user's file. Returns how many went.
// With `subfolderSeen`, it is also told from the same listing whether `folder` holds a folder named
// `subfolder` (or an entry of that name whose kind the listing does not give), so that a folder
// that is not there is not listed.
int removeStale(const QString &folder, const QStringList &targetNames, const char *subfolder = nullptr,
                bool *subfolderSeen = nullptr);

} // namespace TemporaryFiles
