#pragma once

#include <QByteArray>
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
                                       QString *error);
