#pragma once

#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes a whole file through a temporary file beside it and a rename, so that a crash or a
// full disk never leaves a half-written file: either the old content or the new one remains.
// The rename replaces what has the name: a link planted in place of the file is replaced by the
// file, never written through.
struct AtomicFileOptions {
    bool ownerOnly = false;       // create readable and writable by the owner only (POSIX)
    bool createParentDir = false; // create a missing parent folder first (owner-only)
};

// False with the system's error text in *error when the file could not be written.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &data, AtomicFileOptions options,
                                       QString *error, const LanguageTable &texts = LanguageTable::english());

// Why a write to the open `file` stopped short. The system gives its reason only when nothing at
// all could be written; after part of the data Qt says "Unknown error". So the system is asked
// once more, with one byte written where the data stopped (the file is discarded anyway): "No
// space left on device" for a full disk, "File too large" for a file size limit.
[[nodiscard]] QString shortWriteReason(QFileDevice &file);
