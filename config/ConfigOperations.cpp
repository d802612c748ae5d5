#include "config/ConfigOperations.h"

#include "base/Error.h"
#include "config/ConfigLock.h"
#include "config/ConfigName.h"
#include "files/AtomicFile.h"
#include "files/BoundedFile.h"
#include "files/TemporaryFiles.h"
#include "settings/AppPaths.h"
#include "texts/TextId.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace ConfigOperations {

namespace {

const QString ParGenName = QStringLiteral("ParGen.xml");
const QString AccessName = QStringLiteral("wMBus_Access.xml");
const QString BinName = QStringLiteral("bin");
const QString UpdaterLogName = QStringLiteral("updater.log");
// As large as the readers of the settings files read: far above any real one.
constexpr qint64 MaxSettingsFileSize = 1024 * 1024;

// True when `name` is one configuration folder under `projectsDir` (not a link to one elsewhere).
bool isConfiguration(const QString &projectsDir, const QString &name) {
    if (!ConfigName::isSafe(name))
        return false;
    const QFileInfo info(AppPaths::join(projectsDir, name));
    return info.isDir() && !info.isSymLink();
}

bool notFound(const QString &name, QString *error, const LanguageTable &texts) {
    return failWith(error, texts[TextId::ConfigNotFound].arg(name));
}

// Takes `lock`, or fails with ConfigLock's text (which names the holder of a held lock).
bool take(ConfigLock &lock, std::chrono::milliseconds wait, QString *error, const LanguageTable &texts) {
    QString reason;
    if (lock.lock(wait, &reason, texts) == ConfigLock::Result::Locked)
        return true;
    return failWith(error, reason);
}

// The name rules of New Configuration for a name that is not created here: nothing, or the refusal.
std::optional<TextId> nameRefusal(const QString &projectsDir, const QString &name, const QString &newName) {
    if (newName.isEmpty())
        return ConfigName::EmptyName;
    if (!ConfigName::isSafe(newName))
        return ConfigName::InvalidName;
    // A change of letter case only is the same folder, not another that exists.
    const bool sameFolder = newName.compare(name, Qt::CaseInsensitive) == 0;
    if (!sameFolder && ConfigName::folderExistsIgnoringCase(projectsDir, newName))
        return ConfigName::NameExists;
    if (newName == name)
        return ConfigName::NameExists;
    return std::nullopt;
}

// Renames the folder `from` to `to`. A change of letter case alone goes through a name of its own
// first: a file system that ignores case (Windows', macOS's) may take the same name for no change.
bool moveFolder(QDir &projects, const QString &from, const QString &to) {
    if (from.compare(to, Qt::CaseInsensitive) != 0)
        return projects.rename(from, to);
    const QString between = from + QLatin1String(TemporaryFiles::Marker) + QStringLiteral("rename");
    if (!projects.rename(from, between))
        return false;
    if (projects.rename(between, to))
        return true;
    (void)projects.rename(between, from);
    return false;
}

} // namespace

QStringList programFiles() {
    return {ParGenName, AccessName, BinName + QLatin1Char('/') + AppPaths::BankBinFileName, UpdaterLogName,
            AppPaths::HistoryFileName, ConfigLock::fileName()};
}

