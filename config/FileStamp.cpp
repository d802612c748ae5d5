#include "config/FileStamp.h"

#include "config/ConfigLock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
// Far beyond any file a window loads (their readers refuse more than 1 MiB); a larger one is
// stamped by its first part and its size.
constexpr qint64 StampedBytes = 16 * 1024 * 1024;
} // namespace

FileStamp FileStamp::of(const QString &path) {
    FileStamp stamp;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return stamp;
    stamp.m_exists = true;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(info.size()));
    // Only a regular file is read (a pipe or a device would block or never end).
    QFile file(path);
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        hash.addData(file.read(StampedBytes));
    else
        hash.addData(QByteArrayLiteral("not a readable regular file"));
    stamp.m_digest = hash.result();
    return stamp;
}

GuardedSave saveIfUnchanged(const QString &configDir, const QString &path, const FileStamp &loaded,
                            bool overwrite, const QByteArray &data, AtomicFileOptions options,
                            QString *reason, const LanguageTable &texts) {
    ConfigLock lock(configDir);
    QString error;
    switch (lock.lock(ConfigLock::WindowWait, &error, texts)) {
    case ConfigLock::Result::Locked:
        break;
    case ConfigLock::Result::Busy:
        if (reason)
            *reason = lock.holder();
        return GuardedSave::Busy;
    case ConfigLock::Result::Failed:
        if (reason)
            *reason = error;
        return GuardedSave::Failed;
    }
    if (!overwrite && FileStamp::of(path) != loaded)
        return GuardedSave::Changed;
    if (!writeFileAtomically(path, data, options, reason, texts))
        return GuardedSave::Failed;
    return GuardedSave::Saved;
}
