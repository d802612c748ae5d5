#include "files/AtomicFileBatch.h"

#include "base/Error.h"
#include "base/ParallelFor.h"
#include "files/AtomicFile.h"
#include "files/FileSystemCalls.h"
#include "files/PrivateFolder.h"
#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using TemporaryFiles::NewFilePermissions;
using TemporaryFiles::OwnerOnly;

QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

#ifndef Q_OS_WIN
QString systemError(int code) {
    return qt_error_string(code);
}
#endif

} // namespace

AtomicFileBatch::AtomicFileBatch(AtomicFileOptions options) : m_options(options) {}

AtomicFileBatch::~AtomicFileBatch() {
    for (const Pending &p : std::as_const(m_pending))
        QFile::remove(p.temporaryPath);
}

void AtomicFileBatch::failStepForTesting(Step step, const QString &path) {
    m_faults.insert(path, step);
}

bool AtomicFileBatch::injectedFault(Step step, const QString &path, QString *error) const {
    const auto it = m_faults.constFind(path);
    if (it == m_faults.constEnd() || *it != step)
        return false;
    failWith(error, QStringLiteral("fault injected for testing"));
    return true;
}

QFileDevice::Permissions AtomicFileBatch::keptPermissions(const QString &path) const {
    if (m_options.ownerOnly)
        return OwnerOnly;
    // A replaced file keeps its permissions, as writeFileAtomically() keeps them.
    return QFile::permissions(path);
}

bool AtomicFileBatch::add(const QString &path, const QByteArray &data, QString *error) {
    Pending pending;
    if (!prepare(path, data, &pending, error))
        return false;
    m_pending.append(pending);
    return true;
}

QList<AtomicFileBatch::Result> AtomicFileBatch::addAll(const QList<Item> &items) {
    std::vector<Pending> prepared(size_t(items.size()));
    std::vector<QString> errors(size_t(items.size()));
    std::vector<char> accepted(size_t(items.size()), 0);
    // The threads mostly wait for the file system, so a few more than the cores pay off.
    const int threads = int(std::clamp<qsizetype>(items.size() / 32, 0, 7));
    parallelFor(prepared.size(), threads, [&](size_t i) {
        const Item &item = items.at(qsizetype(i));
        accepted[i] = prepare(item.path, item.data, &prepared[i], &errors[i]);
    });
    QList<Result> results;
    results.reserve(items.size());
    for (size_t i = 0; i < prepared.size(); ++i) {
        if (accepted[i])
            m_pending.append(prepared[i]);
        results.append({items.at(qsizetype(i)).path, bool(accepted[i]), errors[i]});
    }
    return results;
}

bool AtomicFileBatch::prepare(const QString &path, const QByteArray &data, Pending *prepared,
                              QString *error) const {
    // Created with the permissions the system gives new files (or owner-only when the target
    // keeps its own), never wider than the file will have.
    const bool keepsOwn = m_options.ownerOnly || QFile::exists(path);
    const QFileDevice::Permissions created = keepsOwn ? OwnerOnly : NewFilePermissions;
    QFile file;
    if (!TemporaryFiles::create(path, created, &file, error)) {
        // The folder is made only when it is missing: a batch mostly replaces files.
        const QString parent = QFileInfo(path).absolutePath();
        if (!m_options.createParentDir || QFileInfo::exists(parent))
            return false;
        if (!PrivateFolder::makePath(parent))
            return failWith(error, QObject::tr("Cannot create the folder %1").arg(native(parent)));
        if (!TemporaryFiles::create(path, created, &file, error))
            return false;
    }
    // Whatever fails from here on, the temporary file goes.
    const auto discard = [&file, error](const QString &reason) {
        file.remove();
        return failWith(error, reason);
    };
    if (keepsOwn && !file.setPermissions(keptPermissions(path)))
        return discard(file.errorString());
    QString reason;
    // A short write is a full disk (or a file size limit): the file is discarded.
    if (injectedFault(Step::Write, path, &reason) || file.write(data) != data.size())
        return discard(reason.isEmpty() ? shortWriteReason(file) : reason);
    Pending pending;
    pending.path = path;
    pending.temporaryPath = file.fileName();
#ifdef Q_OS_WIN
    const qint64 size = file.size();
#else
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0)
        return discard(systemError(errno));
    pending.device = quint64(status.st_dev);
    const qint64 size = status.st_size;
#endif
    // What will be renamed into place must be what was meant.
    if (injectedFault(Step::ReadBack, path, &reason))
        return discard(reason);
    if (size != data.size() || !file.seek(0) || file.read(data.size()) != data)
        return discard(QObject::tr("the temporary file reads back other bytes than were written"));
    file.close();
    *prepared = pending;
    return true;
}

QList<AtomicFileBatch::Result> AtomicFileBatch::commit() {
    syncData();
    renameIntoPlace();
    syncRenames();
    QList<Result> results;
    results.reserve(m_pending.size());
    for (const Pending &p : std::as_const(m_pending))
        results.append({p.path, p.error.isEmpty(), p.error});
    m_pending.clear();
    return results;
}

