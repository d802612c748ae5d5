#include "history/HistoryJournal.h"

#include "base/Error.h"
#include "config/ConfigLock.h"
#include "files/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#include <QScopeGuard>

#include <windows.h>
#endif

HistoryJournal::HistoryJournal(const QString &configDir)
    : m_dir(configDir), m_path(QDir(configDir).filePath(fileName())) {}

bool HistoryJournal::append(const QJsonObject &entry, QString *error, const LanguageTable &texts) const {
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    const QString shown = QDir::toNativeSeparators(m_path);
    auto failed = [&](const QString &reason) {
        return failWith(error, texts[TextId::HistoryWriteFailed].arg(shown, reason));
    };
#if defined(Q_OS_UNIX)
    // Never through a link, never waiting on a pipe: only a regular file takes the line.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failWith(error, texts[TextId::HistoryNotFile].arg(shown));
    }
    // One write for the whole line: appended writes do not interleave with another writer's.
    ssize_t written;
    do {
        written = ::write(fd, line.constData(), size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    const int writeErrno = errno;
    if (written != ssize_t(line.size())) {
        // A short write leaves a torn line, read back as one unreadable entry; end it so that the
        // next entry starts on a line of its own.
        if (written > 0)
            (void)!::write(fd, "\n", 1);
        ::close(fd);
        return failed(written < 0 ? QString::fromLocal8Bit(std::strerror(writeErrno))
                                  : QStringLiteral("short write"));
    }
    if (::fsync(fd) != 0) {
        const int syncErrno = errno;
        ::close(fd);
        return failed(QString::fromLocal8Bit(std::strerror(syncErrno)));
    }
    ::close(fd);
    return true;
#else
    const QFileInfo info(m_path);
    if (info.isSymLink() || info.isJunction() || (info.exists() && !info.isFile()))
        return failWith(error, texts[TextId::HistoryNotFile].arg(shown));
    // Opened for appending only: the system puts each write at the end, as O_APPEND does; one
    // WriteFile() for the line, then FlushFileBuffers() as fsync().
    HANDLE file =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(shown.utf16()), FILE_APPEND_DATA | SYNCHRONIZE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed(qt_error_string(int(::GetLastError())));
    const auto closed = qScopeGuard([file] { ::CloseHandle(file); });
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return failWith(error, texts[TextId::HistoryNotFile].arg(shown));
    DWORD written = 0;
    if (!::WriteFile(file, line.constData(), DWORD(line.size()), &written, nullptr) ||
        written != DWORD(line.size())) {
        const DWORD code = ::GetLastError();
        const DWORD torn = written;
        if (torn > 0) // ended, so that the next entry starts on a line of its own
            (void)::WriteFile(file, "\n", 1, &written, nullptr);
        return failed(torn == 0 ? qt_error_string(int(code)) : QStringLiteral("short write"));
    }
    if (!::FlushFileBuffers(file))
        return failed(qt_error_string(int(::GetLastError())));
    return true;
#endif
}

bool HistoryJournal::record(const QJsonObject &entry, std::chrono::milliseconds wait, QString *error,
                            const LanguageTable &texts) const {
    ConfigLock lock(m_dir);
    if (lock.lock(wait, error, texts) != ConfigLock::Result::Locked)
        return false;
    return append(entry, error, texts);
}

bool HistoryJournal::read(HistoryEntries *entries, QString *error, const LanguageTable &texts) const {
    *entries = {};
    QByteArray bytes;
    QString reason;
    BoundedFile::Failure failure{};
    const QString shown = QDir::toNativeSeparators(m_path);
    if (!BoundedFile::readFile(m_path, MaxBytes, &bytes, &reason, &failure, BoundedFile::Options{false})) {
        switch (failure) {
        case BoundedFile::Failure::Missing:
            return true; // never written: an empty history
        case BoundedFile::Failure::TooLarge:
            return failWith(error,
                            texts[TextId::HistoryTooLarge].arg(shown, BoundedFile::sizeText(MaxBytes)));
        case BoundedFile::Failure::NotRegular:
            return failWith(error, texts[TextId::HistoryNotFile].arg(shown));
        case BoundedFile::Failure::System:
            break;
        }
        return failWith(error, texts[TextId::HistoryReadFailed].arg(shown, reason));
    }
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            ++entries->unreadable;
        else
            (void)entries->add(document.object());
    }
    return true;
}
