#include "config/ConfigLock.h"

#include "settings/AppPaths.h"
#include "base/Error.h"
#include "files/FolderAccess.h"
#include "texts/LanguageTable.h"
#include "files/TemporaryFiles.h"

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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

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
                        std::chrono::milliseconds wait) {
    failWith(error, QObject::tr("another program is changing the configuration %1 (%2); waited %3 s")
                        .arg(folder, who.isEmpty() ? QObject::tr("not known which") : who)
                        .arg(double(wait.count()) / 1000.0));
    return ConfigLock::Result::Busy;
}

ConfigLock::Result failed(QString *error, const QString &dir, const LanguageTable &texts) {
    const QString reason = FolderAccess::writeFailure(texts, dir).value_or(texts[TextId::LockFileCannotBeMade]);
    failWith(error, texts[TextId::LockFailed].arg(QDir::toNativeSeparators(dir), reason));
    return ConfigLock::Result::Failed;
}

} // namespace

#if defined(Q_OS_UNIX)

namespace {

enum class Attempt { Locked, Held, Failed };

// One try at the lock: the file opened (or made) and locked, and still the one at `path`. A
// holder that lets go removes the file first, so a lock won on a removed file is no lock.
Attempt tryOnce(const QByteArray &path, int *fd) {
    const int opened = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0)
        return Attempt::Failed;
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK || errno == EINTR;
        ::close(opened);
        return held ? Attempt::Held : Attempt::Failed;
    }
    struct stat mine {};
    struct stat named {};
    if (::fstat(opened, &mine) != 0 || ::lstat(path.constData(), &named) != 0 || mine.st_dev != named.st_dev ||
        mine.st_ino != named.st_ino) {
        ::close(opened);
        return Attempt::Held; // the holder let go meanwhile: try again
    }
    *fd = opened;
    return Attempt::Locked;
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
    // Removed before the lock goes, so that no one finds it held by nobody.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

QString ConfigLock::holder() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(1024).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok)
        return {};
    return holderText(pid, QString::fromUtf8(lines.value(1)), QString::fromUtf8(lines.value(2)));
}

ConfigLock::Result ConfigLock::lock(std::chrono::milliseconds wait, QString *error,
                                    const LanguageTable &texts) {
    if (m_fd >= 0)
        return Result::Locked;
    const QByteArray path = QFile::encodeName(m_path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int pause = 1;; pause = std::min(pause * 2, 50)) {
        const Attempt attempt = tryOnce(path, &m_fd);
        if (attempt == Attempt::Locked)
            break;
        if (attempt == Attempt::Failed)
            return failed(error, m_dir, texts);
        if (std::chrono::steady_clock::now() >= deadline)
            return busy(error, QDir::toNativeSeparators(m_dir), holder(), wait);
        QThread::msleep(pause);
    }
    // Who holds it, for the message of a writer that waits in vain; no wait for the disk, since
    // the lock ends with its process.
    const QByteArray info = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    const bool named = ::ftruncate(m_fd, 0) == 0 && ::write(m_fd, info.constData(), size_t(info.size())) == info.size();
    Q_UNUSED(named); // the lock holds without the names
    removeStaleTemporaries();
    return Result::Locked;
}

#else

ConfigLock::ConfigLock(const QString &configDir)
    : m_dir(configDir), m_lock(AppPaths::join(configDir, fileName())) {
    // Only a lock whose process is gone is stale, however long a writer takes.
    m_lock.setStaleLockTime(0);
}

bool ConfigLock::isLocked() const {
    return m_lock.isLocked();
}

void ConfigLock::unlock() {
    if (m_lock.isLocked())
        m_lock.unlock();
}

QString ConfigLock::holder() const {
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return {};
    return holderText(pid, program, host);
}

ConfigLock::Result ConfigLock::lock(std::chrono::milliseconds wait, QString *error,
                                    const LanguageTable &texts) {
    if (m_lock.isLocked())
        return Result::Locked;
    if (m_lock.tryLock(wait)) {
        removeStaleTemporaries();
        return Result::Locked;
    }
    if (m_lock.error() == QLockFile::LockFailedError)
        return busy(error, QDir::toNativeSeparators(m_dir), holder(), wait);
    return failed(error, m_dir, texts);
}

#endif

ConfigLock::~ConfigLock() {
    unlock();
}

void ConfigLock::removeStaleTemporaries() const {
    AppPaths paths;
    paths.projectDir = m_dir;
    (void)TemporaryFiles::removeStale(
        m_dir, {QFileInfo(paths.parGenFile()).fileName(), QFileInfo(paths.accessFile()).fileName()});
    (void)TemporaryFiles::removeStale(QFileInfo(paths.bankBinFile()).absolutePath(),
                                      {AppPaths::BankBinFileName});
}
