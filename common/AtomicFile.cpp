#include "common/AtomicFile.h"

#include "common/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <unistd.h>
#endif

bool writeFileAtomically(const QString &path, const QByteArray &data, AtomicFileOptions options,
                         QString *error) {
    if (options.createParentDir) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return failWith(error,
                            QObject::tr("Cannot create the folder %1").arg(QDir::toNativeSeparators(parent)));
    }
    QSaveFile file(path);
    // The temporary file must lie beside the target; never fall back to writing in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(error, file.errorString());
    if (options.ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The write lands in the device's buffer; only flush() reports a short write (a full disk),
    // and commit() would otherwise rename the truncated file over the good one.
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = shortWriteReason(file);
        file.cancelWriting();
        return failWith(error, reason);
    }
    if (!file.commit())
        return failWith(error, file.errorString());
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
