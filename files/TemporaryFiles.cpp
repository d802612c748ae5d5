#include "files/TemporaryFiles.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

#if defined(Q_OS_UNIX)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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

int removeStale(const QString &folder, const QStringList &targetNames, const char *subfolder,
                bool *subfolderSeen) {
    if (subfolderSeen)
        *subfolderSeen = false;
    int removed = 0;
    const auto take = [&](const QString &name) {
        for (const QString &target : targetNames) {
            if (!isTemporaryOf(name, target))
                continue;
            const QString path = QDir(folder).filePath(name);
            if (isOwnRegularFile(path) && QFile::remove(path))
                ++removed;
            return;
        }
    };
#if defined(Q_OS_UNIX)
    // One pass over the folder's names as the system lists them: only a name bearing the marker is
    // made a QString and looked at (a configuration folder is listed at every lock).
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return 0;
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // A link may lead to the folder: it is listed as it was before (a writer writes through it).
        if (subfolderSeen &&
            (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
            std::strcmp(name, subfolder) == 0)
            *subfolderSeen = true;
        if (std::strstr(name, Marker))
            take(QFile::decodeName(name));
    }
    ::closedir(listing);
#else
    // Names only: the few that match are looked at before they go.
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (subfolderSeen && name == QLatin1String(subfolder) && QFileInfo(dir.filePath(name)).isDir())
            *subfolderSeen = true;
        take(name);
    }
#endif
    return removed;
}

} // namespace TemporaryFiles
