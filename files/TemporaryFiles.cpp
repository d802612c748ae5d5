#include "files/TemporaryFiles.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

namespace {

constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int SuffixLength = 6;

bool isSuffixCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

namespace TemporaryFiles {

bool create(const QString &target, QFileDevice::Permissions permissions, QFile *file, QString *error,
            const LanguageTable &texts) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = target + QLatin1Char('.');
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
    if (name.size() != targetName.size() + 1 + SuffixLength || !name.startsWith(targetName) ||
        name.at(targetName.size()) != u'.')
        return false;
    for (qsizetype i = targetName.size() + 1; i < name.size(); ++i) {
        if (!isSuffixCharacter(name.at(i)))
            return false;
    }
    return true;
}

int removeStale(const QString &folder, const QStringList &targetNames) {
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        for (const QString &target : targetNames) {
            if (isTemporaryOf(entry.fileName(), target) && QFile::remove(entry.filePath())) {
                ++removed;
                break;
            }
        }
    }
    return removed;
}

} // namespace TemporaryFiles
