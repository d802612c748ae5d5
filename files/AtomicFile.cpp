#include "files/AtomicFile.h"

#include "base/Error.h"
#include "files/FileSystemCalls.h"
#include "files/PrivateFolder.h"
#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <unistd.h>
#endif

namespace {

using TemporaryFiles::NewFilePermissions;
using TemporaryFiles::OwnerOnly;

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data, AtomicFileOptions options,
                         QString *error, const LanguageTable &texts) {
    if (options.createParentDir) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!PrivateFolder::makePath(parent))
            return failWith(error, texts[TextId::WriteFolder].arg(QDir::toNativeSeparators(parent)));
    }
    // A file that is replaced keeps its permissions; a new one (or one in place of a link) gets
    // what the system gives new files, or owner-only.
    const QFileInfo existing(path);
    const bool keepsOwn = !options.ownerOnly && existing.isFile() && !existing.isSymLink();
    const QFileDevice::Permissions permissions = options.ownerOnly ? OwnerOnly
                                                 : keepsOwn        ? QFile::permissions(path)
                                                                   : NewFilePermissions;
    QFile file;
    if (!TemporaryFiles::create(path, keepsOwn ? OwnerOnly : permissions, &file, error, texts))
        return false;
    const auto discard = [&file, error](const QString &reason) {
        file.remove();
        return failWith(error, reason);
    };
    if (keepsOwn && !file.setPermissions(permissions))
        return discard(file.errorString());
    for (qint64 written = 0; written < data.size();) {
        // A short write is a full disk or a file size limit: the next write says which.
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0)
            return discard(file.errorString());
        written += n;
    }
    // The data must be on the disk before the rename makes it the file.
    if (QString reason; !FileSystemCalls::syncOpenFile(file, &reason))
        return discard(reason);
    file.close();
    if (QString reason; !FileSystemCalls::replaceFile(file.fileName(), path, &reason))
        return discard(reason);
#ifndef Q_OS_WIN
    // The rename is durable once the folder is; a folder that cannot be flushed keeps the file.
    FileSystemCalls::syncFolder(QFileInfo(path).absolutePath());
#endif
    return true;
}

QString shortWriteReason(QFileDevice &file) {
#if defined(Q_OS_UNIX)
    if (const int fd = file.handle(); fd >= 0) {
        ssize_t written = 0;
        do
            written = ::write(fd, "", 1);
        while (written < 0 && errno == EINTR);
        if (written < 0)
            return qt_error_string(errno);
    }
#endif
    return file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error")
               ? file.errorString()
               : QObject::tr("the data could be written only in part");
}
