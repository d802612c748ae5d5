#pragma once

#include <QString>

class QFile;

// The platform calls that make a write durable and a rename atomic, shared by the single atomic
// writer and the batch: what each system offers differs, what the writers need does not.
namespace FileSystemCalls {

// Waits until the data of the open `file` is on the disk.
[[nodiscard]] bool syncOpenFile(QFile &file, QString *error);
// The same for the file at `path`, opened for it.
[[nodiscard]] bool syncFileAt(const QString &path, QString *error);
// Gives `source` the name `target` in one step, replacing what had it (a link there goes, its
// target is not touched). On Windows the move is written through: on the disk when this returns;
// elsewhere the folder holds the rename, see syncFolder().
[[nodiscard]] bool replaceFile(const QString &source, const QString &target, QString *error);

#ifndef Q_OS_WIN
// A folder opened only to name its file system or to flush its entries; -1 when it cannot be.
[[nodiscard]] int openFolder(const QString &folder);
// Flushes a folder's entries (a rename in it) where it can be opened; a folder that cannot be
// flushed keeps its files, so nothing is reported.
void syncFolder(const QString &folder);
#endif

} // namespace FileSystemCalls