void AtomicFileBatch::syncData() {
    const auto fail = [](Pending &p, const QString &reason) {
        QFile::remove(p.temporaryPath);
        p.error = reason;
    };
#ifdef Q_OS_LINUX
    // One flush of each file system holding files of the batch writes all their data at once.
    QHash<quint64, QString> failedDevices;
    QSet<quint64> syncedDevices;
    for (const Pending &p : std::as_const(m_pending)) {
        if (syncedDevices.contains(p.device))
            continue;
        syncedDevices.insert(p.device);
        const int fd = FileSystemCalls::openFolder(QFileInfo(p.temporaryPath).absolutePath());
        const int synced = fd < 0 ? -1 : ::syncfs(fd);
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        if (synced != 0)
            failedDevices.insert(p.device, systemError(code));
    }
    for (Pending &p : m_pending) {
        QString reason = failedDevices.value(p.device);
        if (!reason.isEmpty() || injectedFault(Step::SyncData, p.path, &reason))
            fail(p, QObject::tr("its data could not be written to the disk: %1").arg(reason));
    }
#else
    for (Pending &p : m_pending) {
        QString reason;
        if (injectedFault(Step::SyncData, p.path, &reason) ||
            !FileSystemCalls::syncFileAt(p.temporaryPath, &reason))
            fail(p, QObject::tr("its data could not be written to the disk: %1").arg(reason));
    }
#endif
}

void AtomicFileBatch::renameIntoPlace() {
#ifdef Q_OS_WIN
    for (Pending &p : m_pending) {
        if (!p.error.isEmpty())
            continue;
        QString reason;
        if (injectedFault(Step::Rename, p.path, &reason) ||
            !FileSystemCalls::replaceFile(p.temporaryPath, p.path, &reason)) {
            QFile::remove(p.temporaryPath);
            p.error = reason;
        }
    }
#else
    // A replaced file is freed in the rename, and a file system that discards freed blocks waits
    // for the device there, a few milliseconds each: renames on several threads overlap those
    // waits. The threads only rename; what failed is reported afterwards.
    struct Rename {
        QByteArray from, to;
        int error = 0; // errno, -1 for an injected fault
        bool later = false;
    };
    std::vector<Rename> renames(m_pending.size());
    // A path added more than once is renamed in the order added, after the others: the last wins.
    std::vector<size_t> again;
    QSet<QString> targets;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const Pending &p = m_pending.at(i);
        if (!p.error.isEmpty())
            continue;
        if (injectedFault(Step::Rename, p.path, nullptr)) {
            renames[i].error = -1;
            continue;
        }
        renames[i] = {QFile::encodeName(p.temporaryPath), QFile::encodeName(p.path)};
        if (targets.contains(p.path)) {
            renames[i].later = true;
            again.push_back(size_t(i));
        }
        targets.insert(p.path);
    }
    const auto renameOne = [&renames](size_t i) {
        Rename &r = renames[i];
        if (!r.from.isEmpty() && ::rename(r.from.constData(), r.to.constData()) != 0)
            r.error = errno;
    };
    const int threads = int(std::clamp<qsizetype>(m_pending.size() / 32, 0, 15));
    parallelFor(renames.size(), threads, [&renames, &renameOne](size_t i) {
        if (!renames[i].later)
            renameOne(i);
    });
    for (const size_t i : again)
        renameOne(i);
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (renames[i].error == 0)
            continue;
        Pending &p = m_pending[i];
        QFile::remove(p.temporaryPath);
        if (renames[i].error < 0)
            (void)injectedFault(Step::Rename, p.path, &p.error);
        else
            p.error = systemError(renames[i].error);
    }
#endif
}

void AtomicFileBatch::syncRenames() {
#ifdef Q_OS_WIN
    // Each move was written through.
#else
    // The renames are on the disk once the folders holding them are.
#ifdef Q_OS_LINUX
    // Again one flush for each file system.
    QHash<quint64, QString> folderOfDevice;
    for (const Pending &p : std::as_const(m_pending)) {
        if (p.error.isEmpty() && !folderOfDevice.contains(p.device))
            folderOfDevice.insert(p.device, QFileInfo(p.path).absolutePath());
    }
    QHash<quint64, QString> failed;
    for (auto it = folderOfDevice.cbegin(); it != folderOfDevice.cend(); ++it) {
        const int fd = FileSystemCalls::openFolder(it.value());
        const int synced = fd < 0 ? -1 : ::syncfs(fd);
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        if (synced != 0)
            failed.insert(it.key(), systemError(code));
    }
    for (Pending &p : m_pending) {
        if (p.error.isEmpty() && failed.contains(p.device))
            p.error = QObject::tr("written, but the rename could not be written to the disk: %1")
                          .arg(failed.value(p.device));
    }
#else
    QHash<QString, QString> failed;
    for (const Pending &p : std::as_const(m_pending)) {
        const QString folder = QFileInfo(p.path).absolutePath();
        if (!p.error.isEmpty() || failed.contains(folder))
            continue;
        const int fd = FileSystemCalls::openFolder(folder);
        const int synced = fd < 0 ? -1 : ::fsync(fd);
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        failed.insert(folder, synced == 0 ? QString() : systemError(code));
    }
    for (Pending &p : m_pending) {
        const QString reason = failed.value(QFileInfo(p.path).absolutePath());
        if (p.error.isEmpty() && !reason.isEmpty())
            p.error = QObject::tr("written, but the rename could not be written to the disk: %1").arg(reason);
    }
#endif
#endif
}
