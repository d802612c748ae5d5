#include "common/ConfigLock.h"

#include "common/AppPaths.h"
#include "common/Error.h"
#include "common/FolderAccess.h"
#include "common/LanguageTable.h"
#include "common/TemporaryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

ConfigLock::ConfigLock(const QString &configDir)
    : m_dir(configDir), m_lock(AppPaths::join(configDir, fileName())) {
    // Only a lock whose process is gone is stale, however long a writer takes.
    m_lock.setStaleLockTime(0);
}

ConfigLock::~ConfigLock() {
    unlock();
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
    QStringList parts;
    if (!program.isEmpty())
        parts << program;
    parts << QStringLiteral("PID %1").arg(pid);
    if (!host.isEmpty())
        parts << host;
    return parts.join(QStringLiteral(", "));
}

ConfigLock::Result ConfigLock::lock(std::chrono::milliseconds wait, QString *error,
                                    const LanguageTable &texts) {
    if (m_lock.isLocked())
        return Result::Locked;
    const QString folder = QDir::toNativeSeparators(m_dir);
    if (m_lock.tryLock(wait)) {
        removeStaleTemporaries();
        return Result::Locked;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        const QString who = holder();
        failWith(error, QObject::tr("another program is changing the configuration %1 (%2); waited %3 s")
                            .arg(folder, who.isEmpty() ? QObject::tr("not known which") : who)
                            .arg(double(wait.count()) / 1000.0));
        return Result::Busy;
    }
    const QString reason =
        FolderAccess::writeFailure(texts, m_dir).value_or(texts[TextId::LockFileCannotBeMade]);
    failWith(error, texts[TextId::LockFailed].arg(folder, reason));
    return Result::Failed;
}

void ConfigLock::removeStaleTemporaries() const {
    AppPaths paths;
    paths.projectDir = m_dir;
    paths.setFiles();
    (void)TemporaryFiles::removeStale(
        m_dir, {QFileInfo(paths.parGenFile).fileName(), QFileInfo(paths.accessFile).fileName()});
    (void)TemporaryFiles::removeStale(QFileInfo(paths.bankBinFile()).absolutePath(),
                                      {AppPaths::BankBinFileName});
}
