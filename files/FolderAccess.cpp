#include "files/FolderAccess.h"

#include "texts/LanguageTable.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>

namespace FolderAccess {

std::optional<QString> writeFailure(const LanguageTable &texts, const QString &dir) {
    const QFileInfo info(dir);
    if (!info.exists())
        return texts[TextId::FolderDoesNotExist];
    if (!info.isDir())
        return texts[TextId::FolderNotAFolder];
    // Permission bits do not tell everything (read-only mounts, access lists): try it.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    return std::nullopt;
}

QString message(const LanguageTable &texts, const QString &dir, const QString &reason) {
    return texts[TextId::FolderCannotBeWritten].arg(QDir::toNativeSeparators(dir), reason) + u'\n' +
           texts[TextId::FolderNothingSaved];
}

QString firstProblem(const LanguageTable &texts, std::initializer_list<QString> dirs) {
    for (const QString &dir : dirs) {
        if (const auto reason = writeFailure(texts, dir))
            return message(texts, dir, *reason);
    }
    return {};
}

} // namespace FolderAccess
