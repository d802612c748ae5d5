#include "config/ConfigLock.h"

#include "base/Error.h"
#include "files/FolderAccess.h"
#include "files/TemporaryFiles.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSysInfo>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <vector>
#else
#include <windows.h>
#endif

namespace {

// What a lock file may show of a text: no control characters (the file may hold anything).
QString printable(const QByteArray &bytes) {
    QString text = QString::fromUtf8(bytes);
    text.removeIf([](QChar c) { return !c.isPrint(); });
    return text;
}

QString holderText(qint64 pid, const QString &program, const QString &host) {
    QStringList parts;
    if (!program.isEmpty())
        parts << program;
    parts << QStringLiteral("PID %1").arg(pid);
    if (!host.isEmpty())
        parts << host;
    return parts.join(QStringLiteral(", "));
}

ConfigLock::Result busy(QString *error, const QString &folder, const QString &who,
                        std::chrono::milliseconds wait, const LanguageTable &texts) {
    failWith(error, texts[TextId::LockBusy]
                        .arg(folder, who.isEmpty() ? texts[TextId::LockHolderUnknown] : who)
                        .arg(double(wait.count()) / 1000.0));
    return ConfigLock::Result::Busy;
}

ConfigLock::Result failed(QString *error, const QString &dir, const LanguageTable &texts) {
    const QString reason =
        FolderAccess::writeFailure(texts, dir).value_or(texts[TextId::LockFileCannotBeMade]);
    failWith(error, texts[TextId::LockFailed].arg(QDir::toNativeSeparators(dir), reason));
    return ConfigLock::Result::Failed;
}

// What has the lock file's name is no lock file we may take: `detail` names it and what to do.
ConfigLock::Result refused(QString *error, const QString &dir, const QString &detail,
                           const LanguageTable &texts) {
    failWith(error, texts[TextId::LockFailed].arg(QDir::toNativeSeparators(dir),
                                                  texts[TextId::LockFileRefused].arg(detail)));
    return ConfigLock::Result::Failed;
}

// Who holds the lock, as the holder writes it: the process, the program and the host, one a line.
// The host is asked once: the lock is taken once per configuration of a batch.
QByteArray holderRecord() {
    static const QByteArray host = QSysInfo::machineHostName().toUtf8();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + host + '\n';
}

// The wait for a lock another writer holds: until the deadline, pauses from 1 ms doubling up to
// 50 ms (a writer holds it for milliseconds), the waiting hook called before the first.
class LockWait {
public:
    LockWait(std::chrono::milliseconds wait, const std::function<void()> &hook)
        : m_deadline(std::chrono::steady_clock::now() + wait), m_hook(hook) {}
    // False once the deadline has passed; else one pause.
    [[nodiscard]] bool pause() {
        if (std::chrono::steady_clock::now() >= m_deadline)
            return false;
        if (!m_waited && m_hook)
            m_hook();
        m_waited = true;
        QThread::msleep(m_pause);
        m_pause = std::min(m_pause * 2, 50);
        return true;
    }

private:
    std::chrono::steady_clock::time_point m_deadline;
    const std::function<void()> &m_hook;
    bool m_waited = false;
    int m_pause = 1;
};

} // namespace

#if defined(Q_OS_UNIX)

