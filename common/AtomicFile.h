#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file through a temporary file beside it and a rename, so that a crash or a
// full disk never leaves a half-written file: either the old content or the new one remains.
// Returns an empty string on success, else the system's error text.
struct AtomicFileOptions {
    bool ownerOnly = false;        // create readable and writable by the owner only (POSIX)
    bool createParentDir = false;  // create a missing parent folder first
};

QString writeFileAtomically(const QString &path, const QByteArray &data, AtomicFileOptions options = {});
