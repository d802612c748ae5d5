#include "files/FileSystemCalls.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileSystemCalls {

bool syncOpenFile(QFile &file, QString *error) {
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
        return failWith(error, qt_error_string());
#else
    if (::fsync(file.handle()) != 0)
        return failWith(error, qt_error_string(errno));
#endif
    return true;
}

bool syncFileAt(const QString &path, QString *error) {
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return failWith(error, file.errorString());
    return syncOpenFile(file, error);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, qt_error_string(errno));
    const int synced = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    return synced == 0 || failWith(error, qt_error_string(code));
#endif
}

bool replaceFile(const QString &source, const QString &target, QString *error) {
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(source).utf16()),
                     reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failWith(error, qt_error_string());
#else
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return failWith(error, qt_error_string(errno));
#endif
    return true;
}

#ifndef Q_OS_WIN
int openFolder(const QString &folder) {
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void syncFolder(const QString &folder) {
    const int fd = openFolder(folder);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace FileSystemCalls