namespace {

enum class Attempt { Locked, Held, Moved, Failed };

// One try at the lock on the open lock file `fd` (`opened` its status when opened), which must
// still be the file at `path`: the file is kept when its holder lets go, but a folder deleted or
// renamed by its holder, or an older release that removed the file on letting go, leaves a lock won
// on a removed (or replaced) file no lock, and the file now in the folder is to be opened.
Attempt tryLock(int fd, const struct stat &opened, const QByteArray &path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Held : Attempt::Failed;
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return Attempt::Moved;
    return Attempt::Locked;
}

// The user name of `uid`, or "UID 1234" when it has none.
QString userName(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("UID %1").arg(qulonglong(uid));
}

// The lock file opened (or made) for locking, or -1 after *error says why not. Never follows a
// link and never waits: a pipe in its place, held open by another program, would block an open
// or a read for ever. Another user's file is taken when we may open it for writing (its holder's
// flock() still says whether it is held); one we may not open cannot be taken, and the message
// says whose it is.
int openLockFile(const QByteArray &path, const QString &dir, const QString &shownPath, struct stat *opened,
                 QString *error, const LanguageTable &texts) {
    // Readable by those who may enter the folder (a configuration folder is the user's own, see
    // PrivateFolder): the kept file of one user is then no bar to another who shares the folder.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    const int code = errno;
    // flock() needs no right to write: a kept file we may only read is locked all the same (our
    // name is then not written in it).
    if (fd < 0 && code == EACCES)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); // else still EACCES
    struct stat &info = *opened;
    if (fd >= 0) {
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            return fd;
        ::close(fd);
        (void)refused(error, dir, texts[TextId::LockFileNotRegular].arg(shownPath), texts);
        return -1;
    }
    if (::lstat(path.constData(), &info) != 0)
        (void)failed(error, dir, texts); // nothing there: the folder takes no file
    else if (S_ISLNK(info.st_mode))
        (void)refused(error, dir, texts[TextId::LockFileIsLink].arg(shownPath), texts);
    else if (!S_ISREG(info.st_mode))
        (void)refused(error, dir, texts[TextId::LockFileNotRegular].arg(shownPath), texts);
    else
        (void)refused(
            error, dir,
            texts[TextId::LockFileOwnedBy].arg(shownPath, userName(info.st_uid), qt_error_string(code)),
            texts);
    return -1;
}

} // namespace

ConfigLock::ConfigLock(const QString &configDir)
    : m_dir(configDir), m_path(AppPaths::join(configDir, fileName())) {}

bool ConfigLock::isLocked() const {
    return m_fd >= 0;
}

void ConfigLock::unlock() {
    if (m_fd < 0)
        return;
    // The file stays for the next writer (making and removing it per lock journals two changes of
    // the folder); the lock is the flock(), which goes with the file's last descriptor.
    ::close(m_fd);
    m_fd = -1;
}

QString ConfigLock::holder() const {
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray text;
    struct stat info {};
    // The file is kept when its holder lets go: what it names is the holder only while the file is
    // locked (a shared lock we can take is a lock no one holds).
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        text.resize(HolderBytes);
        const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
        text.resize(n > 0 ? qsizetype(n) : 0);
    }
    ::close(fd);
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok)
        return {};
    const QString host = printable(lines.value(2));
    // A new holder names itself just after winning the lock: until then the file names the one
    // before, whose process on this host is gone.
    if (pid > 0 && pid <= std::numeric_limits<pid_t>::max() && host == QSysInfo::machineHostName() &&
        ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return {};
    return holderText(pid, printable(lines.value(1)), host);
}

ConfigLock::Result ConfigLock::lock(std::chrono::milliseconds wait, QString *error,
                                    const LanguageTable &texts) {
    if (m_fd >= 0)
        return Result::Locked;
    const QByteArray path = QFile::encodeName(m_path);
    const QString shownPath = QDir::toNativeSeparators(m_path);
    LockWait waiting(wait, m_waiting);
    // The file tried stays open while its holder works; once the holder lets go, the lock is won
    // on it or it is found gone, and the file now in the folder is opened.
    int fd = -1;
    struct stat opened {};
    for (int moves = 0;;) {
        if (fd < 0 && (fd = openLockFile(path, m_dir, shownPath, &opened, error, texts)) < 0)
            return Result::Failed;
        const Attempt attempt = tryLock(fd, opened, path);
        if (attempt == Attempt::Locked)
            break;
        if (attempt == Attempt::Failed) {
            ::close(fd);
            return failed(error, m_dir, texts);
        }
        if (attempt == Attempt::Moved) {
            ::close(fd);
            fd = -1;
            if (++moves < 16)
                continue; // at once: the holder has just let go
        }
        if (!waiting.pause()) {
            if (fd >= 0)
                ::close(fd);
            return busy(error, QDir::toNativeSeparators(m_dir), holder(), wait, texts);
        }
    }
    m_fd = fd;
    // Who holds it, for the message of a writer that waits in vain, written over the name of the
    // one before (no wait for the disk: the lock ends with its process). The file is cut only
    // when it was longer, so that a kept file of the same length changes no size.
    const QByteArray info = holderRecord();
    const bool named = ::pwrite(m_fd, info.constData(), size_t(info.size()), 0) == info.size() &&
                       (opened.st_size <= info.size() || ::ftruncate(m_fd, info.size()) == 0);
    Q_UNUSED(named); // the lock holds without the names
    removeStaleTemporaries();
    return Result::Locked;
}

