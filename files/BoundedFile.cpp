#include "files/BoundedFile.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QVarLengthArray>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace BoundedFile {

namespace {

bool fail(QString *error, Failure *failure, Failure kind, const QString &message) {
    if (failure)
        *failure = kind;
    return failWith(error, message);
}

Q_NEVER_INLINE bool failTooLarge(QString *error, Failure *failure, qint64 limit) {
    return fail(error, failure, Failure::TooLarge, QObject::tr("larger than %1").arg(sizeText(limit)));
}

Q_NEVER_INLINE bool failNotRegular(QString *error, Failure *failure, bool folder) {
    // A folder keeps the words of QFile.
    return fail(error, failure, Failure::NotRegular,
                folder ? QCoreApplication::translate("QIODevice", "file to open is a directory")
                       : QObject::tr("not a regular file (a device, a pipe or a socket)"));
}

#if defined(Q_OS_UNIX)
// Reads until `size` bytes are in or the stream ends; -1 on an error (errno says which).
qint64 readUpTo(int fd, char *data, qint64 size) {
    qint64 total = 0;
    while (total < size) {
        const ssize_t n = ::read(fd, data + total, std::size_t(size - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        total += n;
    }
    return total;
}
#endif

} // namespace

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QObject::tr("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QObject::tr("%1 KiB").arg(bytes / 1024);
    return QObject::tr("%1 bytes").arg(bytes);
}

bool readFile(const QString &path, qint64 limit, QByteArray *bytes, QString *error, Failure *failure,
              Options options) {
#if defined(Q_OS_UNIX)
    // Straight from the system: opening through QFile asks for the file's status four times, and
    // it cannot open without blocking. The system's messages are QFile's. The name is encoded as
    // QFile::encodeName() would (UTF-8 here), on the stack; a 0 in it would name another file.
    if (path.isEmpty())
        return fail(error, failure, Failure::Missing, QStringLiteral("No file name specified"));
    if (path.contains(QChar(0)))
        return fail(error, failure, Failure::Missing, qt_error_string(ENOENT));
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QVarLengthArray<char, 1024> name(toUtf8.requiredSpace(path.size()) + 1);
    *toUtf8.appendToBuffer(name.data(), path) = 0;
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer, a terminal might become the
    // controlling one. Neither is read: the kind is checked on the open file.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (options.followLinks ? 0 : O_NOFOLLOW);
    int fd = -1;
    do
        fd = ::open(name.constData(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ELOOP && !options.followLinks)
            return failNotRegular(error, failure, false);
        return fail(error, failure, errno == ENOENT ? Failure::Missing : Failure::System, qt_error_string(errno));
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return fail(error, failure, Failure::System, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return failNotRegular(error, failure, S_ISDIR(status.st_mode));
    if (status.st_size > limit)
        return failTooLarge(error, failure, limit);
    // A file of the proc file system says it has no size: read up to one byte over the limit.
    const bool sized = status.st_size > 0;
    // Into the caller's array: one that is kept from file to file is not allocated again.
    bytes->resize(sized ? qsizetype(status.st_size) : qsizetype(limit + 1));
    const qint64 size = readUpTo(fd, bytes->data(), bytes->size());
    if (size < 0 || size > limit) {
        const int code = errno;
        bytes->resize(0);
        return size < 0 ? fail(error, failure, Failure::System, qt_error_string(code))
                        : failTooLarge(error, failure, limit);
    }
    bytes->truncate(qsizetype(size));
    return true;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, failure, Failure::Missing, qt_error_string(ENOENT));
    if (!info.isFile() || (!options.followLinks && info.isSymLink()))
        return failNotRegular(error, failure, info.isDir());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, failure, Failure::System, file.errorString());
    if (file.isSequential() || file.size() > limit)
        return file.isSequential() ? failNotRegular(error, failure, false) : failTooLarge(error, failure, limit);
    const QByteArray read = file.read(limit + 1);
    if (read.size() > limit)
        return failTooLarge(error, failure, limit);
    *bytes = read;
    return true;
#endif
}

bool readFileNamed(const QString &path, qint64 limit, QByteArray *bytes, QString *error) {
    Failure failure{};
    QString reason;
    if (readFile(path, limit, bytes, &reason, &failure))
        return true;
    return failWith(error, failure == Failure::NotRegular || failure == Failure::TooLarge
                               ? QObject::tr("%1 is not a file of at most %2 bytes").arg(path).arg(limit)
                               : QObject::tr("cannot read %1: %2").arg(path, reason));
}

bool readStream(int fd, qint64 limit, QByteArray *bytes, QString *error) {
#if defined(Q_OS_UNIX)
    QByteArray read(qsizetype(limit + 1), Qt::Uninitialized);
    const qint64 size = readUpTo(fd, read.data(), read.size());
    if (size < 0)
        return failWith(error, qt_error_string(errno));
    if (size > limit)
        return failTooLarge(error, nullptr, limit);
    read.truncate(qsizetype(size));
    *bytes = read;
    return true;
#else
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly))
        return failWith(error, file.errorString());
    const QByteArray read = file.read(limit + 1);
    if (read.size() > limit)
        return failTooLarge(error, nullptr, limit);
    *bytes = read;
    return true;
#endif
}

} // namespace BoundedFile
