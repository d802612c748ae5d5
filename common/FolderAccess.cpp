#include "common/FolderAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>

namespace FolderAccess {

std::optional<QString> writeFailure(const QString &dir) {
    const QFileInfo info(dir);
    if (!info.exists())
        return QObject::tr("it does not exist and could not be created");
    if (!info.isDir())
        return QObject::tr("it is not a folder");
    // Permission bits do not tell everything (read-only mounts, access lists): try it.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    return std::nullopt;
}

QString message(const QString &dir, const QString &reason) {
    return QObject::tr("The folder %1 cannot be written: %2.\nConfigurations and program settings "
                       "cannot be saved there.")
        .arg(QDir::toNativeSeparators(dir), reason);
}

QString firstProblem(std::initializer_list<QString> dirs) {
    for (const QString &dir : dirs) {
        if (const auto reason = writeFailure(dir))
            return message(dir, *reason);
    }
    return {};
}

} // namespace FolderAccess