#else

namespace {

// The byte locked, far past any holder text: Windows' locks keep other programs from reading
// the bytes they cover, and the text must stay readable for the message of a writer that waits.
constexpr DWORD LockedOffsetHigh = 0x40000000;

bool lockByte(HANDLE handle) {
    OVERLAPPED at{};
    at.OffsetHigh = LockedOffsetHigh;
    return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

} // namespace

ConfigLock::ConfigLock(const QString &configDir)
    : m_dir(configDir), m_path(AppPaths::join(configDir, fileName())) {}

bool ConfigLock::isLocked() const {
    return m_handle != nullptr;
}

void ConfigLock::unlock() {
    if (!m_handle)
        return;
    // The file stays (the lock is the locked byte, which the system drops with the handle or the
    // process); its holder text goes, so that no one reads a finished writer's name.
    HANDLE handle = static_cast<HANDLE>(m_handle);
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
        (void)::SetEndOfFile(handle);
    ::CloseHandle(handle);
    m_handle = nullptr;
}

QString ConfigLock::holder() const {
    QFile file(m_path);
    const QFileInfo info(m_path);
    if (info.isSymLink() || info.isJunction() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(HolderBytes).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok)
        return {};
    return holderText(pid, printable(lines.value(1)), printable(lines.value(2)));
}

ConfigLock::Result ConfigLock::lock(std::chrono::milliseconds wait, QString *error,
                                    const LanguageTable &texts) {
    if (m_handle)
        return Result::Locked;
    // A link is never followed, and only a file can be a lock file.
    const QString shownPath = QDir::toNativeSeparators(m_path);
    const QFileInfo info(m_path);
    if (info.isSymLink() || info.isJunction())
        return refused(error, m_dir, texts[TextId::LockFileIsLink].arg(shownPath), texts);
    if (info.exists() && !info.isFile())
        return refused(error, m_dir, texts[TextId::LockFileNotRegular].arg(shownPath), texts);
    // Shared for reading (the holder text), writing and deleting (a configuration deleted or a
    // folder renamed by its own holder); the file is kept after the lock goes.
    HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(shownPath.utf16()), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failed(error, m_dir, texts);
    BY_HANDLE_FILE_INFORMATION opened{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &opened) ||
        (opened.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        ::CloseHandle(handle);
        return refused(error, m_dir, texts[TextId::LockFileNotRegular].arg(shownPath), texts);
    }
    LockWait waiting(wait, m_waiting);
    while (!lockByte(handle)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
            ::CloseHandle(handle);
            return failed(error, m_dir, texts);
        }
        if (!waiting.pause()) {
            ::CloseHandle(handle);
            return busy(error, QDir::toNativeSeparators(m_dir), holder(), wait, texts);
        }
    }
    m_handle = handle;
    const QByteArray text = holderRecord();
    DWORD written = 0;
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) &&
        ::WriteFile(handle, text.constData(), DWORD(text.size()), &written, nullptr))
        (void)::SetEndOfFile(handle); // the lock holds without the names
    removeStaleTemporaries();
    return Result::Locked;
}

#endif

ConfigLock::~ConfigLock() {
    unlock();
}

void ConfigLock::removeStaleTemporaries() const {
    // One listing of each folder, and of bin only when the configuration folder's listing has it.
    static const QStringList inFolder = {QFileInfo(AppPaths().parGenFile()).fileName(),
                                         QFileInfo(AppPaths().accessFile()).fileName()};
    static const QStringList inBin = {AppPaths::BankBinFileName};
    AppPaths paths;
    paths.projectDir = m_dir;
    const QString bin = QFileInfo(paths.bankBinFile()).absolutePath();
    const QByteArray binName = QFile::encodeName(QFileInfo(bin).fileName());
    bool binSeen = false;
    (void)TemporaryFiles::removeStale(m_dir, inFolder, binName.constData(), &binSeen);
    if (binSeen)
        (void)TemporaryFiles::removeStale(bin, inBin);
}
