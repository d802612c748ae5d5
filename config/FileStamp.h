#pragma once

#include "texts/LanguageTable.h"

#include "files/AtomicFile.h"

#include <QByteArray>
#include <QString>

// What a window loaded a file from, taken just before reading it, so that at saving the window
// can tell whether another program has changed the file since. The content is compared, not the
// modification time, which two writes within its granularity leave unchanged. A stamp taken
// before another program's write makes the window ask once more than needed, never less.
class FileStamp {
public:
    // The stamp of a file that does not exist.
    FileStamp() = default;
    [[nodiscard]] static FileStamp of(const QString &path);

    bool operator==(const FileStamp &) const = default;

private:
    bool m_exists = false;
    QByteArray m_digest;
};

// A window's OK for one file of a configuration: under the configuration's lock (waiting at most
// ConfigLock::WindowWait), writes `data` atomically as `path` when the file is still what the
// window loaded (`loaded`) or when `overwrite` says to replace it whatever it holds.
//   Saved:   written.
//   Changed: another program changed the file since it was loaded; nothing written.
//   Busy:    another program is writing the configuration; *reason names it; nothing written.
//   Failed:  *reason says why (no lock could be made, the file could not be written).
enum class GuardedSave { Saved, Changed, Busy, Failed };
[[nodiscard]] GuardedSave saveIfUnchanged(const QString &configDir, const QString &path,
                                          const FileStamp &loaded, bool overwrite, const QByteArray &data,
                                          AtomicFileOptions options, QString *reason,
                                          const LanguageTable &texts = LanguageTable::english());
