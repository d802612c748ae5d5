#include "files/TemporaryFiles.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int SuffixLength = 6;
constexpr qsizetype MarkerLength = qsizetype(sizeof(TemporaryFiles::Marker) - 1);

bool isSuffixCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// What a killed writer of ours leaves: a regular file of this user, never a link (whose target
// is not ours to judge), a folder or another user's file that happens to bear the name.
bool isOwnRegularFile(const QString &path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
#else
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && !info.isJunction();
#endif
}

} // namespace

namespace TemporaryFiles {

bool create(const QString &target, QFileDevice::Permissions permissions, QFile *file, QString *error,
            const LanguageTable &texts) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = target + QLatin1String(Marker);
        for (int i = 0; i < SuffixLength; ++i)
            name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))]);
        file->setFileName(name);
        // NewOnly: an existing name, a planted link included, is never opened.
        if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered, permissions))
            return true;
        if (!QFileInfo(name).isSymLink() && !QFile::exists(name))
            return failWith(error, file->errorString());
    }
    return failWith(error, texts[TextId::WriteTemporaryFile].arg(QDir::toNativeSeparators(target)));
}

bool isTemporaryOf(const QString &name, const QString &targetName) {
    if (name.size() != targetName.size() + MarkerLength + SuffixLength || !name.startsWith(targetName) ||
        QStringView(name).sliced(targetName.size(), MarkerLength) != QLatin1String(Marker))
        return false;
    for (qsizetype i = targetName.size() + MarkerLength; i < name.size(); ++i) {
        if (!isSuffixCharacter(name.at(i)))
            return false;
    }
    return true;
}

int removeStale(const QString &folder, const QStringList &targetNames) {
    int removed = 0;
    // Names only: the few that match are looked at before they go.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        for (const QString &target : targetNames) {
            if (!isTemporaryOf(name, target))
                continue;
            const QString path = QDir(folder).filePath(name);
            if (isOwnRegularFile(path) && QFile::remove(path))
                ++removed;
            break;
        }
    }
    return removed;
}

} // namespace TemporaryFiles
