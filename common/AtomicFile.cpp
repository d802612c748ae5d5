#include "common/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString writeFileAtomically(const QString &path, const QByteArray &data, AtomicFileOptions options) {
    if (options.createParentDir) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return QObject::tr("Cannot create the folder %1").arg(QDir::toNativeSeparators(parent));
    }
    QSaveFile file(path);
    // The temporary file must lie beside the target; never fall back to writing in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (options.ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The write lands in the device's buffer; only flush() reports a short write (a full disk),
    // and commit() would otherwise rename the truncated file over the good one.
    if (file.write(data) != data.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