QStringList foreignFiles(const QString &configDir) {
    const QStringList known = programFiles();
    const QDir dir(configDir);
    QStringList foreign;
    QDirIterator it(configDir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = dir.relativeFilePath(info.filePath());
        if (relative == BinName && info.isDir() && !info.isSymLink())
            continue;
        if (known.contains(relative) && (info.isFile() || relative == ConfigLock::fileName()) &&
            !info.isSymLink())
            continue;
        // A folder of the user's is named once; what it holds is theirs as well.
        if (info.isDir() && !info.isSymLink())
            foreign.append(relative + QLatin1Char('/'));
        else if (!foreign.contains(relative.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/')))
            foreign.append(relative);
    }
    foreign.erase(std::remove_if(foreign.begin(), foreign.end(),
                                 [&foreign](const QString &entry) {
                                     const qsizetype slash = entry.indexOf(QLatin1Char('/'));
                                     return slash >= 0 && slash + 1 < entry.size() &&
                                            foreign.contains(entry.left(slash + 1));
                                 }),
                  foreign.end());
    foreign.sort();
    return foreign;
}

std::optional<QDateTime> lastChange(const QString &configDir) {
    std::optional<QDateTime> newest;
    QDirIterator it(configDir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The lock says who is writing, the history what was done with the settings: neither is a
        // change of them.
        if ((info.fileName() == ConfigLock::fileName() || info.fileName() == AppPaths::HistoryFileName) &&
            info.path() == QFileInfo(configDir).filePath())
            continue;
        const QDateTime changed = info.lastModified();
        if (!newest || changed > *newest)
            newest = changed;
    }
    return newest;
}

bool copyConfiguration(const QString &projectsDir, const QString &name, const QString &newName,
                       CopyContent content, std::chrono::milliseconds wait, QString *error,
                       const LanguageTable &texts) {
    if (!isConfiguration(projectsDir, name))
        return notFound(name, error, texts);
    const QString source = AppPaths::join(projectsDir, name);
    ConfigLock sourceLock(source);
    if (!take(sourceLock, wait, error, texts))
        return false;

    // Read under the source's lock, so that the copy is one saved state of both files.
    QStringList files{ParGenName};
    if (content == CopyContent::SettingsAndMeters)
        files.append(AccessName);
    QList<QPair<QString, QByteArray>> read;
    for (const QString &file : files) {
        const QString path = AppPaths::join(source, file);
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue; // never saved: the copy has none either
        QByteArray bytes;
        QString reason;
        if (!BoundedFile::readFileNamed(path, MaxSettingsFileSize, &bytes, &reason))
            return failWith(error, texts[TextId::ConfigCopyFailed].arg(reason));
        read.append({file, bytes});
    }

    QString failure;
    if (const std::optional<TextId> refusal = ConfigName::create(projectsDir, newName, &failure, texts))
        return failWith(error,
                        failure.isEmpty() ? ConfigName::refusalText(texts, *refusal, newName) : failure);
    const QString target = AppPaths::join(projectsDir, newName);
    ConfigLock targetLock(target);
    if (!take(targetLock, wait, error, texts))
        return false;
    for (const auto &[file, bytes] : read) {
        QString reason;
        if (!writeFileAtomically(AppPaths::join(target, file), bytes, {}, &reason, texts)) {
            targetLock.unlock();
            QDir(target).removeRecursively();
            return failWith(error, texts[TextId::ConfigCopyFailed].arg(reason));
        }
    }
    return true;
}

bool renameConfiguration(const QString &projectsDir, const QString &name, const QString &newName,
                         std::chrono::milliseconds wait, QString *error, const LanguageTable &texts) {
    if (!isConfiguration(projectsDir, name))
        return notFound(name, error, texts);
    if (const std::optional<TextId> refusal = nameRefusal(projectsDir, name, newName))
        return failWith(error, ConfigName::refusalText(texts, *refusal, newName));
    const QString source = AppPaths::join(projectsDir, name);
    ConfigLock lock(source);
    if (!take(lock, wait, error, texts))
        return false;
    // No writer of the folder runs while it is held, so the folder moves with nothing half written.
    QDir projects(projectsDir);
#if defined(Q_OS_WIN)
    // Windows moves no folder that holds an open file, and the lock is one: let go of it first. A
    // writer that takes it in between makes the rename fail, and nothing is lost.
    lock.unlock();
#endif
    if (!moveFolder(projects, name, newName)) {
        const QString reason = QFileInfo::exists(AppPaths::join(projectsDir, newName)) &&
                                       newName.compare(name, Qt::CaseInsensitive) != 0
                                   ? ConfigName::refusalText(texts, ConfigName::NameExists, newName)
                                   : QString::fromLocal8Bit(strerror(errno));
        return failWith(error, texts[TextId::ConfigRenameFailed].arg(name, reason));
    }
    return true;
}

bool deleteConfiguration(const QString &projectsDir, const QString &name, std::chrono::milliseconds wait,
                         QString *error, const LanguageTable &texts) {
    if (!isConfiguration(projectsDir, name))
        return notFound(name, error, texts);
    const QString folder = AppPaths::join(projectsDir, name);
    ConfigLock lock(folder);
    if (!take(lock, wait, error, texts))
        return false;
    // Looked at under the lock: taking it removed the temporaries of earlier writers.
    const QStringList foreign = foreignFiles(folder);
    if (!foreign.isEmpty())
        return failWith(error,
                        texts[TextId::ConfigForeignFiles].arg(name, foreign.join(QStringLiteral(", "))));
    for (const QString &file : programFiles()) {
        if (file == ConfigLock::fileName())
            continue;
        const QString path = AppPaths::join(folder, file);
        QFile entry(path);
        if (QFileInfo(path).isFile() && !entry.remove())
            return failWith(error, texts[TextId::ConfigDeleteFailed].arg(name, entry.errorString()));
    }
    const QString bin = AppPaths::join(folder, BinName);
    if (QFileInfo(bin).isDir() && !QDir(folder).rmdir(BinName))
        return failWith(error, texts[TextId::ConfigDeleteFailed].arg(name, bin));
    // The lock goes with its file; the folder is empty then.
    lock.unlock();
    QFile::remove(AppPaths::join(folder, ConfigLock::fileName()));
    if (!QDir(projectsDir).rmdir(name))
        return failWith(error, texts[TextId::ConfigDeleteFailed].arg(name, folder));
    return true;
}

} // namespace ConfigOperations
